/*
 * Searches depth first over copies of the grid, trying the four slides from each state and undoing
 * the path on a dead end. The first solution found is returned, not necessarily the shortest; a
 * grid already solved gives an empty path.
 */
#include "game/puzzles/SlideSolver.h"

#include <cstdint>
#include <set>
#include <utility>

namespace {

uint64_t CoveredMask(const SlideGrid& g) {
    uint64_t mask = 0;
    for (int i = 0; i < static_cast<int>(g.Matrix().size()); ++i) {
        // Walls set their bit too, which is harmless as they are the same in every state. One bit
        // per cell is why Solve refuses grids above 64 cells.
        if (g.Value(i) != SlideGrid::Uncovered) mask |= uint64_t{1} << i;
    }
    return mask;
}

struct Search {
    std::set<std::pair<uint64_t, int>> visited; // covered cells and head
    std::vector<Direction> path;

    bool Run(const SlideGrid& g) {
        if (g.IsSolved()) return true;
        // A state met again has already failed, because the covered set and the head decide all
        // that can follow.
        if (!visited.insert({CoveredMask(g), g.Head()}).second) return false;
        for (Direction d : {Direction::left, Direction::right, Direction::up, Direction::down}) {
            SlideGrid next = g;
            const auto result = next.Slide(d);
            if (!result.coveredNew) continue;
            path.push_back(d);
            if (Run(next)) return true;
            path.pop_back();
        }
        return false;
    }
};

} // namespace

std::optional<std::vector<Direction>> SlideSolver::Solve(const SlideGrid& grid) {
    if (grid.Matrix().size() > MaxCells) return std::nullopt;
    Search search;
    if (!search.Run(grid)) return std::nullopt;
    return search.path;
}
