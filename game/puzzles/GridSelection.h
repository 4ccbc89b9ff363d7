#pragma once
#include "game/puzzles/Direction.h"

#include <vector>

// What the gamepad overlay frames on a grid puzzle: an anchor's square, the newest piece of the line,
// a cell, or nothing; and the directions the overlay may raise from there.
struct GridSelection {
    enum class Kind { None, Anchor, Piece, Cell };
    Kind kind = Kind::None;
    int anchor = -1;
    int pieceId = -1;
    int cell = -1;
    std::vector<Direction> directions;

    bool operator==(const GridSelection&) const = default;
};
