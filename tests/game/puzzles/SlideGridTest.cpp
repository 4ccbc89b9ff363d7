/*
 * Checks the slide puzzle's rules without loading a puzzle object: turning a drag into a
 * direction, sliding over a grid, validating a layout and solving it. Grids are row-major lists in
 * which 0 is an uncovered cell, -1 a wall and a positive number the colour of covered cells,
 * followed by the width and the start cell. Each slide changes the grid and moves its head, so the
 * order of the Slide calls within a test matters.
 */
#include <gtest/gtest.h>

#include "game/puzzles/SlideGrid.h"
#include "game/puzzles/SlideSolver.h"
#include "game/puzzles/SwipeDirection.h"

namespace {

using D = Direction;

// S . .
// . # .
// . . .
SlideGrid Ring() {
    return SlideGrid({1, 0, 0, 0, -1, 0, 0, 0, 0}, 3, 0);
}
// An open 3 x 3 grid starting in the top row's middle.
SlideGrid OpenFromTopMiddle() {
    return SlideGrid({0, 2, 0, 0, 0, 0, 0, 0, 0}, 3, 1);
}

struct SwipeCase {
    engine::Vector2 start, now;
    Direction expected;
};

TEST(SwipeDirectionTest, ThresholdIsStrictAndTiesAreVertical) {
    // Positive y is up here. {120, 120} passes the threshold on both axes and the tie goes to the
    // vertical. The last case runs from x = 50 to x = -60, 110 to the left, so the distance counts
    // from the start point and not from the origin.
    const SwipeCase cases[] = {
        {{0, 0}, {100, 0}, D::none},     {{0, 0}, {101, 0}, D::right},   {{0, 0}, {-101, 50}, D::left},
        {{0, 0}, {0, 101}, D::up},       {{0, 0}, {20, -101}, D::down},  {{0, 0}, {120, 120}, D::up},
        {{0, 0}, {-120, -120}, D::down}, {{50, 50}, {-60, 50}, D::left},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SwipeDirection(c.start, c.now, 100), c.expected) << c.now.x << "," << c.now.y;
}

TEST(SlideGridTest, SlidesStopOnlyAtWallsOrEdges) {
    SlideGrid g = Ring();
    auto r = g.Slide(D::right);
    EXPECT_EQ(r.cells, (std::vector<int>{1, 2}));
    EXPECT_TRUE(r.coveredNew);
    EXPECT_EQ(g.Head(), 2);
    // The slide writes the start's colour into the cells it covers.
    EXPECT_EQ(g.Matrix()[1], 1);

    // Towards the wall or the edge nothing moves and nothing fails.
    SlideGrid atStart = Ring();
    EXPECT_EQ(atStart.NextCell(D::up), -1);
    EXPECT_EQ(atStart.NextCell(D::left), -1);
    EXPECT_FALSE(atStart.Slide(D::left).Failed());
}

TEST(SlideGridTest, NeighbourDoesNotWrapAcrossRowEnds) {
    SlideGrid g({0, 0, 0, 3, 0, 0, 0, 0, 0}, 3, 3);
    EXPECT_EQ(g.NextCell(D::left), -1); // not cell 2 of the row above
    // With the head on cell 2 the right edge is tested: index 3 would be the first cell of the
    // next row.
    g.SetHead(2);
    EXPECT_EQ(g.NextCell(D::right), -1);
    EXPECT_EQ(g.NextCell(D::down), 5);
}

TEST(SlideGridTest, CrossingCoveredCellsThenANewOneIsAccepted) {
    SlideGrid g = OpenFromTopMiddle();
    ASSERT_TRUE(g.Slide(D::left).coveredNew); // 0
    auto r = g.Slide(D::right);               // 1 (start, covered), 2 (new)
    EXPECT_EQ(r.cells, (std::vector<int>{1, 2}));
    EXPECT_TRUE(r.coveredNew);
    EXPECT_FALSE(r.Failed());
}

TEST(SlideGridTest, ASlideOverCoveredCellsOnlyFailsAndPassingTheStartCountsAsCovered) {
    SlideGrid g = Ring();
    g.Slide(D::right);
    auto r = g.Slide(D::left); // 1 then the start cell 0
    EXPECT_EQ(r.cells, (std::vector<int>{1, 0}));
    EXPECT_TRUE(r.Failed());
}

TEST(SlideGridTest, TheSolvingStepEndsTheSlide) {
    SlideGrid g = Ring();
    g.Slide(D::right);
    g.Slide(D::down);
    g.Slide(D::left);
    // Right, down and left have covered 1, 2, 5, 8, 7 and 6, so only 3 is still open.
    auto r = g.Slide(D::up); // 3 is the last uncovered cell; 0 above it is never entered
    EXPECT_EQ(r.cells, (std::vector<int>{3}));
    EXPECT_TRUE(r.solved);
    EXPECT_FALSE(r.Failed());
    EXPECT_EQ(g.Head(), 3);
    EXPECT_TRUE(g.IsSolved());
}

TEST(SlideGridTest, ResetKeepsTheStartColourAndWalls) {
    SlideGrid g = Ring();
    g.Slide(D::right);
    g.Slide(D::down);
    g.Reset();
    EXPECT_EQ(g.Matrix(), (std::vector<int>{1, 0, 0, 0, -1, 0, 0, 0, 0}));
    EXPECT_EQ(g.Head(), 0);
    g.FillAll();
    EXPECT_EQ(g.Matrix(), (std::vector<int>{1, 1, 1, 1, -1, 1, 1, 1, 1}));
}

TEST(SlideGridTest, WallsAreNotOfferedAndFruitlessDirectionsAreWarnings) {
    SlideGrid g({0, 0, 0, 0, -1, 0, 1, 0, 0}, 3, 6); // start at the bottom left
    EXPECT_EQ(g.AvailableDirections(7), (std::vector<D>{D::left, D::right}));
    g.Slide(D::right); // 7, 8
    EXPECT_EQ(g.AvailableDirections(8), (std::vector<D>{D::left, D::up}));
    // From 8, left crosses only 7 and 6, both covered, while up reaches the uncovered 5 and 2.
    EXPECT_EQ(g.WarningDirections(8), (std::vector<D>{D::left}));
}

TEST(SlideGridTest, ValidateNamesBrokenLayouts) {
    // Validate gives a true result for a problem, so false means that the layout is accepted.
    EXPECT_FALSE(SlideGrid::Validate(Ring().Matrix(), 3, 0));
    const std::vector<int> shortGrid{1, 0, 0};
    EXPECT_TRUE(SlideGrid::Validate(shortGrid, 3, 0));
    const std::vector<int> uncoloured{0, 0, 0, 0};
    EXPECT_TRUE(SlideGrid::Validate(uncoloured, 2, 0));
    const std::vector<int> cutOff{1, -1, -1, 0}; // cell 3 is walled off
    EXPECT_TRUE(SlideGrid::Validate(cutOff, 2, 0));
}

TEST(SlideSolverTest, FindsASolutionThatReplaysAndRejectsADeadEnd) {
    const SlideGrid ring = Ring();
    auto solution = SlideSolver::Solve(ring);
    ASSERT_TRUE(solution);
    // The slides run on a copy, and each one must cover something new for the replay to count.
    SlideGrid replay = ring;
    for (Direction d : *solution)
        ASSERT_FALSE(replay.Slide(d).Failed());
    EXPECT_TRUE(replay.IsSolved());

    // . S .
    // # . #
    // # . #   the stem and the arms cannot both be covered
    EXPECT_FALSE(SlideSolver::Solve(SlideGrid({0, 4, 0, -1, 0, -1, -1, 0, -1}, 3, 1)));
}

} // namespace
