// The planetarium's painted sky: self-lit "_MainTex" times "_Color", of which "_Progress" (1 whole,
// 0 gone) remains; what is gone burns away in noisy patches along a glowing edge.
#include "include/Noise.glsl"
#include "include/Surface.glsl"
uniform float _Progress = 1.0;
uniform float _Emission = 1.0;
uniform float _NoiseScale = 0.2;
uniform vec4 _EdgeColor = vec4(0.6, 0.8, 1.6, 1.0);
uniform float _EdgeWidth = 0.05;

#vertex
#fragment
void main() {
    vec4 albedo = Albedo();
    // Slightly past the ends so that 0 leaves nothing and 1 everything.
    float margin = ValueNoise(v_WorldPos * _NoiseScale) - (1.0 - _Progress) * 1.01;
    if (margin < 0.0) discard;
    float edge = _Progress < 1.0 ? 1.0 - smoothstep(0.0, _EdgeWidth, margin) : 0.0;
    FragColor = vec4(albedo.rgb * _Emission + _EdgeColor.rgb * edge, albedo.a);
}
