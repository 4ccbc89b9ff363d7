/*
 * Checks authored grid puzzle layouts and searches for solutions to two of the three kinds. The
 * Check functions collect readable problems and stop early where later steps would index with bad
 * sizes or cells. The line puzzles are solved by depth-first search with backtracking: a step
 * marks its cell in a working grid, recurses, and clears the mark if that route fails. CoversAll
 * is shared by CheckLines and LinePaths, which both need to turn a coloured grid back into ordered
 * lines.
 */
#include "game/puzzles/GridLayoutSolver.h"

#include "game/puzzles/GridGeometry.h"

#include <algorithm>
#include <map>

namespace {

// The order is left, right, up, down, which also fixes the order in which the searches try their
// routes.
std::vector<int> Neighbours(int cell, int width) {
    std::vector<int> result;
    for (Direction dir : GridGeometry::GetAvailableDirections(cell, width))
        result.push_back(GridGeometry::GetGridPosInDir(cell, dir, width));
    return result;
}

// Callers must return on false, since they index the matrices up to width * width afterwards. A
// width of 4, for example, needs exactly 16 values.
bool SizesFit(int width, size_t size, const char* what, std::vector<std::string>& problems) {
    if (width < 3) {
        problems.push_back("grid width " + std::to_string(width) + " is below 3");
        return false;
    }
    if (size != static_cast<size_t>(width * width)) {
        problems.push_back(std::string(what) + " holds " + std::to_string(size) + " cells, not " +
                           std::to_string(width * width));
        return false;
    }
    return true;
}

// A simple path from `from` to `to` through exactly the cells marked in `allowed`.
bool CoversAll(int cell, int to, int width, std::vector<char>& allowed, int left, std::vector<int>& path) {
    // The caller clears the start's mark and passes the number of marked cells left, the end
    // included. For a colour of four cells left starts at 3 and must be 0 on arrival at the end.
    path.push_back(cell);
    // The line may not run on through its end, so arriving there with cells left over is a dead
    // end.
    if (cell == to) {
        if (left == 0) return true;
        path.pop_back();
        return false;
    }
    for (int next : Neighbours(cell, width)) {
        if (!allowed[static_cast<size_t>(next)]) continue;
        // Unmarked while it is on the path so the line cannot cross itself, and marked again below
        // for other routes if this one fails.
        allowed[static_cast<size_t>(next)] = 0;
        if (CoversAll(next, to, width, allowed, left - 1, path)) return true;
        allowed[static_cast<size_t>(next)] = 1;
    }
    path.pop_back();
    return false;
}

// Fills the grid one pair at a time, with 0 as a free cell and any other value as taken. The same
// index in pairs and colors belongs to one line. After a success grid holds the answer.
struct LinesSearch {
    int width;
    std::vector<int> grid;
    std::vector<std::pair<int, int>> pairs; // cells of each colour's two anchors
    std::vector<int> colors;
    long steps = 0;
    bool gaveUp = false;

    // Flood fill through free cells from one anchor towards the other. The target is compared
    // before the free test because an anchor's cell holds its colour and would otherwise count as
    // taken.
    bool Reachable(int from, int to) const {
        std::vector<char> seen(grid.size(), 0);
        std::vector<int> open{from};
        seen[static_cast<size_t>(from)] = 1;
        while (!open.empty()) {
            const int cell = open.back();
            open.pop_back();
            for (int next : Neighbours(cell, width)) {
                if (next == to) return true;
                if (seen[static_cast<size_t>(next)] || grid[static_cast<size_t>(next)] != 0) continue;
                seen[static_cast<size_t>(next)] = 1;
                open.push_back(next);
            }
        }
        return false;
    }

    // Prunes early: once a finished line cuts a later pair apart, no continuation can join that
    // pair.
    bool LaterPairsReachable(size_t pair) const {
        for (size_t p = pair + 1; p < pairs.size(); ++p)
            if (!Reachable(pairs[p].first, pairs[p].second)) return false;
        return true;
    }

    // Grows the line of one pair from the given cell, and on reaching its partner goes on with the
    // next pair in the same recursion. A true result leaves the cells filled; a false one has set
    // the cells it tried back to 0.
    bool Extend(size_t pair, int cell) {
        if (++steps > GridLayoutSolver::SearchLimit) {
            // Tells the callers up the recursion to stop, as opposed to an ordinary dead end,
            // after which they try the next neighbour.
            gaveUp = true;
            return false;
        }
        const auto [start, end] = pairs[pair];
        for (int next : Neighbours(cell, width)) {
            if (next == end) {
                if (!LaterPairsReachable(pair)) continue;
                if (pair + 1 == pairs.size()) {
                    // Joining the last pair is not enough: with a free cell left over, the search
                    // goes on to look for a longer route.
                    if (std::find(grid.begin(), grid.end(), 0) == grid.end()) return true;
                    continue;
                }
                if (Extend(pair + 1, pairs[pair + 1].first)) return true;
                if (gaveUp) return false;
                continue;
            }
            if (grid[static_cast<size_t>(next)] != 0) continue;
            grid[static_cast<size_t>(next)] = colors[pair];
            if (Extend(pair, next)) return true;
            grid[static_cast<size_t>(next)] = 0;
            if (gaveUp) return false;
        }
        (void)start;
        return false;
    }
};

} // namespace

// Works in two stages: cell by cell comparisons first, then, if these found nothing, a trace of
// each colour's line through the solution.
std::vector<std::string> GridLayoutSolver::CheckLines(const LinesLayout& layout, int colorCount) {
    std::vector<std::string> problems;
    const int w = layout.width;
    if (!SizesFit(w, layout.grid.size(), "gridMatrix", problems)) return problems;
    if (!SizesFit(w, layout.solution.size(), "gridMatrixCompleted", problems)) return problems;
    std::map<int, std::vector<int>> byColor;
    std::vector<char> anchorCell(layout.grid.size(), 0);
    for (const auto& [color, cell] : layout.anchors) {
        if (cell < 0 || cell >= w * w) {
            problems.push_back("anchor of colour " + std::to_string(color) + " lies outside the grid");
            // Skipped before any indexing. The anchor is then also absent from byColor, so its
            // colour may be reported a second time for having too few anchors.
            continue;
        }
        if (color < 1 || color > colorCount)
            problems.push_back("anchor at cell " + std::to_string(cell) + " has colour " +
                               std::to_string(color) + " outside the palette");
        if (layout.grid[static_cast<size_t>(cell)] != color)
            problems.push_back("cell " + std::to_string(cell) + " does not hold its anchor's colour");
        if (anchorCell[static_cast<size_t>(cell)])
            problems.push_back("two anchors on cell " + std::to_string(cell));
        anchorCell[static_cast<size_t>(cell)] = 1;
        byColor[color].push_back(cell);
    }
    for (const auto& [color, cells] : byColor)
        if (cells.size() != 2)
            problems.push_back("colour " + std::to_string(color) + " has " + std::to_string(cells.size()) +
                               " anchors, not 2");
    for (size_t i = 0; i < layout.grid.size(); ++i) {
        if (layout.grid[i] > 0 && !anchorCell[i])
            problems.push_back("cell " + std::to_string(i) + " is coloured without an anchor");
        // Any negative value is a wall, and the two matrices must agree on where the walls are,
        // though not on the value used.
        const bool wall = layout.grid[i] < 0;
        if (wall != (layout.solution[i] < 0))
            problems.push_back("cell " + std::to_string(i) + " is a wall in only one of grid and solution");
        if (!wall && layout.solution[i] == 0)
            problems.push_back("solution leaves cell " + std::to_string(i) + " empty");
        if (anchorCell[i] && layout.solution[i] != layout.grid[i])
            problems.push_back("solution recolours the anchor on cell " + std::to_string(i));
    }
    for (size_t i = 0; i < layout.solution.size(); ++i)
        if (layout.solution[i] > 0 && !byColor.count(layout.solution[i]))
            problems.push_back("solution colours cell " + std::to_string(i) + " with a colour no anchor has");
    // The trace below reads cells[0] and cells[1], which exist because a colour without exactly
    // two anchors has been reported by now.
    if (!problems.empty()) return problems;
    for (const auto& [color, cells] : byColor) {
        std::vector<char> allowed(layout.solution.size(), 0);
        int count = 0;
        for (size_t i = 0; i < layout.solution.size(); ++i)
            if (layout.solution[i] == color) {
                allowed[i] = 1;
                ++count;
            }
        // The start counts as visited already, which is why count - 1 is passed on.
        allowed[static_cast<size_t>(cells[0])] = 0;
        std::vector<int> path;
        if (!CoversAll(cells[0], cells[1], w, allowed, count - 1, path))
            problems.push_back("the solution's colour " + std::to_string(color) +
                               " is not one line between its anchors");
    }
    return problems;
}

// None covers unusable sizes, a colour without two anchors, no solution, and a search that ran out
// of steps; the caller cannot tell these apart.
std::optional<std::vector<int>> GridLayoutSolver::SolveLines(const LinesLayout& layout) {
    std::vector<std::string> ignored;
    if (!SizesFit(layout.width, layout.grid.size(), "gridMatrix", ignored)) return std::nullopt;
    // The grid is copied with the anchors' colours in it. The search relies on those values to
    // keep lines from running over anchors.
    LinesSearch search{layout.width, layout.grid, {}, {}};
    std::map<int, std::vector<int>> byColor;
    for (const auto& [color, cell] : layout.anchors)
        byColor[color].push_back(cell);
    // The map hands out colours in ascending order, so lines are searched in that order and not in
    // the order of the anchors. Each line starts from the anchor listed first.
    for (const auto& [color, cells] : byColor) {
        if (cells.size() != 2) return std::nullopt;
        search.pairs.emplace_back(cells[0], cells[1]);
        search.colors.push_back(color);
    }
    if (search.pairs.empty()) return std::nullopt;
    if (!search.Extend(0, search.pairs[0].first)) return std::nullopt;
    return search.grid;
}

std::vector<std::vector<int>> GridLayoutSolver::LinePaths(const LinesLayout& layout,
                                                          const std::vector<int>& solved) {
    std::vector<std::vector<int>> paths;
    std::map<int, std::vector<int>> byColor;
    for (const auto& [color, cell] : layout.anchors)
        byColor[color].push_back(cell);
    // Colours by first appearance among the anchors, because byColor would sort them. Anchors of
    // colours 3, 1, 3, 1 give paths for 3 and then 1.
    std::vector<int> order;
    for (const auto& [color, cell] : layout.anchors)
        if (std::find(order.begin(), order.end(), color) == order.end()) order.push_back(color);
    for (int color : order) {
        const auto& cells = byColor[color];
        std::vector<char> allowed(solved.size(), 0);
        int count = 0;
        for (size_t i = 0; i < solved.size(); ++i)
            if (solved[i] == color) {
                allowed[i] = 1;
                ++count;
            }
        allowed[static_cast<size_t>(cells[0])] = 0;
        std::vector<int> path;
        if (cells.size() == 2) CoversAll(cells[0], cells[1], layout.width, allowed, count - 1, path);
        // Added even when empty, as it is if the colour has no two anchors or its cells form no
        // single line, so the paths stay in step with the colours.
        paths.push_back(path);
    }
    return paths;
}

// In the grid 0 is free and -1 blocked, while the start cell holds the start colour. The solution
// numbers the cells in drawing order, and numbering may begin on the start cell or on the one
// after it.
std::vector<std::string> GridLayoutSolver::CheckOneLine(const OneLineLayout& layout) {
    std::vector<std::string> problems;
    const int w = layout.width;
    if (!SizesFit(w, layout.grid.size(), "gridMatrix", problems)) return problems;
    if (!SizesFit(w, layout.solution.size(), "gridMatrixCompleted", problems)) return problems;
    if (layout.startCell < 0 || layout.startCell >= w * w) {
        problems.push_back("the start cell lies outside the grid");
        return problems;
    }
    if (layout.grid[static_cast<size_t>(layout.startCell)] != layout.startColor)
        problems.push_back("the start cell does not hold the start colour");
    int free = 0;
    for (size_t i = 0; i < layout.grid.size(); ++i) {
        const int value = layout.grid[i];
        // The start cell is not counted as free, whatever it holds; the cover test further down
        // adds it back if it is numbered.
        if (static_cast<int>(i) == layout.startCell) continue;
        if (value == 0)
            ++free;
        else if (value != -1)
            problems.push_back("cell " + std::to_string(i) + " is neither free nor blocked");
    }
    // The numbering: 1 to N once each, on free cells (the start cell may carry 1), each next to the last.
    std::vector<int> byNumber;
    for (size_t i = 0; i < layout.solution.size(); ++i) {
        const int k = layout.solution[i];
        if (k <= 0) continue;
        // Slot k - 1 holds the cell that carries number k. Slots opened by a jump stay -1 until
        // their number turns up, and those still at -1 are reported as missing.
        if (static_cast<size_t>(k) > byNumber.size()) byNumber.resize(static_cast<size_t>(k), -1);
        if (byNumber[static_cast<size_t>(k - 1)] >= 0)
            problems.push_back("number " + std::to_string(k) + " appears twice in the solution");
        byNumber[static_cast<size_t>(k - 1)] = static_cast<int>(i);
        if (layout.grid[i] == -1)
            problems.push_back("the solution runs through blocked cell " + std::to_string(i));
    }
    for (size_t k = 0; k < byNumber.size(); ++k)
        if (byNumber[k] < 0)
            problems.push_back("number " + std::to_string(k + 1) + " is missing from the solution");
    // A missing number would leave -1 as a cell index for the adjacency test below.
    if (!problems.empty()) return problems;
    const bool startNumbered = !byNumber.empty() && byNumber[0] == layout.startCell;
    // On a 3 by 3 grid with one blocked cell, 7 cells are free besides the start: the numbering
    // must reach 7, or 8 if the start carries 1.
    if (static_cast<int>(byNumber.size()) != free + (startNumbered ? 1 : 0))
        problems.push_back("the solution does not cover every free cell");
    int previous = layout.startCell;
    // When the start carries 1, the walk begins at number 2, since comparing the start with itself
    // would not count as adjacent.
    for (size_t k = startNumbered ? 1 : 0; k < byNumber.size(); ++k) {
        if (!GridGeometry::IsAdjacent(previous, byNumber[k], w))
            problems.push_back("number " + std::to_string(k + 1) + " is not next to the cell before it");
        previous = byNumber[k];
    }
    return problems;
}

namespace {

// Search state for one line that visits every free cell. In grid 0 is free and anything else is
// taken; left is the number of free cells still to visit, and it changes together with grid and
// path.
struct OneLineSearch {
    int width;
    std::vector<int> grid;
    std::vector<int> path;
    int left = 0;
    long steps = 0;

    int Exits(int cell) const {
        int count = 0;
        for (int next : Neighbours(cell, width))
            if (grid[static_cast<size_t>(next)] == 0) ++count;
        return count;
    }

    bool Extend(int cell) {
        // Tested before the step limit, so a line completed on the last permitted step still
        // counts.
        if (left == 0) return true;
        // Past the limit every further call fails here at once, so the open levels run through
        // their remaining options quickly and unwind.
        if (++steps > GridLayoutSolver::SearchLimit) return false;
        // Collected before sorting because Exits reads the grid as it stands now, before any
        // option is taken. Equal counts keep the order left, right, up, down.
        std::vector<int> options;
        for (int next : Neighbours(cell, width))
            if (grid[static_cast<size_t>(next)] == 0) options.push_back(next);
        // Fewest onward exits first: dead ends are taken while they still can be.
        std::stable_sort(options.begin(), options.end(), [&](int a, int b) { return Exits(a) < Exits(b); });
        for (int next : options) {
            grid[static_cast<size_t>(next)] = 1;
            path.push_back(next);
            --left;
            if (Extend(next)) return true;
            // Undoes the three changes above, so the next option starts from the same state.
            ++left;
            path.pop_back();
            grid[static_cast<size_t>(next)] = 0;
        }
        return false;
    }
};

} // namespace

std::optional<std::vector<int>> GridLayoutSolver::SolveOneLine(const OneLineLayout& layout) {
    std::vector<std::string> ignored;
    if (!SizesFit(layout.width, layout.grid.size(), "gridMatrix", ignored)) return std::nullopt;
    if (layout.startCell < 0 || layout.startCell >= layout.width * layout.width) return std::nullopt;
    OneLineSearch search{layout.width, layout.grid, {}};
    // Marked as taken before the count, so the start is left out of it even if the layout holds 0
    // there. With no free cell at all the result is an empty path, not none.
    search.grid[static_cast<size_t>(layout.startCell)] = 1;
    search.left = static_cast<int>(std::count(search.grid.begin(), search.grid.end(), 0));
    if (!search.Extend(layout.startCell)) return std::nullopt;
    return search.path;
}

// Unlike the other two checks there is no solution to compare, as the sequences themselves are the
// answer. A line may cross its own cells, and that is not reported.
std::vector<std::string> GridLayoutSolver::CheckFlashLine(const FlashLineLayout& layout, int colorCount) {
    std::vector<std::string> problems;
    const int w = layout.width;
    if (!SizesFit(w, layout.grid.size(), "gridMatrix", problems)) return problems;
    int lines = 0;
    for (size_t g = 0; g < layout.sequences.size(); ++g) {
        for (size_t s = 0; s < layout.sequences[g].Segments.size(); ++s) {
            const FlashSegment& line = layout.sequences[g].Segments[s];
            const std::string name = "line " + std::to_string(g) + "." + std::to_string(s);
            ++lines;
            if (line.Sequence.empty()) problems.push_back(name + " has no cells");
            if (line.LineColorIndex < 1 || line.LineColorIndex > colorCount)
                problems.push_back(name + " has a colour outside the palette");
            if (line.Duration <= 0 || line.TileLifeDuration <= 0)
                problems.push_back(name + " needs a positive duration and cell life");
            for (size_t c = 0; c < line.Sequence.size(); ++c) {
                const int cell = line.Sequence[c];
                if (cell < 0 || cell >= w * w) {
                    problems.push_back(name + " leaves the grid");
                    // Ends this line's check, as the cell can neither index the grid nor serve as
                    // the previous cell of the next adjacency test.
                    break;
                }
                if (layout.grid[static_cast<size_t>(cell)] < 0) problems.push_back(name + " crosses a wall");
                // The same cell twice in a row is reported too, because a cell is not adjacent to
                // itself.
                if (c > 0 && !GridGeometry::IsAdjacent(line.Sequence[c - 1], cell, w))
                    problems.push_back(name + " jumps between cells that are not neighbours");
            }
        }
    }
    // Counts segments and not groups, so a layout made of empty groups is reported as well.
    if (lines == 0) problems.push_back("no line to flash");
    return problems;
}
