// Lit "_MainTex" times "_Color", plus an emission colour that ignores light.
#include "include/Lighting.glsl"
#include "include/Surface.glsl"
uniform vec4 _Emission = vec4(0.0, 0.0, 0.0, 0.0);

#ifdef FRAGMENT
void main() {
    vec4 albedo = Albedo();
    vec3 color = albedo.rgb * ForwardLighting(v_WorldPos, v_Normal) + _Emission.rgb;
    FragColor = vec4(ApplyFog(color, v_WorldPos), albedo.a);
}
#endif
