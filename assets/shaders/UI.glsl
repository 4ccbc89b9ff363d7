// Screen-space UI quads, blended by alpha, drawn over everything.
#queue overlay
#blend srcalpha oneminussrcalpha
#zwrite off
#ztest always
#cull off
#include "include/UIQuad.glsl"

#vertex
#fragment
