/*
 * Checks stones that turn in quarter steps, with orientations numbered 0 to 3. It covers the
 * wrapping of turns, the drawing of a target and a start for each stone, the rotation that belongs
 * to an orientation, and the layouts that are accepted.
 */
#include <gtest/gtest.h>

#include "game/puzzles/StoneOrientation.h"

namespace {

TEST(StoneOrientation, TurnsWrapBothWaysAndFourTurnsReturn) {
    // The wrap needs care when turning back from 0, because -1 % 4 is -1 in C++.
    EXPECT_EQ(StoneOrientation::Turn(0, -1), 3);
    EXPECT_EQ(StoneOrientation::Turn(3, 1), 0);
    EXPECT_EQ(StoneOrientation::Turn(1, 1), 2);
    for (int side : {-1, 1})
        for (int start = 0; start < 4; ++start) {
            int k = start;
            for (int i = 0; i < 4; ++i)
                k = StoneOrientation::Turn(k, side);
            EXPECT_EQ(k, start);
        }
}

TEST(StoneOrientation, AFreshCodeNeverStartsAStoneOnItsTarget) {
    engine::RandomGenerator random(11);
    std::vector<int> code, current;
    std::vector<int> targets(4, 0);
    for (int i = 0; i < 200; ++i) {
        // The same two vectors are passed in every round, so each draw has to replace their
        // contents; appending would break the size checks.
        StoneOrientation::DrawCode(2, random, code, current);
        ASSERT_EQ(code.size(), 2u);
        ASSERT_EQ(current.size(), 2u);
        for (size_t s = 0; s < 2; ++s) {
            ASSERT_NE(code[s], current[s]);
            ASSERT_GE(code[s], 0);
            ASSERT_LT(code[s], 4);
            ++targets[static_cast<size_t>(code[s])];
        }
        EXPECT_FALSE(StoneOrientation::Matches(code, current));
    }
    for (int n : targets)
        EXPECT_GT(n, 0) << "every orientation is drawn as a target";
}

TEST(StoneOrientation, QuarterTurnsComposeOnTheOffset) {
    const engine::Vector3 offset{90, 0, 30};
    for (int k = 0; k < 4; ++k) {
        // Turning the previous orientation by a local quarter about z equals the direct rotation.
        const engine::Quaternion stepped =
            StoneOrientation::Rotation(offset, 0) * engine::Euler(engine::Vector3(0, 0, -90.0f * k));
        const engine::Quaternion direct = StoneOrientation::Rotation(offset, k);
        // A quaternion and its negative describe the same rotation, so the absolute value of the
        // dot product is compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(stepped, direct)), 1.0f, 1e-5f) << k;
    }
}

TEST(StoneOrientation, OnlyTwoFullyDescribedStonesMakeASolvableLayout) {
    EXPECT_TRUE(StoneOrientation::LayoutProblems(2, 2, 2, 2).empty());
    EXPECT_FALSE(StoneOrientation::LayoutProblems(3, 3, 3, 3).empty()) << "the third stone has no controls";
    // Equal counts are not enough: a single stone is refused as well.
    EXPECT_FALSE(StoneOrientation::LayoutProblems(1, 1, 1, 1).empty());
    EXPECT_FALSE(StoneOrientation::LayoutProblems(2, 1, 2, 2).empty()) << "a stone without its hint";
}

} // namespace
