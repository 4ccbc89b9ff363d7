// Plain copy of "_MainTex"; the device's default for blits.
#include "include/FullScreen.glsl"
uniform sampler2D _MainTex;

#vertex
#fragment
void main() { FragColor = texture(_MainTex, v_UV); }
