// Texture times colour, no lighting.
VARYING vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST = vec4(1.0, 1.0, 0.0, 0.0);
uniform vec4 _Color = vec4(1.0);

#vertex
void main() {
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = u_Projection * u_View * u_Model * vec4(a_Position, 1.0);
}

#fragment
void main() { FragColor = texture(_MainTex, v_UV) * _Color; }
