// Self-lit like Emissive and blended by alpha, for glowing things that fade away (energy gates). It
// writes depth, so that see-through things drawn after it (world canvases) do not show through it
// while it stands; what has faded away should no longer be drawn.
#queue transparent
#blend srcalpha oneminussrcalpha
#zwrite on
#include "include/EmissiveSurface.glsl"

#vertex
#fragment
