/*
 * Checks the stateless GridGeometry functions against tables of worked cases: index and
 * coordinates, steps and directions between cells, reads from a grid, cell centres and cell names.
 * Each table sits next to the test that loops over it, so a new case is one more row. Cells are
 * numbered row by row from the top left, with y growing downwards. The failure messages name the
 * case, since one test runs through many.
 */
#include <gtest/gtest.h>

#include "game/puzzles/GridGeometry.h"

#include <array>

namespace {

struct IndexCase {
    int width, index, x, y;
};

// The index is y * width + x, so index 7 on a 4-wide grid is (3, 1). Two widths are used because
// index 3 is (0, 1) on one grid and would be (3, 0) on the other.
const IndexCase kIndexes[] = {
    {3, 0, 0, 0}, {3, 2, 2, 0}, {3, 3, 0, 1}, {3, 8, 2, 2},
    {4, 4, 0, 1}, {4, 5, 1, 1}, {4, 7, 3, 1}, {4, 15, 3, 3},
};

TEST(GridGeometryTest, IndexAndCoordsAreInverse) {
    for (const auto& c : kIndexes) {
        EXPECT_EQ(GridGeometry::CellIndex({c.x, c.y}, c.width), c.index) << c.index;
        EXPECT_EQ(GridGeometry::CellCoords(c.index, c.width), Vector2i(c.x, c.y)) << c.index;
    }
}

// expected may lie outside the grid, as with -4 for a step up from cell 0, so a caller has to test
// the edges itself. The direction none gives -1.
struct StepCase {
    int width, index;
    Direction dir;
    int expected;
};

// The step itself does not test the edges: cell 4 of a 4-wide grid steps left onto 3.
const StepCase kSteps[] = {
    {4, 5, Direction::up, 1},    {4, 5, Direction::down, 9},  {4, 5, Direction::left, 4},
    {4, 5, Direction::right, 6}, {4, 5, Direction::none, -1}, {4, 4, Direction::left, 3},
    {4, 0, Direction::up, -4},   {3, 8, Direction::down, 11}, {3, 2, Direction::right, 3},
};

TEST(GridGeometryTest, GetGridPosInDirStepsWithoutEdgeTest) {
    for (const auto& c : kSteps) {
        EXPECT_EQ(GridGeometry::GetGridPosInDir(c.index, c.dir, c.width), c.expected)
            << c.index << " dir " << static_cast<int>(c.dir);
    }
}

// expected is the way from the first cell to the second, or none when they do not share a side.
struct BetweenCase {
    int width, from, to;
    Direction expected;
};

const BetweenCase kBetween[] = {
    // adjacent
    {4, 5, 4, Direction::left},
    {4, 5, 6, Direction::right},
    {4, 5, 1, Direction::up},
    {4, 5, 9, Direction::down},
    // across an edge: the index differs by one or w, but the cells do not touch
    {4, 4, 3, Direction::none},
    {4, 3, 4, Direction::none},
    {4, 1, -3, Direction::none},
    {4, 13, 17, Direction::none},
    {3, 2, 3, Direction::none},
    // not adjacent
    {4, 0, 2, Direction::none},
    {4, 0, 5, Direction::none},
    {3, 0, 8, Direction::none},
    // same cell
    {4, 5, 5, Direction::none},
    {3, 0, 0, Direction::none},
};

// The same rows check both functions, which have to agree: cells are adjacent exactly when a
// direction exists. On a 4-wide grid 4 and 3 differ by one, yet they are (0, 1) and (3, 0), so the
// answer is none.
TEST(GridGeometryTest, DirectionBetweenCells) {
    for (const auto& c : kBetween) {
        EXPECT_EQ(GridGeometry::GetDirectionBetween(c.from, c.to, c.width), c.expected)
            << c.from << "->" << c.to;
        EXPECT_EQ(GridGeometry::IsAdjacent(c.from, c.to, c.width), c.expected != Direction::none)
            << c.from << "->" << c.to;
    }
}

struct AvailableCase {
    int width, index;
    std::vector<Direction> expected;
};

using enum Direction;

// Only the width is passed in, so the grid is taken as square: cell 6 of a 3-wide grid is in the
// last row and has no way down. Walls play no part here.
const AvailableCase kAvailable[] = {
    {3, 0, {right, down}},
    {3, 2, {left, down}},
    {3, 6, {right, up}},
    {3, 8, {left, up}},
    {3, 1, {left, right, down}},
    {3, 3, {right, up, down}},
    {3, 4, {left, right, up, down}},
    {4, 4, {right, up, down}},
    {4, 7, {left, up, down}},
};

TEST(GridGeometryTest, AvailableDirectionsStayInsideInOrderLeftRightUpDown) {
    for (const auto& c : kAvailable) {
        // Vectors compare element by element, so the order of the directions is checked along with
        // the set.
        EXPECT_EQ(GridGeometry::GetAvailableDirections(c.index, c.width), c.expected) << c.index;
    }
}

struct SquareCase {
    Vector2i cell;
    int expected;
};

TEST(GridGeometryTest, GetGridSquareReadsInsideAndGivesMinusOneOutside) {
    // Each cell holds its own index, so a read from the wrong cell shows up in the value: (1, 2)
    // has to give 2 * 3 + 1 = 7.
    const std::array<int, 9> grid = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const SquareCase cases[] = {
        {{0, 0}, 0}, {{2, 0}, 2}, {{1, 2}, 7}, {{-1, 0}, -1}, {{3, 0}, -1}, {{0, -1}, -1}, {{0, 3}, -1},
    };
    // x = 3 on row 0 must give -1 and not wrap round to cell 3, which is why both coordinates need
    // a range test before the index is formed.
    for (const auto& c : cases) {
        EXPECT_EQ(GridGeometry::GetGridSquare(grid, c.cell, 3), c.expected) << c.cell.x << "," << c.cell.y;
    }
}

// A matrix may have fewer cells than the width suggests: (0, 1) is index 3, the last of four,
// while (1, 1) is index 4 and past the end.
TEST(GridGeometryTest, GetGridSquareOfShortMatrixGivesMinusOne) {
    const std::array<int, 4> grid = {1, 1, 1, 1};
    EXPECT_EQ(GridGeometry::GetGridSquare(grid, {0, 1}, 3), 1);
    EXPECT_EQ(GridGeometry::GetGridSquare(grid, {1, 1}, 3), -1);
}

struct CenterCase {
    int index;
    glm::vec2 expected;
};

// The origin is the middle of the 340 x 340 area and y points up. Cell 0 lies half a cell in from
// the top left corner, -170 + 50 = -120, and each further column adds 100 + 10, giving -10 and
// 100; rows go down by the same step.
TEST(GridGeometryTest, SquareCentersStartAtTopLeft) {
    const CenterCase cases[] = {
        {0, {-120, 120}}, {4, {-10, 10}}, {8, {100, -100}}, {2, {100, 120}}, {6, {-120, -100}}};
    for (const auto& c : cases) {
        const glm::vec2 centre =
            GridGeometry::GetSquareCenter(GridGeometry::CellCoords(c.index, 3), {340, 340}, 100, 10);
        EXPECT_FLOAT_EQ(centre.x, c.expected.x) << c.index;
        EXPECT_FLOAT_EQ(centre.y, c.expected.y) << c.index;
    }
}

struct OriginCase {
    int previous, next;
    Direction expected;
};

// A horizontal step gives the side it came from, so 4 to 5 is left, while a vertical step gives
// the way it went, so 1 to 5 is down. No width is passed, so the difference of the two indexes has
// to decide.
TEST(GridGeometryTest, OriginDirectionFromPreviousCell) {
    const OriginCase cases[] = {
        {4, 5, left}, {5, 4, right}, {1, 5, down}, {5, 1, up}, {3, 4, left}, {4, 3, right},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GridGeometry::OriginDirectionFrom(c.previous, c.next), c.expected)
            << c.previous << "->" << c.next;
    }
}

struct NameCase {
    const char* name;
    std::optional<int> index;
};

// The number has to be followed by the end of the name or by another underscore: "CELL_3_copy"
// gives 3, but "CELL_4x" gives nothing.
TEST(GridGeometryTest, CellIndexFromName) {
    const NameCase cases[] = {
        {"CELL_0", 0},          {"CELL_12", 12},          {"CELL_3_copy", 3},        {"CELL_", std::nullopt},
        {"CELL", std::nullopt}, {"CELL_x", std::nullopt}, {"CELL_4x", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GridGeometry::CellIndexFromName(c.name), c.index) << c.name;
    }
}

TEST(GridGeometryTest, CellNamesRoundTrip) {
    EXPECT_EQ(GridGeometry::CellName(7), "CELL_7");
    EXPECT_EQ(GridGeometry::CellIndexFromName(GridGeometry::CellName(15)), 15);
    EXPECT_TRUE(GridGeometry::IsCellName("CELL_7"));
    // A number at the end is not enough; the prefix has to match as well.
    EXPECT_FALSE(GridGeometry::IsCellName("Anchor_7"));
}

} // namespace
