/*
 * Tests the grid rules and the solver on plain data, with no scene or frames. A grid is a flat
 * list of cells read row by row with a width, where 0 is an empty cell and other values are
 * colours. Colours are solved when their points join through side neighbours, and the solver looks
 * for the fewest swaps of neighbouring points that get there within a limit.
 */
#include <gtest/gtest.h>

#include "game/puzzles/ConnectGrid.h"
#include "game/puzzles/ConnectSolver.h"

namespace {

using D = Direction;
using J = ConnectGrid::Judgment;

TEST(ConnectGridTest, GroupsCountThroughTheFourNeighboursOnly) {
    struct Case {
        std::vector<int> matrix;
        int width, color, groups;
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, 2, 1, 1},                // a single point is one group
        {{1, 0, 0, 1}, 2, 1, 2},                // diagonal contact only
        {{1, 1, 2, 2}, 2, 1, 1},                //
        {{0, 0, 1, 1, 0, 0, 0, 0, 0}, 3, 1, 2}, // row end and next row start do not touch
        {{1, 2, 1, 1, 1, 1, 0, 0, 0}, 3, 1, 1}, //
    };
    // In the fourth case the ones sit at cells 2 and 3 of a width of 3, the end of row 0 and the
    // start of row 1, so they make two groups. In the last, the full middle row joins the two
    // upper corners into one.
    for (const auto& c : cases)
        EXPECT_EQ(ConnectGrid(c.matrix, c.width).CountGroups(c.color), c.groups);
}

TEST(ConnectGridTest, PointsSwapOnlyWithNeighbouringPoints) {
    ConnectGrid g({1, 2, 1, 0, 3, 0, 0, 0, 0}, 3);
    // One row down is the index plus the width, 1 + 3 = 4, where the 3 stands.
    EXPECT_EQ(g.PointNeighbour(1, D::down), 4);
    EXPECT_EQ(g.PointNeighbour(0, D::down), -1);  // empty cell
    EXPECT_EQ(g.PointNeighbour(2, D::right), -1); // edge, not the next row
    // Up is off the board. The list is compared as a whole, so the order left, right, down is
    // checked too.
    EXPECT_EQ(g.AvailableDirections(1), (std::vector<D>{D::left, D::right, D::down}));
    EXPECT_TRUE(g.AvailableDirections(4) == std::vector<D>{D::up});
}

TEST(ConnectGridTest, TouchingEqualColoursLight) {
    ConnectGrid g({1, 1, 2, 0, 2, 0, 0, 0, 0}, 3);
    // Each entry is the colour a cell lights in, or -1 for unlit. The twos at cells 2 and 4 meet
    // only at a corner, so they stay dark.
    EXPECT_EQ(g.LitColors(), (std::vector<int>{1, 1, -1, -1, -1, -1, -1, -1, -1}));
    g.Swap(1, 2); // 1 2 1 over . 2 .: the twos touch vertically
    EXPECT_EQ(g.LitColors(), (std::vector<int>{-1, 2, -1, -1, 2, -1, -1, -1, -1}));
    g.Swap(0, 1); // 2 1 1 over . 2 .
    EXPECT_EQ(g.LitColors(), (std::vector<int>{-1, 1, 1, -1, -1, -1, -1, -1, -1}));
}

TEST(ConnectGridTest, TheSwapLimitDecides) {
    struct Case {
        bool solved;
        int count, limit;
        J expected;
    };
    // Reaching the limit is allowed if that swap solves the grid, but one swap over fails even a
    // solved grid: 5 of 5 solved passes, 6 of 5 does not.
    const Case cases[] = {
        {true, 5, 5, J::Solved}, {false, 5, 5, J::Failed}, {false, 4, 5, J::Open},
        {true, 1, 5, J::Solved}, {true, 6, 5, J::Failed},  {false, 6, 5, J::Failed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnectGrid::Judge(c.solved, c.count, c.limit), c.expected) << c.count;
}

TEST(ConnectSolverTest, FindsTheFewestSwapsWithinTheLimit) {
    const ConnectGrid oneSwap({1, 2, 1, 0, 0, 0, 0, 0, 0}, 3);
    EXPECT_EQ(ConnectSolver::MinimumSwaps(oneSwap, 5), 1);
    // With no swaps allowed the answer is empty, which is different from 0, the answer for a grid
    // that is already solved.
    EXPECT_FALSE(ConnectSolver::MinimumSwaps(oneSwap, 0));
    // 1 2 1 2 needs the two middle points swapped and nothing else.
    EXPECT_EQ(
        ConnectSolver::MinimumSwaps(ConnectGrid({1, 2, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4), 5), 1);
    // Two lone points that cannot move stay apart.
    EXPECT_FALSE(ConnectSolver::MinimumSwaps(ConnectGrid({1, 0, 0, 0, 0, 0, 0, 0, 1}, 3), 5));
    // Already solved.
    EXPECT_EQ(ConnectSolver::MinimumSwaps(ConnectGrid({1, 1, 0, 0}, 2), 5), 0);
}

// The swaps it gives, played in turn on the grid, solve it in the fewest swaps.
TEST(ConnectSolverTest, ItsSwapsPlayedInTurnSolveTheGrid) {
    const std::vector<int> cross{0, 2, 0, 0, 0, 0, 1, 2, 3, 0, 3, 2, 2, 3, 3, 0, 3, 1, 1, 0, 0, 1, 0, 0, 0};
    // The 2 x 2 grid has its ones in one column and its twos in the other, so it starts solved.
    // Solve must then give an empty list rather than no result.
    for (const auto& [matrix, width] : {std::pair{cross, 5}, std::pair{std::vector<int>{1, 2, 1, 2}, 2}}) {
        ConnectGrid grid(matrix, width);
        const auto swaps = ConnectSolver::Solve(grid, 5);
        ASSERT_TRUE(swaps);
        EXPECT_EQ(static_cast<int>(swaps->size()), ConnectSolver::MinimumSwaps(grid, 5));
        // Taken once before the swaps, which move points around but do not change which colours
        // exist.
        const std::vector<int> colors = grid.Colors();
        for (const auto& swap : *swaps) {
            // Looked up on the grid as it stands after the earlier swaps, since each swap in the
            // list depends on those before it.
            const int n = grid.PointNeighbour(swap.cell, swap.dir);
            ASSERT_GE(n, 0) << "a swap with no point beside it";
            grid.Swap(swap.cell, n);
        }
        EXPECT_TRUE(grid.IsSolved(colors));
    }
}

} // namespace
