#pragma once
#include "engine/math/Math.h"

namespace engine {

// Radial dead zone: below `inner` the stick reads 0, from `outer` on it reads full length, and the
// length is rescaled in between so the response starts at 0 instead of jumping. The direction is kept,
// so a diagonal is not cut to an axis as a per-axis dead zone would.
Vector2 ApplyRadialDeadZone(Vector2 stick, float inner, float outer);

} // namespace engine
