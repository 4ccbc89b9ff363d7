#pragma once
#include "game/puzzles/GridGeometry.h"

// The neighbour of a cell in a direction, or -1 past the grid's edge. Touch swipes are not filtered
// by the gamepad overlay, so a plain index step would wrap from a row's end onto the next row.
inline int GridStepInside(int index, Direction dir, int width) {
    if (index < 0 || index >= width * width) return -1;
    const int next = GridGeometry::GetGridPosInDir(index, dir, width);
    return GridGeometry::GetDirectionBetween(index, next, width) == dir ? next : -1;
}
