// Self-lit "_MainTex" times "_Color", brightened by the float "_Emission".
#include "include/Surface.glsl"
uniform float _Emission = 1.0;

#ifdef FRAGMENT
void main() {
    vec4 albedo = Albedo();
    FragColor = vec4(albedo.rgb * _Emission, albedo.a);
}
#endif
