#pragma once

// The puzzle kinds; the value also picks the kind's gamepad help panel.
enum class PuzzleType : int {
    lines = 0,
    numbers = 1,
    buttons = 2,
    oneLine = 3,
    flash = 4,
    sequence = 5,
    slide = 6,
    symbol = 7,
    stone = 8,
    connect = 9,
    laser = 10,
};
