// World-space UI quads, blended by alpha, hidden by the scenery in front of them.
#queue transparent
#blend srcalpha oneminussrcalpha
#zwrite off
#ztest lequal
#cull off
#include "include/UIQuad.glsl"

#vertex
#fragment
