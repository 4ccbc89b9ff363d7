/*
 * Shortens a stick vector by its length, keeping its direction.
 */
#include "engine/input/StickDeadZone.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vector2 ApplyRadialDeadZone(Vector2 stick, float inner, float outer) {
    float length = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    // Written as a negation so that NaN also gives zero.
    if (!(length > inner) || !std::isfinite(length)) return {0, 0};
    float span = outer - inner;
    // Inner 0.2, outer 1: length 0.6 becomes 0.5.
    float scaled = span > 0 ? std::min(1.0f, (length - inner) / span) : 1.0f;
    return stick * (scaled / length);
}

} // namespace engine
