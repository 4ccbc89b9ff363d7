// Self-lit like Emissive and blended by alpha, for glowing things that fade away (energy gates). It
// writes depth, so that see-through things drawn after it (world canvases) do not show through it
// while it stands; what has faded away should no longer be drawn.
#queue transparent
#blend srcalpha oneminussrcalpha
#zwrite on
#include "include/Surface.glsl"
uniform float _Emission = 1.0;

#vertex
#fragment
void main() {
    vec4 albedo = Albedo();
    FragColor = vec4(albedo.rgb * _Emission, albedo.a);
}
