// Lit surface that burns away with "_DissolveAmount" (0 whole, 1 gone) along a glowing edge, and
// cuts out texels whose alpha is below "_Cutoff".
#include "include/Lighting.glsl"
#include "include/Noise.glsl"
#include "include/Surface.glsl"
uniform float _DissolveAmount = 0.0;
uniform float _Cutoff = 0.0;
uniform float _NoiseScale = 4.0;
uniform vec4 _EdgeColor = vec4(2.0, 1.2, 0.4, 1.0);
uniform float _EdgeWidth = 0.06;

#vertex
#fragment
void main() {
    vec4 albedo = Albedo();
    if (albedo.a < _Cutoff) discard;
    // Slightly past 1 so that a full dissolve leaves nothing, not the noise's brightest specks.
    float margin = ValueNoise(v_LocalPos * _NoiseScale) - _DissolveAmount * 1.01;
    if (margin < 0.0) discard;
    float edge = _DissolveAmount > 0.0 ? 1.0 - smoothstep(0.0, _EdgeWidth, margin) : 0.0;
    vec3 color = albedo.rgb * ForwardLighting(v_WorldPos, v_Normal) + _EdgeColor.rgb * edge;
    FragColor = vec4(ApplyFog(color, v_WorldPos), 1.0);
}
