// Bloom chain: 0 bright-pass prefilter, 1 downsample, 2 upsample blended with "_BaseTex" (the matching
// down level), 3 final upsample, 4 composite of the bloom over the scene given as "_BaseTex" at the
// scene's own size, 5 the same with the light shafts of "_ShaftTex" added, 6 the composite at any other
// size (the scene filtered).
#blend off
#zwrite off
#ztest always
#cull off
#include "include/FullScreen.glsl"
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _BaseTex;
uniform float _Threshold = 1.0;   // linear brightness where bloom starts
uniform float _SampleScale = 1.0; // spread of the upsampling tent, in source texels
uniform float _Intensity = 0.5;
uniform sampler2D _ShaftTex;

vec3 Sample(vec2 uv) { return texture(_MainTex, uv).rgb; }

// Four bilinear taps around uv: a 4 x 4 texel box.
vec3 Box(vec2 uv) {
    vec4 d = _MainTex_TexelSize.xyxy * vec4(-1.0, -1.0, 1.0, 1.0);
    return (Sample(uv + d.xy) + Sample(uv + d.zy) + Sample(uv + d.xw) + Sample(uv + d.zw)) * 0.25;
}

// Nine taps in a 3 x 3 tent, smooth when upsampling.
vec3 Tent(vec2 uv) {
    vec4 d = _MainTex_TexelSize.xyxy * vec4(1.0, 1.0, -1.0, 0.0) * _SampleScale;
    vec3 s = Sample(uv - d.xy) + Sample(uv - d.wy) * 2.0 + Sample(uv - d.zy);
    s += Sample(uv + d.zw) * 2.0 + Sample(uv) * 4.0 + Sample(uv + d.xw) * 2.0;
    s += Sample(uv + d.zy) + Sample(uv + d.wy) * 2.0 + Sample(uv + d.xy);
    return s / 16.0;
}

// Colours above the knee roll off towards full brightness instead of clipping: the brightest channel
// is compressed and the others keep their share, so a glowing object keeps its hue.
const float Knee = 0.8;

// The scene's texel under this pixel, for a target of the scene's size: the same as a filtered read at
// the texel's centre, at a fraction of the cost on a software renderer.
vec4 SceneTexel() { return texelFetch(_BaseTex, ivec2(v_UV * vec2(textureSize(_BaseTex, 0))), 0); }

// The bloom over the scene.
vec4 Composite(vec4 scene) {
    vec3 c = scene.rgb + Sample(v_UV) * _Intensity;
    float peak = max(c.r, max(c.g, c.b));
    if (peak > Knee) c *= (Knee + (1.0 - Knee) * (1.0 - exp((Knee - peak) / (1.0 - Knee)))) / peak;
    return vec4(c, scene.a);
}

#pass Prefilter
#vertex
#fragment
void main() {
    vec3 c = Box(v_UV);
    float brightness = max(c.r, max(c.g, c.b));
    // Soft knee: colours just under the threshold still bleed a little.
    float knee = _Threshold * 0.5 + 1e-5;
    float soft = clamp(brightness - _Threshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee);
    float contribution = max(soft, brightness - _Threshold) / max(brightness, 1e-5);
    FragColor = vec4(c * contribution, 1.0);
}

#pass Downsample
#vertex
#fragment
void main() { FragColor = vec4(Box(v_UV), 1.0); }

#pass Upsample
#vertex
#fragment
// Each wider level adds less than the one above it, so a large bright surface spreads a soft halo
// rather than the sum of every level over the whole view.
const float Falloff = 0.6;

void main() { FragColor = vec4(texture(_BaseTex, v_UV).rgb + Tent(v_UV) * Falloff, 1.0); }

#pass Final
#vertex
#fragment
void main() { FragColor = vec4(Tent(v_UV), 1.0); }

#pass Composite
#vertex
#fragment
void main() { FragColor = Composite(SceneTexel()); }

#pass CompositeWithShafts
#vertex
#fragment
void main() {
    vec4 c = Composite(SceneTexel());
    FragColor = vec4(c.rgb + texture(_ShaftTex, v_UV).rgb, c.a);
}

#pass CompositeScaled
#vertex
#fragment
void main() { FragColor = Composite(texture(_BaseTex, v_UV)); }
