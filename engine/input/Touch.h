#pragma once
#include "engine/math/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame. Positions are pixels with the origin at the bottom left.
// From the platform, fingerId is the lowest number (0, 1, ...) free when the finger went down.
struct Touch {
    int fingerId = -1;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0}; // movement since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
    int tapCount = 0; // 2 for the second of two quick taps in one place, and so on
};

} // namespace engine
