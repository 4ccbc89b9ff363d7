#include "game/puzzles/ConnectSolver.h"

#include <algorithm>
#include <map>
#include <vector>

std::optional<std::vector<ConnectSolver::Swap>> ConnectSolver::Solve(const ConnectGrid& grid, int swapLimit) {
    // Colours are judged in the start grid's order; swaps never add or remove one.
    const std::vector<int> colors = grid.Colors();
    if (grid.IsSolved(colors)) return std::vector<Swap>{};
    // Each arrangement reached, with the one it came from and the swap that led to it.
    std::map<std::vector<int>, std::pair<std::vector<int>, Swap>> cameFrom{
        {grid.Matrix(), {{}, {-1, Direction::none}}}};
    auto path = [&](std::vector<int> matrix) {
        std::vector<Swap> swaps;
        for (auto it = cameFrom.find(matrix); it->second.second.cell >= 0; it = cameFrom.find(matrix)) {
            swaps.push_back(it->second.second);
            matrix = it->second.first;
        }
        std::reverse(swaps.begin(), swaps.end());
        return swaps;
    };
    std::vector<std::vector<int>> frontier{grid.Matrix()};
    for (int depth = 1; depth <= swapLimit && !frontier.empty(); ++depth) {
        std::vector<std::vector<int>> next;
        for (const auto& matrix : frontier) {
            ConnectGrid g(matrix, grid.Width());
            for (int cell = 0; cell < static_cast<int>(matrix.size()); ++cell) {
                if (!g.HasPoint(cell)) continue;
                // Right and down cover every neighbouring pair once; equal colours change nothing.
                for (Direction d : {Direction::right, Direction::down}) {
                    const int n = g.PointNeighbour(cell, d);
                    if (n < 0 || matrix[n] == matrix[cell]) continue;
                    ConnectGrid swapped = g;
                    swapped.Swap(cell, n);
                    if (!cameFrom.emplace(swapped.Matrix(), std::pair{matrix, Swap{cell, d}}).second)
                        continue;
                    if (swapped.IsSolved(colors)) return path(swapped.Matrix());
                    next.push_back(swapped.Matrix());
                }
            }
        }
        frontier = std::move(next);
    }
    return std::nullopt;
}

std::optional<int> ConnectSolver::MinimumSwaps(const ConnectGrid& grid, int swapLimit) {
    const auto swaps = Solve(grid, swapLimit);
    if (!swaps) return std::nullopt;
    return static_cast<int>(swaps->size());
}
