/*
 * Drives the line-linking puzzle by calling its pointer and gamepad handlers directly, then checks
 * the grid, the drawn pieces and the completion callback. Draw turns a list of cells into the
 * begin, drag and end events of one stroke, and the harness then runs time forward so delayed
 * resets and completion can happen. The grid holds a colour number per cell, row by row, with 0
 * for an empty one. A second instance stays untouched until the last test restores a saved grid
 * into it.
 */
#include "game/puzzles/PuzzleLines.h"
#include "game/foundation/SaveDataJson.h"
#include "game/puzzles/PuzzleManager.h"
#include "game/ui/GamepadUIController.h"
#include "tests/game/puzzles/GridPuzzleFixture.h"

#include <algorithm>

namespace {

// Lines3: colour 1 links cells 0 and 6, colour 2 links 2 and 7 (anchors in that order).
class PuzzleLinesTest : public GridPuzzleTest {
protected:
    void SetUp() override {
        // Both instances come from the same prefab, so a grid solved in one fits the other. The
        // overlay prefab is loaded as well because the gamepad test needs
        // GamepadUIController::Instance().
        Load(Instance("lines", "Lines3") + "," + Instance("restored", "Lines3") +
             R"(, {"id": "pad", "prefab": "prefabs/ui/GamepadOverlay.json"})");
        puzzle = Find<PuzzleLines>("lines");
        ASSERT_NE(puzzle, nullptr);
        // Counts completions of the "lines" instance alone; the restored one has no callback here.
        puzzle->afterCompletionAction.Add([this] { ++completions; });
        // The view is open.
        puzzle->isActive = true;
    }

    engine::GameObject* Label(int anchor) {
        return puzzle->anchorPoints[static_cast<size_t>(anchor)].buttonText.Get();
    }

    // from and to are anchor indexes, while cells holds grid cells. Draw(0, {3}, 1) therefore
    // starts at cell 0, passes cell 3 and ends on anchor 1, which is cell 6.
    void Draw(int from, std::vector<int> cells, int to) {
        auto begin = Over(Label(from));
        puzzle->OnBeginDrag(begin);
        for (int cell : cells) {
            auto over = Over(Label(from), CellHit(puzzle, cell));
            puzzle->OnDrag(over);
        }
        auto end = Over(Label(from), Label(to));
        // The target label gets a drag before the end event, so the stroke reaches the partner
        // anchor before it is released.
        puzzle->OnDrag(end);
        puzzle->OnEndDrag(end);
    }

    // Pieces whose line object stands on the canvas.
    int LineObjects() const {
        int count = 0;
        for (const auto& piece : puzzle->Pieces().All())
            if (piece.line && piece.line->transform()->parent() == puzzle->myCanvas->transform()) ++count;
        return count;
    }

    PuzzleLines* puzzle = nullptr;
    int completions = 0;
};

TEST_F(PuzzleLinesTest, DraggingEveryPairSolvesAndCompletesAfterTheFlash) {
    Draw(0, {3}, 1);
    // This stroke runs 2, 1, 4, 5, 8, 7 and the first ran 0, 3, 6, so together they cover all nine
    // cells.
    Draw(2, {1, 4, 5, 8}, 3);
    harness.RunFrames(1);
    EXPECT_TRUE(puzzle->IsCompleted());
    // A path has one line object fewer than it has cells: 2 for the three cells of colour 1 and 5
    // for the six of colour 2.
    EXPECT_EQ(LineObjects(), 7);
    EXPECT_EQ(puzzle->gridMatrix, puzzle->gridMatrixCompleted);
    EXPECT_FALSE(puzzle->exitButton->interactable);
    // The two waits bracket the delay: nothing after 1.5 s, exactly one call by 2.1 s.
    harness.RunSeconds(1.5);
    EXPECT_EQ(completions, 0);
    harness.RunSeconds(0.6);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(puzzle->IsPerfect());
}

TEST_F(PuzzleLinesTest, AFailedCheckResetsAfterASecondAndCostsThePerfectSolve) {
    Draw(0, {3}, 1);
    // Going 2, 5, 8, 7 links the pair but leaves cells 1 and 4 empty, so linking every pair is not
    // enough to solve the grid.
    Draw(2, {5, 8}, 3);
    EXPECT_FALSE(puzzle->IsCompleted());
    harness.RunSeconds(0.5);
    EXPECT_EQ(puzzle->gridMatrix[5], 2);
    harness.RunSeconds(0.6);
    // Only the anchors keep their colours: 1 on cells 0 and 6, 2 on cells 2 and 7.
    EXPECT_EQ(puzzle->gridMatrix, (std::vector<int>{1, 0, 2, 0, 0, 0, 1, 2, 0}));
    EXPECT_FALSE(puzzle->IsPerfect());
    harness.RunFrames(2);
    EXPECT_EQ(LineObjects(), 0);
}

TEST_F(PuzzleLinesTest, HelpDuringThePendingResetKeepsTheSolvedGrid) {
    Draw(0, {3}, 1);
    Draw(2, {5, 8}, 3);
    harness.RunSeconds(0.3);
    // Help arrives 0.3 s into the one-second wait. The 2.5 s that follow run past the moment of
    // the reset, which would wipe the solved grid if it still fired.
    puzzle->OnHelpGranted(true);
    harness.RunSeconds(2.5);
    EXPECT_TRUE(puzzle->IsCompleted());
    EXPECT_EQ(puzzle->gridMatrix, puzzle->gridMatrixCompleted);
    EXPECT_EQ(completions, 1);
    // Solved by help is not a perfect solve.
    EXPECT_FALSE(puzzle->IsPerfect());
}

TEST_F(PuzzleLinesTest, TheGamepadStepsFromTheSelectedAnchorAndLinks) {
    GamepadUIController* pad = GamepadUIController::Instance();
    ASSERT_NE(pad, nullptr);
    puzzle->HandleInputChanged(InputTypes::Gamepad);
    ASSERT_TRUE(pad->AvailableDirections());
    EXPECT_EQ(*pad->AvailableDirections(), (std::vector<Direction>{Direction::right, Direction::down}));
    puzzle->HandleDownPressed();
    // From cell 3, right is the empty cell 4, up goes back to cell 0 and down is the partner on
    // cell 6. Left is off the grid.
    EXPECT_EQ(*pad->AvailableDirections(),
              (std::vector<Direction>{Direction::right, Direction::up, Direction::down}));
    puzzle->HandleDownPressed();
    EXPECT_FALSE(puzzle->anchorPoints[0].isActive);
    // The next open colour is selected: anchor 2 on cell 2.
    EXPECT_EQ(*pad->AvailableDirections(), (std::vector<Direction>{Direction::left, Direction::down}));
}

TEST_F(PuzzleLinesTest, PressingALinkedCellOpensThePairAgain) {
    Draw(0, {3}, 1);
    // Cell 3 lies in the middle of the finished line, so pressing it takes the link apart, and
    // that alone costs the perfect solve.
    puzzle->OnCellDown(CellObject(puzzle, 3));
    EXPECT_TRUE(puzzle->anchorPoints[0].isActive);
    EXPECT_EQ(puzzle->gridMatrix[3], 0);
    EXPECT_FALSE(puzzle->IsPerfect());
}

TEST_F(PuzzleLinesTest, ASolvedGridSurvivesTheSavedFormAndRestoresAnotherPuzzle) {
    Draw(0, {3}, 1);
    Draw(2, {1, 4, 5, 8}, 3);
    // Through the stored record's text, as a tower tier slot.
    auto level = std::make_shared<LevelProgress>("level1", true);
    // Only the first of the four slots is filled, and the others stay empty.
    level->tierPuzzles = std::map<std::string, LevelProgress::TierSlots>{
        {"p1t1", {PuzzleProgress{puzzle->GetGridMatrix()}, std::nullopt, std::nullopt, std::nullopt}}};
    SaveData record;
    record.levelsProgress = std::vector<std::shared_ptr<LevelProgress>>{level};
    const auto read = ReadSaveDataJson(WriteSaveDataJson(record), SaveData{});
    ASSERT_TRUE(read.data && read.data->levelsProgress && read.data->levelsProgress->size() == 1);
    const auto& slots = read.data->levelsProgress->front()->tierPuzzles->at("p1t1");
    ASSERT_TRUE(slots[0] && slots[0]->matrix);
    const PuzzleProgress saved = *slots[0];

    PuzzleLines* restored = Find<PuzzleLines>("restored");
    ASSERT_NE(restored, nullptr);
    PuzzleManager::SetPuzzleCompleted(restored, *saved.matrix);
    harness.RunFrames(1);
    EXPECT_TRUE(restored->IsCompleted());
    EXPECT_EQ(restored->gridMatrix, *saved.matrix);
    EXPECT_TRUE(std::none_of(restored->anchorPoints.begin(), restored->anchorPoints.end(),
                             [](const AnchorPoint& a) { return a.isActive; }));
    // One piece for each of the nine cells, so the restore rebuilds the drawing as well as the
    // numbers.
    EXPECT_EQ(restored->Pieces().All().size(), 9u);
    // Touches on a restored puzzle change nothing.
    restored->isActive = true;
    // The view is opened by hand first, so the ignored touch is due to the completed state and not
    // to a closed view.
    restored->OnCellDown(CellObject(restored, 4));
    EXPECT_EQ(restored->gridMatrix, *saved.matrix);
    EXPECT_TRUE(restored->IsPerfect());
}

} // namespace
