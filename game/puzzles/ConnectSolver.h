#pragma once
#include "game/puzzles/ConnectGrid.h"

#include <optional>
#include <vector>

// The fewest swaps that solve a swapping grid, searched breadth first up to a limit; none when no
// arrangement within the limit is solved.
class ConnectSolver {
public:
    // One swap: the point on a cell with its neighbour in a direction (right or down).
    struct Swap {
        int cell;
        Direction dir;
    };
    static std::optional<std::vector<Swap>> Solve(const ConnectGrid& grid, int swapLimit);
    static std::optional<int> MinimumSwaps(const ConnectGrid& grid, int swapLimit);
};
