// Additive highlight shell: glows at grazing angles, scaled by "_RimGlow" (0 is invisible).
#queue transparent
#blend one one
#zwrite off
#include "include/Surface.glsl"
uniform float _RimGlow = 0.0;
uniform vec4 _RimColor = vec4(0.45, 0.8, 1.0, 1.0);
uniform float _RimPower = 3.0;

#vertex
#fragment
void main() {
    vec3 toCamera = normalize(u_CameraPosition - v_WorldPos);
    float rim = pow(1.0 - clamp(dot(normalize(v_Normal), toCamera), 0.0, 1.0), _RimPower);
    FragColor = vec4(_RimColor.rgb * _Color.rgb * rim * _RimGlow, 1.0);
}
