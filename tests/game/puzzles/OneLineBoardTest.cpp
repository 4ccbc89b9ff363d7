/*
 * Plays a single line that starts on one cell and must cover every free cell of a 3 by 3 board.
 * Pointer strokes and gamepad steps change the same path and grid, and covering the last free cell
 * solves the board either way. They differ in giving up: releasing a drag early fails and empties
 * the line, while the gamepad takes steps back or drops the line without a result.
 */
#include <gtest/gtest.h>

#include "game/puzzles/OneLineBoard.h"

namespace {

using Outcome = OneLineBoard::Outcome;

// 0 1 2 / 3 4 5 / 6 7 8, start on 0 in colour 2, cell 4 blocked: the line runs round the ring.
OneLineBoard Ring() {
    // The second list numbers the cells in drawing order: 1 on cell 1, 2 on cell 2, 3 on cell 5,
    // up to 7 on cell 3. The start and the blocked cell both hold 0.
    return OneLineBoard(3, {2, 0, 0, 0, -1, 0, 0, 0, 0}, {0, 1, 2, 7, 0, 3, 6, 5, 4}, 0, 2);
}
const std::vector<int> kRing = {1, 2, 5, 8, 7, 6, 3};

struct Recorder {
    std::vector<Outcome> tested;
    int created = 0, destroyed = 0;
    void Attach(OneLineBoard& board) {
        board.events.tested = [this](Outcome o) { tested.push_back(o); };
        board.events.pieceCreated = [this](const OneLineBoard::Piece&) { ++created; };
        board.events.pieceDestroyed = [this](int) { ++destroyed; };
    }
};

TEST(OneLineBoardTest, CoveringTheLastFreeCellSolvesMidDrag) {
    OneLineBoard board = Ring();
    Recorder rec;
    rec.Attach(board);
    ASSERT_TRUE(board.BeginDrag(true));
    for (int cell : kRing)
        board.Drag(cell, false);
    EXPECT_EQ(rec.tested, std::vector<Outcome>{Outcome::Solved});
    EXPECT_TRUE(board.IsCompleted());
    EXPECT_FALSE(board.IsConnecting());
    // The solve has already ended the stroke, so this release must not raise a second result.
    board.EndDrag();
    EXPECT_EQ(rec.tested.size(), 1u);
    EXPECT_EQ(board.Grid()[4], -1);
}

TEST(OneLineBoardTest, ReleasingEarlyFailsAndTheNextDragCanBeginAtOnce) {
    OneLineBoard board = Ring();
    Recorder rec;
    rec.Attach(board);
    ASSERT_TRUE(board.BeginDrag(true));
    // Stops one short of the full ring, so cell 3 stays free.
    for (size_t i = 0; i + 1 < kRing.size(); ++i)
        board.Drag(kRing[i], false);
    board.EndDrag();
    EXPECT_EQ(rec.tested, std::vector<Outcome>{Outcome::Failed});
    EXPECT_TRUE(board.ActivePath().empty());
    EXPECT_EQ(rec.destroyed, rec.created);
    EXPECT_EQ(board.Grid(), (std::vector<int>{2, 0, 0, 0, -1, 0, 0, 0, 0}));
    // The failed line is cleared at once, so no reset is needed before drawing again; a LinesBoard
    // keeps touches blocked after a failure.
    EXPECT_FALSE(board.BlockTouches());
    EXPECT_TRUE(board.BeginDrag(true));
}

TEST(OneLineBoardTest, DragRulesBacktrackStartLabelBlockersAndGaps) {
    OneLineBoard board = Ring();
    // A drag that starts anywhere but on the start label draws nothing.
    EXPECT_FALSE(board.BeginDrag(false));
    ASSERT_TRUE(board.BeginDrag(true));
    board.Drag(1, false);
    board.Drag(2, false);
    board.Drag(1, false); // back over the previous cell
    EXPECT_EQ(board.ActivePath().size(), 1u);
    EXPECT_EQ(board.Grid()[2], 0);
    board.Drag(4, false); // blocked
    board.Drag(5, false); // not next to 1
    EXPECT_EQ(board.ActivePath().size(), 1u);
    board.Drag(std::nullopt, true); // back onto the start label
    EXPECT_TRUE(board.ActivePath().empty());
    EXPECT_EQ(board.Grid()[1], 0);
    EXPECT_EQ(board.Grid()[0], 2);
}

TEST(OneLineBoardTest, GamepadNeverFails) {
    OneLineBoard board = Ring();
    Recorder rec;
    rec.Attach(board);
    board.InputChanged(true);
    EXPECT_EQ(board.Selection().kind, GridSelection::Kind::Anchor);
    EXPECT_EQ(board.Selection().directions, (std::vector<Direction>{Direction::right, Direction::down}));
    board.AdvancePath(Direction::right);
    board.AdvancePath(Direction::right);
    board.AdvancePath(Direction::left); // back
    EXPECT_EQ(board.ActivePath().size(), 1u);
    board.AdvancePath(Direction::left); // onto the start cell: the line goes
    EXPECT_TRUE(board.ActivePath().empty());
    EXPECT_EQ(board.Selection().kind, GridSelection::Kind::Anchor);
    board.AdvancePath(Direction::down);
    board.Cross();
    EXPECT_TRUE(board.ActivePath().empty());
    board.AdvancePath(Direction::down);
    board.Cancel();
    EXPECT_TRUE(board.ActivePath().empty());
    EXPECT_FALSE(board.IsConnecting());
    // Three lines were given up, by stepping back, by Cross and by Cancel, and none counts as a
    // try.
    EXPECT_TRUE(rec.tested.empty());

    // The steps visit 1, 2, 5, 8, 7, 6 and 3, the same ring as the drag.
    for (Direction d : {Direction::right, Direction::right, Direction::down, Direction::down, Direction::left,
                        Direction::left, Direction::up})
        board.AdvancePath(d);
    EXPECT_EQ(rec.tested, std::vector<Outcome>{Outcome::Solved});
}

TEST(OneLineBoardTest, RestoreDrawsTheStoredSolutionInOrder) {
    OneLineBoard board = Ring();
    EXPECT_TRUE(board.SetCompleted());
    std::vector<int> cells;
    for (const auto& piece : board.ActivePath())
        cells.push_back(piece.gridPosition);
    EXPECT_EQ(cells, kRing);
    EXPECT_EQ(board.ActivePath().front().originDirection, Direction::none);
    // The second piece lies on cell 2 and came from cell 1 on its left; the first has no origin
    // although the line starts on 0.
    EXPECT_EQ(board.ActivePath()[1].originDirection, Direction::left);
    EXPECT_TRUE(board.IsCompleted());
    EXPECT_FALSE(board.BeginDrag(true));
}

TEST(OneLineBoardTest, RestoreWithABrokenNumberingEndsInsteadOfSearchingForever) {
    // Cell 3 holds 5 instead of 7, so 5 stands on cells 3 and 7 and the order breaks off after 6.
    // The board still counts as completed, and the false result shows that the stored line was
    // incomplete.
    OneLineBoard board(3, {2, 0, 0, 0, -1, 0, 0, 0, 0}, {0, 1, 2, 5, 0, 3, 6, 5, 4}, 0, 2);
    EXPECT_FALSE(board.SetCompleted());
    EXPECT_TRUE(board.IsCompleted());
    // 1 to 6 are drawn (5 twice over is taken once); 7 is missing and ends the line.
    EXPECT_EQ(board.ActivePath().size(), 6u);
}

} // namespace
