// The view through a portal. "_MainTex" is the portal camera's image, as large as the screen and taken
// with the viewer's projection, so each fragment samples it where the fragment lies on the screen.
VARYING vec4 v_Clip;
uniform sampler2D _MainTex;
uniform vec4 _Color = vec4(1.0);

#vertex
void main() {
    v_Clip = u_Projection * u_View * u_Model * vec4(a_Position, 1.0);
    gl_Position = v_Clip;
}
#fragment
void main() { FragColor = texture(_MainTex, v_Clip.xy / v_Clip.w * 0.5 + 0.5) * _Color; }
