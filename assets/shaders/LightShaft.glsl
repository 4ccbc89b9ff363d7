// Light shafts: the image smeared towards "_LightPos" (a viewport point; z is its depth, one unit out
// towards the light), scaled by "_Weight". Pass 0 adds them to the image; pass 1 writes them alone, to
// be added to the image elsewhere (a smear needs no more than a fraction of the screen's pixels).
#blend off
#zwrite off
#ztest always
#cull off
#include "include/FullScreen.glsl"
uniform sampler2D _MainTex;
uniform vec4 _LightPos = vec4(0.5, 0.5, 1.0, 0.0);
uniform float _Weight = 0.5;
uniform float _Density = 0.85;  // how far towards the light the smear reaches
uniform float _Decay = 0.95;    // fall-off of each further sample
uniform float _Exposure = 0.35;

const int kSamples = 32;

vec3 Shafts() {
    // A light behind the camera projects to a mirrored point in front of it, and one beside it to a
    // point far off the screen: the shafts fade as the light nears the side and are gone behind.
    float facing = smoothstep(0.0, 0.25, _LightPos.z);
    if (facing <= 0.0) return vec3(0.0);
    vec2 step = (v_UV - _LightPos.xy) * _Density / float(kSamples);
    vec2 uv = v_UV;
    float falloff = 1.0;
    vec3 shafts = vec3(0.0);
    for (int i = 0; i < kSamples; ++i) {
        uv -= step;
        shafts += texture(_MainTex, uv).rgb * falloff;
        falloff *= _Decay;
    }
    return shafts / float(kSamples) * _Exposure * _Weight * facing;
}

#pass Over
#vertex
#fragment
void main() {
    vec4 scene = texture(_MainTex, v_UV);
    FragColor = vec4(scene.rgb + Shafts(), scene.a);
}

#pass Alone
#vertex
#fragment
void main() { FragColor = vec4(Shafts(), 0.0); }
