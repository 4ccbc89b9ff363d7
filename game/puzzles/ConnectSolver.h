#pragma once
#include "game/puzzles/ConnectGrid.h"

#include <optional>

// The fewest swaps that solve a swapping grid, searched breadth first up to a limit; none when no
// arrangement within the limit is solved.
class ConnectSolver {
public:
    static std::optional<int> MinimumSwaps(const ConnectGrid& grid, int swapLimit);
};
