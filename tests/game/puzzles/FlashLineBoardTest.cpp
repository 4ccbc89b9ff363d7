/*
 * Plays strokes on a FlashLineBoard and checks the outcomes, colours and clears it reports through
 * its events. The board holds groups of lines, and the player has to redraw them cell by cell in
 * order; a finished line reports LineDone, the last one Solved, and a wrong cell or an early
 * release Failed. A failure blocks input until the path is cleared and touches are allowed again.
 * Touch and gamepad input are both driven here, without any scene or component.
 */
#include <gtest/gtest.h>

#include "game/puzzles/FlashLineBoard.h"

namespace {

using Outcome = FlashLineBoard::Outcome;

// Both durations are fixed because no test here looks at timing; only the colour and the cells
// vary.
FlashSegment Line(int color, std::vector<int> cells) {
    FlashSegment line;
    line.LineColorIndex = color;
    line.Duration = 2;
    line.TileLifeDuration = 0.6f;
    line.Sequence = std::move(cells);
    return line;
}

// A 4-wide grid; two lines in one group and a third in a second group.
FlashLineBoard Board() {
    FlashSequence first;
    // Cells count row by row, so on this grid 12 is column 0 of row 3, 8 lies right above it and 9
    // is to the right of 8.
    first.Segments = {Line(1, {0, 1, 2, 3}), Line(2, {12, 8, 9})};
    FlashSequence second;
    second.Segments = {Line(3, {15})};
    return FlashLineBoard(4, std::vector<int>(16, 0), {first, second});
}

// The callbacks capture this, so a recorder must stay alive and in place for as long as the
// attached board can fire events.
struct Recorder {
    std::vector<Outcome> tested;
    std::vector<int> colors;
    int clears = 0;
    void Attach(FlashLineBoard& board) {
        board.events.tested = [this](Outcome o) { tested.push_back(o); };
        board.events.pieceCreated = [this](const FlashLineBoard::Piece& p) { colors.push_back(p.index); };
        board.events.pathCleared = [this] { ++clears; };
    }
};

// Presses the first cell and drags through the others, but never releases; a test that needs the
// release calls EndTouch itself. The list must not be empty, since front() is read straight away.
void Stroke(FlashLineBoard& board, std::vector<int> cells) {
    board.PressCell(cells.front());
    for (size_t i = 1; i < cells.size(); ++i)
        board.DragTo(cells[i]);
}

TEST(FlashLineBoardTest, RedrawingEveryLineInOrderSolves) {
    FlashLineBoard board = Board();
    Recorder rec;
    rec.Attach(board);
    Stroke(board, {0, 1, 2, 3});
    // Comparing the whole list also proves that the three cells before the last one reported
    // nothing.
    EXPECT_EQ(rec.tested, std::vector<Outcome>{Outcome::LineDone});
    EXPECT_FALSE(board.IsConnecting());
    EXPECT_EQ(board.LinesDrawn(), 1);
    board.EndTouch(); // the release after a finished line does nothing
    EXPECT_EQ(rec.tested.size(), 1u);
    Stroke(board, {12, 8, 9});
    // A line of one cell is finished by the press alone, without a drag.
    Stroke(board, {15});
    EXPECT_EQ(rec.tested, (std::vector<Outcome>{Outcome::LineDone, Outcome::LineDone, Outcome::Solved}));
    EXPECT_TRUE(board.IsCompleted());
    // Each line is drawn in its own colour, the second group's too.
    EXPECT_EQ(rec.colors, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 3}));
}

// The strokes are played in order, and release adds an EndTouch after the last one.
struct FailCase {
    const char* name;
    std::vector<std::vector<int>> strokes;
    bool release;
};

TEST(FlashLineBoardTest, WrongCellsEarlyReleasesAndOverlongPathsFail) {
    const FailCase cases[] = {
        {"wrong first cell of the second stroke", {{0, 1, 2, 3}, {8}}, false},
        {"wrong cell inside a line", {{0, 1, 5}}, false},
        {"release after two of four cells", {{0, 1}}, true},
        {"tap on a single cell of a longer line", {{0}}, true},
        {"moving back onto a drawn cell", {{0, 1, 0}}, false},
    };
    for (const FailCase& c : cases) {
        FlashLineBoard board = Board();
        Recorder rec;
        rec.Attach(board);
        for (const auto& stroke : c.strokes)
            Stroke(board, stroke);
        if (c.release) board.EndTouch();
        ASSERT_FALSE(rec.tested.empty()) << c.name;
        // Only the last outcome counts, because the first case completes a line and records
        // LineDone before it fails.
        EXPECT_EQ(rec.tested.back(), Outcome::Failed) << c.name;
        EXPECT_TRUE(board.BlockTouches()) << c.name;
        EXPECT_FALSE(board.IsConnecting()) << c.name;
        // Blocked: nothing more is drawn until the component lets input back.
        const size_t drawn = board.DrawnPath().size();
        board.PressCell(0);
        EXPECT_EQ(board.DrawnPath().size(), drawn) << c.name;
    }
    // With a single line in the data, its last cell reports Solved directly and no LineDone comes
    // before it.
    FlashSegment only = Line(1, {0, 1});
    FlashSequence group;
    group.Segments = {only};
    FlashLineBoard board(3, std::vector<int>(9, 0), {group});
    Recorder rec;
    rec.Attach(board);
    board.PressCell(0);
    board.DragTo(1);
    ASSERT_EQ(rec.tested, std::vector<Outcome>{Outcome::Solved});
}

TEST(FlashLineBoardTest, AFailedAttemptStartsAgainFromTheFirstLine) {
    FlashLineBoard board = Board();
    Recorder rec;
    rec.Attach(board);
    Stroke(board, {0, 1, 2, 3});
    // 12 is the right start of the second line, but 8 has to follow, so 13 fails the attempt.
    Stroke(board, {12, 13});
    ASSERT_EQ(rec.tested.back(), Outcome::Failed);
    board.ClearPath();
    board.SetBlockTouches(false);
    // Colour 1 belongs to the first line, so progress went back to the start and not to the second
    // line that failed.
    EXPECT_EQ(board.DrawingColor(), 1);
    Stroke(board, {0, 1, 2, 3});
    EXPECT_EQ(rec.tested.back(), Outcome::LineDone);
}

TEST(FlashLineBoardTest, GamepadMovesTheSelectionAndDrawsAfterCross) {
    FlashSequence group;
    group.Segments = {Line(1, {4, 5, 8})};
    FlashLineBoard board(3, {0, 0, 0, 0, 0, 0, -1, 0, 0}, {group});
    Recorder rec;
    rec.Attach(board);
    // Cell 3 is column 0 of row 1 on this 3-wide grid; cell 6 below it holds -1, a wall.
    board.InputChanged(true, 3);
    EXPECT_EQ(board.Selection().kind, GridSelection::Kind::Cell);
    // The wall below is no direction.
    EXPECT_EQ(board.Selection().directions, (std::vector<Direction>{Direction::right, Direction::up}));
    // Before Cross a move only shifts the selection, here from cell 3 to 4, and draws nothing.
    board.Move(Direction::right);
    EXPECT_TRUE(board.DrawnPath().empty());
    board.Cross();
    EXPECT_EQ(board.Selection().kind, GridSelection::Kind::Piece);
    board.Move(Direction::right);
    // Dropping a stroke clears it without an outcome, unlike EndTouch on an unfinished line, which
    // reports Failed.
    board.DropStroke();
    EXPECT_TRUE(board.DrawnPath().empty());
    EXPECT_EQ(rec.clears, 1);
    EXPECT_TRUE(rec.tested.empty());
    // Puts the selection back on cell 4, where the line starts; right and down then lead through 5
    // to 8.
    board.SelectGridPoint(4, false);
    board.Cross();
    board.Move(Direction::right);
    board.Move(Direction::down);
    EXPECT_EQ(rec.tested, std::vector<Outcome>{Outcome::Solved});
}

} // namespace
