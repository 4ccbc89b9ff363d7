#pragma once

// A cell coordinate of the grid puzzles.
struct Vector2i {
    static constexpr int X_INDEX = 0;
    static constexpr int Y_INDEX = 1;

    int x = 0;
    int y = 0;

    constexpr Vector2i() = default;
    constexpr Vector2i(int x_, int y_) : x(x_), y(y_) {}
    constexpr bool operator==(const Vector2i&) const = default;
};
