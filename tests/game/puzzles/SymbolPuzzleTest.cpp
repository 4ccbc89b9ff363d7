/*
 * Drives the sample PuzzleSymbol stone in a headless scene and compares what it shows with the
 * index it holds. The fixture loads the prefab and finds the puzzle; Press then makes an ordinary
 * press and waits for the stone to come to rest. Ordinary presses need isActive set, so the tests
 * set it by hand before pressing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/render/NullDevice.h"
#include "engine/testing/Harness.h"
#include "game/puzzles/PuzzleSymbol.h"
#include "game/puzzles/SymbolCycle.h"

namespace {

// The sample symbol stone: six symbols, the correct one is 4. The test puts it "in view" itself.
class SymbolPuzzle : public ::testing::Test {
protected:
    SymbolPuzzle() {
        h.LoadSceneJson(
            R"({"objects": [{"id": "p", "name": "Symbol", "prefab": "prefabs/puzzles/SymbolStone.json"}]})",
            "Symbol", engine::LoadSceneMode::Single);
        EXPECT_TRUE(h.ContentErrors().empty()) << h.ContentErrors().front();
        puzzle = engine::GameObject::Find("Symbol")->GetComponent<PuzzleSymbol>();
    }
    // Reads the display from the active objects, not from the puzzle's index, so the two can be
    // compared. It gives -1 when nothing is shown, the index when exactly one symbol is, and 99
    // when several are: with 1 and 3 active, shown goes from 1 to 99.
    int Shown() const {
        int shown = -1;
        for (size_t i = 0; i < puzzle->_symbols.size(); ++i)
            if (puzzle->_symbols[i]->gameObject()->activeSelf()) shown = shown < 0 ? static_cast<int>(i) : 99;
        return shown;
    }
    // A press by the player, then the stone sinks and springs back up.
    void Press() {
        puzzle->StoneButtonPressed(false);
        h.RunUntil([&] { return !puzzle->_button.isAnimating; }, 200);
    }

    engine::NullDevice device;
    engine::testing::Harness h;
    PuzzleSymbol* puzzle = nullptr;
};

// Activate draws its start from the global random state, so seeding before each call makes the 20
// draws repeatable. Six presses are enough for a full lap of the six symbols.
TEST_F(SymbolPuzzle, TheSampleStartsWrongAndCanBeSetRight) {
    EXPECT_TRUE(SymbolCycle::LayoutProblems(static_cast<int>(puzzle->_symbols.size()),
                                            puzzle->_correctSymbolID, puzzle->_availableSymbolIDs)
                    .empty());
    EXPECT_EQ(Shown(), -1) << "no symbol before it is activated";
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(seed);
        puzzle->Activate(0);
        ASSERT_FALSE(puzzle->IsCorrect()) << seed;
        ASSERT_EQ(Shown(), puzzle->_currentSymbolIndex);
    }
    puzzle->isActive = true;
    for (int i = 0; i < 6 && !puzzle->IsCorrect(); ++i)
        Press();
    EXPECT_TRUE(puzzle->IsCorrect());
    EXPECT_EQ(Shown(), 4);
}

TEST_F(SymbolPuzzle, PressesCycleThroughTheAllowedSymbolsOnly) {
    puzzle->_availableSymbolIDs = {0, 2, 5};
    puzzle->SetCurrentSymbol(0);
    puzzle->isActive = true;
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        Press();
        shown.push_back(Shown());
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 5, 0, 2}));
}

// The first press moves 0 to 1 at once while the stone is still travelling two frames later. The
// ordinary second press is dropped, so the index stays 1; the forced one skips both the isActive
// and the animation check and gives 2.
TEST_F(SymbolPuzzle, ASecondPressWhileTheStoneTravelsIsIgnoredButAForcedOneIsNot) {
    puzzle->SetCurrentSymbol(0);
    puzzle->isActive = true;
    puzzle->StoneButtonPressed(false);
    h.RunFrames(2);
    puzzle->StoneButtonPressed(false);
    EXPECT_EQ(puzzle->_currentSymbolIndex, 1);
    puzzle->isActive = false;
    puzzle->StoneButtonPressed(true);
    EXPECT_EQ(puzzle->_currentSymbolIndex, 2) << "forced: out of view and mid-travel";
    EXPECT_EQ(Shown(), 2);
}

// No symbol has id 7 or 8, so there is no next one and the press must leave 1 in place. With only
// 4 allowed, which is also the correct symbol, no wrong start can be drawn and Activate still has
// to show something.
TEST_F(SymbolPuzzle, AllowedIdsThatAreNoSymbolKeepTheCurrentOneInsteadOfHanging) {
    puzzle->SetCurrentSymbol(1);
    puzzle->_availableSymbolIDs = {7, 8};
    puzzle->StoneButtonPressed(true);
    EXPECT_EQ(puzzle->_currentSymbolIndex, 1);
    puzzle->_availableSymbolIDs = {4};
    puzzle->Activate(0); // nothing wrong to start on
    EXPECT_EQ(Shown(), 4);
}

// Starting from 2 proves that the restore changes both the visible symbol and the index that
// IsCorrect reads.
TEST_F(SymbolPuzzle, ARestoreShowsAndReadsAsTheCorrectSymbol) {
    puzzle->SetCurrentSymbol(2);
    puzzle->SetCompleted();
    EXPECT_TRUE(puzzle->IsCompleted());
    EXPECT_EQ(Shown(), 4);
    EXPECT_TRUE(puzzle->IsCorrect());
}

} // namespace
