#pragma once

// A step on a square grid. Up is towards row 0, the top row.
enum class Direction : int {
    up = 0,
    down = 1,
    left = 2,
    right = 3,
    none = 4,
};
