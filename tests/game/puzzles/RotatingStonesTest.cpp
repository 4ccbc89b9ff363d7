/*
 * Drives the two-stone puzzle directly and compares its orientation indices with the rotations the
 * stones really show. The fixture loads the prefab with a fixed seed, counts completions and draws
 * a code. Tests then turn stones or set a code and step the harness in quarter seconds until the
 * turn or the success flash has ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/render/NullDevice.h"
#include "engine/testing/Harness.h"
#include "game/puzzles/PuzzleStone.h"
#include "game/puzzles/StoneOrientation.h"

namespace {

// The sample two-stone puzzle at four frames a second: a turn takes four frames.
class RotatingStones : public ::testing::Test {
protected:
    RotatingStones() : h(engine::testing::Harness::Options{0.25, true}) {
        // Seeding before the load and InitCode makes the drawn code the same on each run.
        engine::Random::InitState(5);
        h.LoadSceneJson(
            R"({"objects": [{"id": "p", "name": "Stones", "prefab": "prefabs/puzzles/RotatingStones.json"}]})",
            "Stones", engine::LoadSceneMode::Single);
        EXPECT_TRUE(h.ContentErrors().empty()) << h.ContentErrors().front();
        puzzle = engine::GameObject::Find("Stones")->GetComponent<PuzzleStone>();
        puzzle->afterCompletionAction.Add([this] { ++completions; });
        puzzle->InitCode();
    }
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared; close to 1 means equal.
    bool Shows(size_t stone, int orientation) const {
        const engine::Quaternion want = StoneOrientation::Rotation(puzzle->_stoneOffsets[stone], orientation);
        return std::abs(glm::dot(puzzle->_stones[stone]->localRotation(), want)) > 0.9999f;
    }
    void Turn(int index, int side) {
        puzzle->RotateStone(index, side);
        h.RunUntil([&] { return !puzzle->IsTurning(); }, 20);
    }

    // Declared before the harness, so the device is constructed first and destroyed last.
    engine::NullDevice device;
    engine::testing::Harness h;
    PuzzleStone* puzzle = nullptr;
    int completions = 0;
};

TEST_F(RotatingStones, TheSampleLayoutIsSolvableByTurningEachStoneToItsMark) {
    EXPECT_TRUE(StoneOrientation::LayoutProblems(puzzle->_stones.size(), puzzle->_hints.size(),
                                                 puzzle->_stoneOffsets.size(), puzzle->_hintOffsets.size())
                    .empty());
    EXPECT_FALSE(StoneOrientation::Matches(puzzle->_code, puzzle->_currentStoneIndex))
        << "never solved at start";
    for (size_t s = 0; s < 2; ++s)
        EXPECT_TRUE(Shows(s, puzzle->_currentStoneIndex[s]));
    // Orientations run from 0 to 3, so three turns at most reach a mark. The isCompleting check
    // ends the loop once the puzzle is solved.
    for (int s = 0; s < 2; ++s)
        while (puzzle->_currentStoneIndex[static_cast<size_t>(s)] != puzzle->_code[static_cast<size_t>(s)] &&
               !puzzle->isCompleting)
            Turn(s, 1);
    EXPECT_TRUE(puzzle->isCompleting);
    EXPECT_FALSE(puzzle->IsCompleted()) << "the success flash comes first";
    h.RunSeconds(1.25);
    EXPECT_TRUE(puzzle->IsCompleted());
    EXPECT_EQ(completions, 1);
    for (size_t s = 0; s < 2; ++s)
        EXPECT_TRUE(Shows(s, puzzle->_code[s]));
}

TEST_F(RotatingStones, ATurnTakesASecondAndIgnoresOtherTurnsMeanwhile) {
    puzzle->SetCode({2, 2});
    // The indices are written directly, so SetStonesRotation must follow to bring the visible
    // stones in line with them.
    puzzle->_currentStoneIndex = {0, 1};
    puzzle->SetStonesRotation();
    puzzle->RotateStone(0, -1);
    // Two of the four frames leave stone 0 halfway when the other turn is requested; three more
    // take it past its end.
    h.RunFrames(2);
    puzzle->RotateStone(1, 1); // stone 0 still turns
    EXPECT_TRUE(puzzle->IsTurning());
    h.RunFrames(3);
    EXPECT_FALSE(puzzle->IsTurning());
    EXPECT_EQ(puzzle->_currentStoneIndex, (std::vector<int>{3, 1}))
        << "0 turned back shows 3; stone 1 untouched";
    EXPECT_TRUE(Shows(0, 3));
    EXPECT_TRUE(Shows(1, 1));
    // Stone 1 passes through 0, 3, 2 and back to 1, which covers the wrap below zero.
    for (int i = 0; i < 4; ++i)
        Turn(1, -1);
    EXPECT_EQ(puzzle->_currentStoneIndex[1], 1) << "four turns come back";
    EXPECT_TRUE(Shows(1, 1));
}

TEST_F(RotatingStones, ASavedArrangementThatDoesNotFitIsRefused) {
    const std::vector<int> drawn = puzzle->_code;
    // Three values do not fit two stones, and 4 lies outside the range 0 to 3. Both calls must
    // leave the drawn code untouched.
    EXPECT_FALSE(puzzle->SetCode({1, 2, 3}));
    EXPECT_FALSE(puzzle->SetCode({1, 4}));
    EXPECT_EQ(puzzle->_code, drawn);
    EXPECT_TRUE(puzzle->SetCode({3, 1}));
    EXPECT_EQ(puzzle->GetCode(), (std::vector<int>{3, 1}));
    EXPECT_EQ(puzzle->_currentStoneIndex, (std::vector<int>{3, 1}))
        << "a restore shows the saved arrangement";
    puzzle->SetCompleted();
    EXPECT_TRUE(puzzle->IsCompleted());
    puzzle->RotateStone(5, 1); // past the stones: ignored
    EXPECT_FALSE(puzzle->IsTurning());
}

} // namespace
