// UI quads: "_MainTex" times vertex colour times "_Color".
VARYING vec2 v_UV;
VARYING vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color = vec4(1.0);

#ifdef VERTEX
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = u_Projection * u_View * u_Model * vec4(a_Position, 1.0);
}
#endif

#ifdef FRAGMENT
void main() { FragColor = texture(_MainTex, v_UV) * v_Color * _Color; }
#endif
