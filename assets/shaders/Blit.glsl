// Plain copy of "_MainTex"; the device's default for blits.
#blend off
#zwrite off
#ztest always
#cull off

VARYING vec2 v_UV;
uniform sampler2D _MainTex;

#vertex
void main() {
    v_UV = a_UV;
    gl_Position = u_Projection * u_View * u_Model * vec4(a_Position, 1.0);
}

#fragment
void main() { FragColor = texture(_MainTex, v_UV); }
