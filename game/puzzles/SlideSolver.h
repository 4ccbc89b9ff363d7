#pragma once
#include "game/puzzles/Direction.h"
#include "game/puzzles/SlideGrid.h"

#include <optional>
#include <vector>

// Finds a way to cover a sliding grid from its start. Only slides that cover something new are
// worth trying: any other slide fails the attempt and clears the path.
class SlideSolver {
public:
    static constexpr int MaxCells = 64;

    // The slides of one solution, or none when the grid cannot be solved (or is too large).
    static std::optional<std::vector<Direction>> Solve(const SlideGrid& grid);
};
