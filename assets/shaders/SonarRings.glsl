// Lit surface crossed by expanding sonar rings. A ring is "_Rings"[i] = (world centre, start time in
// the device's u_Time seconds) with "_RingIntensity"[i] (0 marks a free slot); "_RingIntensityScale"
// scales them all. A ring of intensity 5 at scale 4 glows at about full "_RingColor".
#include "include/Lighting.glsl"
#include "include/Surface.glsl"
uniform vec4 _Rings[16];
uniform float _RingIntensity[16];
uniform float _RingIntensityScale = 1.0;
uniform vec4 _RingColor = vec4(0.35, 0.75, 1.0, 1.0);
uniform float _RingSpeed = 6.0;    // metres a second
uniform float _RingWidth = 0.5;    // metres
uniform float _RingLifetime = 3.0; // seconds

#vertex
#fragment
void main() {
    vec4 albedo = Albedo();
    float glow = 0.0;
    for (int i = 0; i < 16; ++i) {
        float age = u_Time - _Rings[i].w;
        if (_RingIntensity[i] <= 0.0 || age < 0.0 || age > _RingLifetime) continue;
        float radius = age * _RingSpeed;
        float band = 1.0 - smoothstep(0.0, _RingWidth, abs(distance(v_WorldPos, _Rings[i].xyz) - radius));
        glow += band * _RingIntensity[i] * (1.0 - age / _RingLifetime);
    }
    vec3 color = albedo.rgb * ForwardLighting(v_WorldPos, v_Normal) + _RingColor.rgb * glow * _RingIntensityScale * 0.05;
    FragColor = vec4(ApplyFog(color, v_WorldPos), albedo.a);
}
