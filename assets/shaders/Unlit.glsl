// "_MainTex" times "_Color", no lighting.
#include "include/Surface.glsl"

#vertex
#fragment
void main() { FragColor = Albedo(); }
