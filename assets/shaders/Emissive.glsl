// Self-lit display.
#include "include/EmissiveSurface.glsl"

#vertex
#fragment
