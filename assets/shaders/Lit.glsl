// Opaque lit surface.
#include "include/LitSurface.glsl"

#vertex
#fragment
