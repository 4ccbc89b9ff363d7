// Self-lit like Emissive and blended by alpha, for glowing things that fade away (energy gates).
#queue transparent
#blend srcalpha oneminussrcalpha
#zwrite off
#include "include/Surface.glsl"
uniform float _Emission = 1.0;

#vertex
#fragment
void main() {
    vec4 albedo = Albedo();
    FragColor = vec4(albedo.rgb * _Emission, albedo.a);
}
