/*
 * Checks a puzzle layout in stages and returns the first problem it meets. Each overload tests the
 * shape of the data before it indexes into it or hands it to a solver, so the order of the tests
 * matters. The solving itself is left to the grid, board and code helpers, and an empty result
 * means that every stage passed.
 */
#include "game/puzzles/TileLayouts.h"

#include "game/puzzles/ConnectGrid.h"
#include "game/puzzles/ConnectSolver.h"
#include "game/puzzles/SlideGrid.h"
#include "game/puzzles/SlideSolver.h"
#include "game/puzzles/SlotsCode.h"
#include "game/puzzles/StoneBoard.h"

namespace TileLayouts {

namespace {
constexpr const char* StoneTag = "StoneButton";
}

std::optional<std::string> Check(const SlideLayout& layout) {
    // Runs first because the next test indexes the grid with startCell.
    if (auto problem = SlideGrid::Validate(layout.grid, layout.width, layout.startCell)) return problem;
    if (layout.grid[layout.startCell] != layout.startColor)
        return "start cell does not hold the start colour";
    if (!SlideSolver::Solve(SlideGrid(layout.grid, layout.width, layout.startCell)))
        return "no order of slides covers the grid";
    return std::nullopt;
}

std::optional<std::string> Check(const ConnectLayout& layout) {
    if (auto problem = ConnectGrid::Validate(layout.grid, layout.width)) return problem;
    // Rebuilds the grid from the points alone, with 0 for a free cell. That is why a point's
    // colour must be above 0: otherwise the cell would look free and the duplicate test would miss
    // it.
    std::vector<int> fromPoints(layout.grid.size(), 0);
    for (const auto& [color, cell] : layout.points) {
        if (cell < 0 || cell >= static_cast<int>(fromPoints.size()) || color <= 0)
            return "point on cell " + std::to_string(cell) + " lies outside or has no colour";
        if (fromPoints[cell] != 0) return "two points on cell " + std::to_string(cell);
        fromPoints[cell] = color;
    }
    // Equality works both ways: a point whose colour is absent from the grid fails, and so does a
    // coloured cell without a point.
    if (fromPoints != layout.grid) return "grid does not hold the points' colours";
    const auto swaps = ConnectSolver::MinimumSwaps(ConnectGrid(layout.grid, layout.width), layout.swapLimit);
    if (!swaps) return "no solution within " + std::to_string(layout.swapLimit) + " swaps";
    // Zero swaps is a valid solver result but leaves the player nothing to do, so it is told apart
    // from none.
    if (*swaps == 0) return "solved before the first swap";
    return std::nullopt;
}

std::optional<std::string> Check(const StoneBoardLayout& layout) {
    if (auto problem = StoneBoard::Validate(layout.stoneCount, layout.code)) return problem;
    // Stone i gets id i + 1, so the ids are unique and each stone is the first with its id.
    std::vector<int> ids;
    for (int i = 0; i < layout.stoneCount; ++i)
        ids.push_back(i + 1);
    if (layout.shotByLaser) {
        // The sizes are compared before the loop, which indexes both lists up to stoneCount.
        if (static_cast<int>(layout.stoneNames.size()) != layout.stoneCount ||
            static_cast<int>(layout.stoneTags.size()) != layout.stoneCount)
            return "a stone has no object";
        for (int i = 0; i < layout.stoneCount; ++i) {
            if (layout.stoneTags[i] != StoneTag) return "stone " + std::to_string(i + 1) + " is not tagged";
            // The name has to be the plain id text: the third stone must be called 3, and 03 is
            // refused.
            if (layout.stoneNames[i] != std::to_string(i + 1))
                return "stone " + std::to_string(i + 1) + " is named '" + layout.stoneNames[i] + "'";
        }
    }
    const auto presses = StoneBoard::PressesToSolve(ids, layout.code);
    if (!presses) return "a stone of the pattern can never be moved";
    if (*presses == 0) return "the pattern asks for no stone";
    return std::nullopt;
}

std::optional<std::string> Check(const SlotsLayout& layout) {
    if (layout.wheels != SlotsCode::Length)
        return "the lock has " + std::to_string(layout.wheels) + " wheels";
    // An unset code, or the start code, is drawn afresh when the chapter starts.
    if (layout.code.size() < SlotsCode::Length || layout.code == SlotsCode::StartCode) return std::nullopt;
    // Also refuses a longer code, since ToDigits wants exactly four characters.
    if (!SlotsCode::ToDigits(layout.code)) return "code '" + layout.code + "' is not four digits 1 to 8";
    if (!SlotsCode::TurnsToReach(layout.code)) return "the wheels cannot show '" + layout.code + "'";
    return std::nullopt;
}

} // namespace TileLayouts
