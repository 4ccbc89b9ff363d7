/*
 * Plays the one-line puzzle through its drag handlers and checks completion, early release,
 * restoring and dimming. The scene holds two instances of the same puzzle: one is played, the
 * other is only restored. The stored solution is turned into a list of cells, which the drags
 * follow, and the harness clock is then advanced to just before and just after the delayed
 * effects.
 */
#include "game/puzzles/PuzzleOneLine.h"
#include "game/foundation/PuzzleProgress.h"
#include "game/puzzles/PuzzleManager.h"
#include "tests/game/puzzles/GridPuzzleFixture.h"

namespace {

// OneLine4: 4 x 4, start on cell 0, cells 5 and 12 blocked.
class PuzzleOneLineTest : public GridPuzzleTest {
protected:
    void SetUp() override {
        Load(Instance("oneLine", "OneLine4") + "," + Instance("restored", "OneLine4"));
        puzzle = Find<PuzzleOneLine>("oneLine");
        ASSERT_NE(puzzle, nullptr);
        puzzle->afterCompletionAction.Add([this] { ++completions; });
        puzzle->isActive = true;
    }

    // The stored solution's cells in drawing order.
    std::vector<int> SolutionOrder() const {
        // The solved matrix stores a 1-based step number per cell, so this inverts it: a cell
        // holding 3 goes to order[2]. Values of 0 or less are no steps and are skipped. Cutting
        // the list to the step count removes the unused -1 entries, provided the steps run from 1
        // without gaps.
        std::vector<int> order(16, -1);
        int count = 0;
        for (int cell = 0; cell < 16; ++cell)
            if (int k = puzzle->gridMatrixCompleted[static_cast<size_t>(cell)]; k > 0) {
                order[static_cast<size_t>(k - 1)] = cell;
                ++count;
            }
        order.resize(static_cast<size_t>(count));
        return order;
    }

    // Starts on the start point's label and sends one OnDrag per cell, in the order given. With
    // release false no OnEndDrag is sent, so a test can see what the drag alone achieves.
    void Drag(const std::vector<int>& cells, bool release) {
        engine::GameObject* label = puzzle->startPoint.buttonText.Get();
        auto begin = Over(label);
        puzzle->OnBeginDrag(begin);
        for (int cell : cells) {
            auto over = Over(label, CellHit(puzzle, cell));
            puzzle->OnDrag(over);
        }
        if (release) {
            auto end = Over(label);
            puzzle->OnEndDrag(end);
        }
    }

    PuzzleOneLine* puzzle = nullptr;
    int completions = 0;
};

TEST_F(PuzzleOneLineTest, CoveringEveryFreeCellCompletesASecondAfterTheFlash) {
    Drag(SolutionOrder(), true);
    EXPECT_TRUE(puzzle->IsCompleted());
    // 0.9 seconds and then 1.1 in total bracket the one-second delay, so an early callback fails
    // as well as a late one.
    harness.RunSeconds(0.9);
    EXPECT_EQ(completions, 0);
    harness.RunSeconds(0.2);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(puzzle->IsPerfect());
}

TEST_F(PuzzleOneLineTest, AnEarlyReleaseRemovesTheLineAtOnceAndPlayCanGoOn) {
    auto order = SolutionOrder();
    // One cell short of the solution, so the release must drop the line and cost the perfect mark.
    order.pop_back();
    Drag(order, true);
    EXPECT_FALSE(puzzle->IsCompleted());
    EXPECT_TRUE(puzzle->ActivePath().empty());
    EXPECT_FALSE(puzzle->IsPerfect());
    harness.RunFrames(2);
    Drag(SolutionOrder(), false);
    EXPECT_TRUE(puzzle->IsCompleted());
}

TEST_F(PuzzleOneLineTest, RestoreDrawsTheStoredSolutionWhateverWasSaved) {
    PuzzleOneLine* restored = Find<PuzzleOneLine>("restored");
    ASSERT_NE(restored, nullptr);
    // Sixteen sevens form no valid line, so a correct path afterwards can only come from the
    // stored solution.
    PuzzleProgress saved{std::vector<int>(16, 7)};
    PuzzleManager::SetPuzzleCompleted(restored, *saved.matrix);
    EXPECT_TRUE(restored->IsCompleted());
    ASSERT_EQ(restored->ActivePath().size(), SolutionOrder().size());
    for (size_t i = 0; i < restored->ActivePath().size(); ++i)
        EXPECT_EQ(restored->ActivePath()[i].gridPosition, SolutionOrder()[i]);
    EXPECT_EQ(restored->GetGridMatrix()->at(5), -1);
}

TEST_F(PuzzleOneLineTest, DimmingFadesTheEmissionAndTheSquaresOverASecond) {
    puzzle->SetInactiveState(true, true, 0);
    harness.RunSeconds(0.5);
    // Halfway through, the value must lie strictly between both constants; a jump to either end
    // would fail.
    EXPECT_GT(puzzle->Emission(), PuzzleOneLine::InactiveEmission);
    EXPECT_LT(puzzle->Emission(), PuzzleOneLine::ActiveEmission);
    harness.RunSeconds(0.6);
    EXPECT_FLOAT_EQ(puzzle->Emission(), PuzzleOneLine::InactiveEmission);
    EXPECT_FLOAT_EQ(puzzle->startPoint.squareImage->color.a, 0);
    puzzle->SetInactiveState(false, false, 0);
    harness.RunFrames(1);
    EXPECT_FLOAT_EQ(puzzle->Emission(), PuzzleOneLine::ActiveEmission);
    EXPECT_FLOAT_EQ(puzzle->startPoint.squareImage->color.a, 1);
}

} // namespace
