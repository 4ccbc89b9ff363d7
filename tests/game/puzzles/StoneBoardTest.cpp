/*
 * Checks the index arithmetic of a square board of stones and the comparison of its pattern with a
 * code. Stones are numbered row by row, so on a board of side 4 one step up or down changes the
 * index by 4.
 */
#include <gtest/gtest.h>

#include "game/puzzles/StoneBoard.h"

namespace {

using D = Direction;

TEST(StoneBoardTest, GamepadStartsAtHalfTheCount) {
    EXPECT_EQ(StoneBoard::Side(16), 4);
    EXPECT_EQ(StoneBoard::StartSelection(16), 8); // column 0, row 2
    EXPECT_EQ(StoneBoard::Side(25), 5);
    EXPECT_EQ(StoneBoard::StartSelection(25), 12); // the centre
}

TEST(StoneBoardTest, NavigationStaysOnTheBoard) {
    struct Case {
        int index;
        D dir;
        int expected;
    };
    const Case cases[] = {
        {8, D::left, 8},  {8, D::right, 9}, {8, D::up, 4},     {8, D::down, 12},
        {3, D::right, 3}, {3, D::up, 3},    {15, D::down, 15}, {4, D::left, 4},
    };
    // A step off the board returns the same index. From 3, right stays at 3 and does not run on to
    // 4 in the next row.
    for (const auto& c : cases)
        EXPECT_EQ(StoneBoard::Step(c.index, c.dir, 4), c.expected) << c.index;
    EXPECT_EQ(StoneBoard::AvailableDirections(0, 4), (std::vector<D>{D::right, D::down}));
    EXPECT_EQ(StoneBoard::AvailableDirections(5, 4), (std::vector<D>{D::left, D::right, D::up, D::down}));
}

TEST(StoneBoardTest, OnlyStatesAreCompared) {
    const std::vector<bool> code{true, false, false, true};
    EXPECT_TRUE(StoneBoard::Matches(std::vector<bool>{true, false, false, true}, code));
    EXPECT_FALSE(StoneBoard::Matches(std::vector<bool>{true, false, false, false}, code));
    EXPECT_FALSE(StoneBoard::Matches(std::vector<bool>{true, false, false, true, false},
                                     code)); // a short pattern never matches
}

TEST(StoneBoardTest, LayoutChecks) {
    EXPECT_FALSE(StoneBoard::Validate(4, std::vector<bool>(4)));
    // 5 is not a square number; 9 and 25 both are, but the stones and the code must also agree in
    // size.
    EXPECT_TRUE(StoneBoard::Validate(5, std::vector<bool>(5)));
    EXPECT_TRUE(StoneBoard::Validate(9, std::vector<bool>(25)));
    const std::vector<bool> code{false, true, false, true};
    // Two stones, 1 and 3, have to be on, and each takes one press.
    EXPECT_EQ(StoneBoard::PressesToSolve(std::vector<int>{1, 2, 3, 4}, code), 2);
    // Stone 3 carries id 2 too, so a press of id 2 always moves stone 1.
    EXPECT_FALSE(StoneBoard::PressesToSolve(std::vector<int>{1, 2, 3, 2}, code));
}

} // namespace
