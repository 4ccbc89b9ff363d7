#include "game/puzzles/PuzzleFlashLine.h"
#include "game/puzzles/PuzzleManager.h"
#include "tests/game/puzzles/GridPuzzleFixture.h"

namespace {

// FlashLine4: one group of two lines, 0 1 5 6 in colour 1 and 15 11 10 14 in colour 2, each over 1.6 s
// with cells living 0.7 s.
class PuzzleFlashLineTest : public GridPuzzleTest {
protected:
    void SetUp() override {
        Load(Instance("flash", "FlashLine4"));
        puzzle = Find<PuzzleFlashLine>("flash");
        ASSERT_NE(puzzle, nullptr);
        puzzle->afterCompletionAction.Add([this] { ++completions; });
    }

    // The show starts with the pan in; the view is open half a second later.
    void Enter() {
        puzzle->isInteractable = true;
        puzzle->OnPuzzleClicked();
    }

    void Stroke(const std::vector<int>& cells) {
        puzzle->OnCellDown(CellObject(puzzle, cells.front()));
        for (size_t i = 1; i < cells.size(); ++i) {
            auto over = Over(nullptr, CellHit(puzzle, cells[i]));
            puzzle->OnDrag(over);
        }
        auto end = Over(nullptr);
        puzzle->OnEndDrag(end);
    }

    // Entry 0.5 s, two lines of 1.6 s each followed by 0.7 s, then 0.1 s.
    static constexpr double ShowSeconds = 0.5 + 2 * (1.6 + 0.7) + 0.1;

    PuzzleFlashLine* puzzle = nullptr;
    int completions = 0;
};

TEST_F(PuzzleFlashLineTest, TheShowFlashesCellByCellAndBlocksInputUntilItEnds) {
    Enter();
    // A cell every 1.6 / 4 s after the half second.
    harness.RunSeconds(0.85);
    EXPECT_TRUE(puzzle->Flashed().All().empty());
    harness.RunSeconds(0.1);
    EXPECT_EQ(puzzle->Flashed().All().size(), 1u);
    harness.RunSeconds(0.4);
    EXPECT_EQ(puzzle->Flashed().All().size(), 2u);
    // Input is ignored while the lines are shown.
    ASSERT_TRUE(puzzle->isActive);
    puzzle->OnCellDown(CellObject(puzzle, 0));
    EXPECT_TRUE(puzzle->Board().DrawnPath().empty());
    harness.RunSeconds(ShowSeconds - 1.35 + 0.05);
    EXPECT_FALSE(puzzle->IsShowing());
    EXPECT_FALSE(puzzle->Board().BlockTouches());
    EXPECT_TRUE(puzzle->Flashed().All().empty());
}

TEST_F(PuzzleFlashLineTest, RedrawingTheLinesSolvesDimsAndCompletes) {
    Enter();
    harness.RunSeconds(ShowSeconds + 0.1);
    Stroke({0, 1, 5, 6});
    Stroke({15, 11, 10, 14});
    EXPECT_TRUE(puzzle->IsCompleted());
    harness.RunSeconds(1.1);
    EXPECT_EQ(completions, 1);
    harness.RunSeconds(1.1);
    EXPECT_FLOAT_EQ(puzzle->Emission(), PuzzleFlashLine::InactiveEmission);
    EXPECT_TRUE(puzzle->IsPerfect());
}

TEST_F(PuzzleFlashLineTest, AFailureClearsTheDrawingAndShowsTheLinesAgain) {
    Enter();
    harness.RunSeconds(ShowSeconds + 0.1);
    Stroke({0, 1});
    EXPECT_FALSE(puzzle->IsPerfect());
    EXPECT_TRUE(puzzle->IsShowing());
    harness.RunSeconds(0.8);
    EXPECT_TRUE(puzzle->Board().DrawnPath().empty());
    // Shown again from 0.75 s: its first cell 0.4 s later.
    harness.RunSeconds(0.45);
    EXPECT_FALSE(puzzle->Flashed().All().empty());
}

TEST_F(PuzzleFlashLineTest, ARefusedEntryShowsNothing) {
    // Outside the zone the contract refuses the entry, and the lines stay dark.
    puzzle->OnPuzzleClicked();
    EXPECT_FALSE(puzzle->isPanning);
    EXPECT_FALSE(puzzle->IsShowing());
    harness.RunSeconds(1.5);
    EXPECT_TRUE(puzzle->Flashed().All().empty());
}

TEST_F(PuzzleFlashLineTest, LeavingStopsTheRetriedShow) {
    Enter();
    harness.RunSeconds(ShowSeconds + 0.1);
    Stroke({0, 1});
    ASSERT_TRUE(puzzle->IsShowing());
    puzzle->OnExitClicked();
    EXPECT_FALSE(puzzle->IsShowing());
    harness.RunSeconds(3);
    EXPECT_TRUE(puzzle->Flashed().All().empty());
}

TEST_F(PuzzleFlashLineTest, ARestoredPuzzleIsDimmedAtOnceAndCannotBeEntered) {
    PuzzleManager::SetPuzzleCompleted(puzzle, {});
    EXPECT_TRUE(puzzle->IsCompleted());
    EXPECT_FLOAT_EQ(puzzle->Emission(), PuzzleFlashLine::InactiveEmission);
    ASSERT_NE(puzzle->interactableCollider.Get(), nullptr);
    EXPECT_FALSE(puzzle->interactableCollider->enabled());
}

} // namespace
