// Unlit "_MainTex" times "_TintColor", blended by alpha; also usable as a blit pass.
#queue transparent
#blend srcalpha oneminussrcalpha
#zwrite off
#include "include/Surface.glsl"
uniform vec4 _TintColor = vec4(1.0);

#vertex
#fragment
void main() { FragColor = texture(_MainTex, v_UV) * _TintColor * v_Color; }
