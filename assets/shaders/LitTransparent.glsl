// Lit surface blended by its alpha ("_Color" alpha times the texture's).
#queue transparent
#blend srcalpha oneminussrcalpha
#zwrite off
#include "include/LitSurface.glsl"

#vertex
#fragment
