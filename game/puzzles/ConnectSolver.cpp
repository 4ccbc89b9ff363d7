#include "game/puzzles/ConnectSolver.h"

#include <set>
#include <vector>

std::optional<int> ConnectSolver::MinimumSwaps(const ConnectGrid& grid, int swapLimit) {
    // Colours are judged in the start grid's order; swaps never add or remove one.
    const std::vector<int> colors = grid.Colors();
    if (grid.IsSolved(colors)) return 0;
    std::set<std::vector<int>> seen{grid.Matrix()};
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
                    if (!seen.insert(swapped.Matrix()).second) continue;
                    if (swapped.IsSolved(colors)) return depth;
                    next.push_back(swapped.Matrix());
                }
            }
        }
        frontier = std::move(next);
    }
    return std::nullopt;
}
