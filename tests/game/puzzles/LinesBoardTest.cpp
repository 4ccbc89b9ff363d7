/*
 * Plays whole strokes on 3 by 3 boards and checks the grid, the paths and the events that come
 * out. A stroke runs from BeginDrag on an anchor through Drag over cells to the partner's label or
 * to EndDrag; the gamepad tests reach the same state through AdvancePath and the selection.
 * Anchors are named by their position in the list given to the constructor, not by their cell. The
 * board judges the result once every pair is linked or every cell is filled, and then blocks
 * touches.
 */
#include <gtest/gtest.h>

#include "game/puzzles/LinesBoard.h"

#include <algorithm>

namespace {

using Outcome = LinesBoard::Outcome;

// 0 1 2 / 3 4 5 / 6 7 8. Colour 1 links 0 and 6 down the left column; colour 2 links 2 and 7 through
// the rest: 2 1 4 5 8 7.
LinesBoard TwoPairs() {
    // The lists are the start grid, the solved grid and the anchors as colour and cell, so anchors
    // 0 and 1 stand on cells 0 and 6, anchors 2 and 3 on cells 2 and 7.
    return LinesBoard(3, {1, 0, 2, 0, 0, 0, 1, 2, 0}, {1, 2, 2, 1, 2, 2, 1, 2, 2},
                      {{1, 0}, {1, 6}, {2, 2}, {2, 7}});
}

// Colour 2's anchors stand side by side on 6 and 7; colour 1 links 0 and 8 through the rest.
LinesBoard AdjacentPair() {
    return LinesBoard(3, {1, 0, 0, 0, 0, 0, 2, 2, 1}, {1, 1, 1, 1, 1, 1, 2, 2, 1},
                      {{1, 0}, {1, 8}, {2, 6}, {2, 7}});
}

// Keeps events in the order they came. The handlers hold this recorder and the board by address,
// so both must stay in place while the board can still raise events.
struct Recorder {
    std::vector<int> created, destroyed, linked, unlinked;
    std::vector<Outcome> tested;
    int resets = 0;

    void Attach(LinesBoard& board) {
        board.events.pieceCreated = [this](const LinesBoard::Piece& p) { created.push_back(p.gridPosition); };
        board.events.pieceDestroyed = [this](int id) { destroyed.push_back(id); };
        // The event names anchors by position; the lookup turns the start anchor into its colour,
        // so tests can compare colours.
        board.events.linked = [this, &board](int start, int, const std::vector<int>&) {
            linked.push_back(board.Anchors()[static_cast<size_t>(start)].index);
        };
        board.events.unlinked = [this](int color) { unlinked.push_back(color); };
        board.events.tested = [this](Outcome o) { tested.push_back(o); };
        board.events.resetted = [this] { ++resets; };
    }
};

// Draws from an anchor's label through cells and onto the partner's label.
void DrawPair(LinesBoard& board, int fromAnchor, std::vector<int> cells, int toAnchor) {
    ASSERT_TRUE(board.BeginDrag(fromAnchor));
    for (int cell : cells)
        board.Drag(cell, std::nullopt);
    // Reaching the partner's label links the pair at once, so no EndDrag is needed.
    board.Drag(std::nullopt, toAnchor);
}

TEST(LinesBoardTest, LinkingEveryPairOverEveryCellSolves) {
    LinesBoard board = TwoPairs();
    Recorder rec;
    rec.Attach(board);
    DrawPair(board, 0, {3}, 1);
    EXPECT_EQ(rec.linked, std::vector<int>{1});
    // Cells 1, 4, 5 and 8 are still empty and colour 2 is open, so nothing is judged yet.
    EXPECT_TRUE(rec.tested.empty());
    DrawPair(board, 2, {1, 4, 5, 8}, 3);
    EXPECT_EQ(rec.linked, (std::vector<int>{1, 2}));
    EXPECT_EQ(rec.tested, std::vector<Outcome>{Outcome::Solved});
    EXPECT_TRUE(board.IsCompleted());
    EXPECT_TRUE(board.BlockTouches());
    EXPECT_EQ(board.Grid(), board.Solution());
    EXPECT_EQ(board.GetLinkedLines(), 2);
    // Each linked pair's anchors hold the same path, whose last piece lies on the partner.
    EXPECT_EQ(board.Anchors()[2].completePath, board.Anchors()[3].completePath);
    // Four drawn cells and the piece on cell 7 make five; the start anchor has no piece.
    EXPECT_EQ(board.Anchors()[2].completePath.size(), 5u);
    EXPECT_FALSE(board.BeginDrag(0));
}

TEST(LinesBoardTest, DraggingBackRemovesTheNewestPiece) {
    LinesBoard board = TwoPairs();
    ASSERT_TRUE(board.BeginDrag(2));
    board.Drag(1, std::nullopt);
    board.Drag(4, std::nullopt);
    board.Drag(1, std::nullopt);
    EXPECT_EQ(board.ActivePath().size(), 1u);
    EXPECT_EQ(board.Grid()[4], 0);
    // Back onto the start label with one piece left.
    board.Drag(std::nullopt, 2);
    EXPECT_TRUE(board.ActivePath().empty());
    EXPECT_EQ(board.Grid()[1], 0);
    // The stroke itself goes on, so another way can be drawn without pressing again.
    EXPECT_TRUE(board.IsConnecting());
}

TEST(LinesBoardTest, OtherLinesAndCellsOutOfReachAreNotDrawnOn) {
    LinesBoard board = TwoPairs();
    DrawPair(board, 0, {3}, 1);
    ASSERT_TRUE(board.BeginDrag(2));
    board.Drag(1, std::nullopt);
    // The partner's label counts only when the path has reached it.
    board.Drag(std::nullopt, 3);
    // Cell 7 is not next to cell 1, so the label is ignored and the pair stays open.
    EXPECT_TRUE(board.Anchors()[3].isActive);
    board.Drag(4, std::nullopt);
    board.Drag(3, std::nullopt); // colour 1's line
    board.Drag(8, std::nullopt); // not next to 4
    EXPECT_EQ(board.ActivePath().size(), 2u);
    EXPECT_EQ(board.Grid()[3], 1);
    EXPECT_EQ(board.Grid()[8], 0);
}

TEST(LinesBoardTest, ReleasingNextToThePartnerLinksAndElsewhereDropsThePath) {
    LinesBoard board = TwoPairs();
    Recorder rec;
    rec.Attach(board);
    ASSERT_TRUE(board.BeginDrag(0));
    board.Drag(3, std::nullopt);
    // Cell 3 touches the partner on 6, so the release adds the last step itself.
    board.EndDrag();
    EXPECT_EQ(rec.linked, std::vector<int>{1});

    ASSERT_TRUE(board.BeginDrag(2));
    board.Drag(1, std::nullopt);
    // Cell 1 does not touch 7. The drawn cell is emptied but the anchor's own cell keeps its
    // colour, and as the pair was not linked there is no unlinked event.
    board.EndDrag();
    EXPECT_FALSE(board.IsConnecting());
    EXPECT_TRUE(board.ActivePath().empty());
    EXPECT_EQ(board.Grid()[1], 0);
    EXPECT_EQ(board.Grid()[2], 2);
    EXPECT_TRUE(rec.unlinked.empty());
    EXPECT_TRUE(rec.tested.empty());
}

TEST(LinesBoardTest, LinkingWithACellLeftOrAPairOpenFails) {
    {
        LinesBoard board = TwoPairs();
        Recorder rec;
        rec.Attach(board);
        DrawPair(board, 0, {3}, 1);
        DrawPair(board, 2, {5, 8}, 3); // 1 and 4 stay empty
        EXPECT_EQ(rec.tested, std::vector<Outcome>{Outcome::Failed});
        EXPECT_FALSE(board.IsCompleted());
        EXPECT_TRUE(board.BlockTouches());
        // Failing sets the count back to 0 though both pairs were linked.
        EXPECT_EQ(board.GetLinkedLines(), 0);
    }
    {
        // Covering every cell while the adjacent pair is still open fails as well.
        LinesBoard board = AdjacentPair();
        Recorder rec;
        rec.Attach(board);
        // The line fills 0, 3, 4, 1, 2, 5 and 8, and the anchors of colour 2 hold 6 and 7, so no
        // cell is empty although that pair was not drawn.
        DrawPair(board, 0, {3, 4, 1, 2, 5}, 1);
        EXPECT_EQ(rec.tested, std::vector<Outcome>{Outcome::Failed});
    }
}

TEST(LinesBoardTest, AnchorsSideBySideLinkFromAnEmptyPath) {
    LinesBoard board = AdjacentPair();
    Recorder rec;
    rec.Attach(board);
    ASSERT_TRUE(board.BeginDrag(2));
    board.Drag(std::nullopt, 3);
    EXPECT_EQ(rec.linked, std::vector<int>{2});
    // The only piece is the one on the partner's cell.
    EXPECT_EQ(rec.created, std::vector<int>{7});
    DrawPair(board, 0, {3, 4, 1, 2, 5}, 1);
    EXPECT_EQ(rec.tested, std::vector<Outcome>{Outcome::Solved});
}

TEST(LinesBoardTest, ResetEmptiesTheBoardAndStartsTheSoundsAgain) {
    LinesBoard board = TwoPairs();
    Recorder rec;
    rec.Attach(board);
    DrawPair(board, 0, {3}, 1);
    EXPECT_EQ(board.TakeLineSoundIndex(2), 0);
    DrawPair(board, 2, {5, 8}, 3);
    EXPECT_EQ(board.TakeLineSoundIndex(2), 1);
    // The index wraps after 2 and gives 0, 1, 0. The next take would be 1, so the 0 after Reset
    // shows that the count began again.
    EXPECT_EQ(board.TakeLineSoundIndex(2), 0);
    board.Reset();
    EXPECT_EQ(board.Grid(), (std::vector<int>{1, 0, 2, 0, 0, 0, 1, 2, 0}));
    EXPECT_TRUE(std::all_of(board.Anchors().begin(), board.Anchors().end(),
                            [](const auto& a) { return a.isActive && a.completePath.empty(); }));
    EXPECT_TRUE(board.CompletedPath().empty());
    // Two pieces for colour 1 and three for colour 2 were made. Reset must report all five as
    // destroyed, or a listener that tracks pieces by id would keep some that are gone.
    EXPECT_EQ(rec.destroyed.size(), rec.created.size());
    EXPECT_FALSE(board.BlockTouches());
    EXPECT_EQ(rec.resets, 1);
    EXPECT_EQ(board.TakeLineSoundIndex(2), 0);
    // The first open anchor is selected for the gamepad.
    EXPECT_EQ(board.SelectedAnchor(), 0);
}

// The cell and the anchor's button lead to the same result: the line's cell is emptied, and both
// anchors open again but keep their colour in the grid.
TEST(LinesBoardTest, PressingALinkedLineOpensThePairAgain) {
    for (bool byButton : {false, true}) {
        LinesBoard board = TwoPairs();
        Recorder rec;
        rec.Attach(board);
        DrawPair(board, 0, {3}, 1);
        if (byButton)
            board.PressAnchorButton(1);
        else
            board.PressCell(3);
        EXPECT_EQ(rec.unlinked, std::vector<int>{1}) << byButton;
        EXPECT_TRUE(board.Anchors()[0].isActive);
        EXPECT_TRUE(board.Anchors()[1].isActive);
        EXPECT_EQ(board.Grid()[3], 0);
        EXPECT_EQ(board.Grid()[0], 1);
        EXPECT_EQ(board.Grid()[6], 1);
        EXPECT_EQ(board.GetLinkedLines(), 0);
        // An open pair's anchor cell does nothing.
        board.PressCell(0);
        EXPECT_EQ(rec.unlinked.size(), 1u);
    }
}

TEST(LinesBoardTest, WallsStayWallsThroughDrawingResetAndRestore) {
    // Cell 4 is a wall; the one pair runs round it from 0 the long way to 3.
    LinesBoard board(3, {1, 0, 0, 1, -1, 0, 0, 0, 0}, {1, 1, 1, 1, -1, 1, 1, 1, 1}, {{1, 0}, {1, 3}});
    ASSERT_TRUE(board.BeginDrag(0));
    board.Drag(1, std::nullopt);
    // Cell 4 lies next to 1, so only the wall value keeps the line out.
    board.Drag(4, std::nullopt);
    EXPECT_EQ(board.Grid()[4], -1);
    EXPECT_EQ(board.ActivePath().size(), 1u);
    board.EndDrag();
    board.Reset();
    EXPECT_EQ(board.Grid()[4], -1);
    board.SetCompleted(board.Solution());
    EXPECT_EQ(board.Grid()[4], -1);
    EXPECT_EQ(board.CompletedPath().size(), 8u);
}

TEST(LinesBoardTest, RestoreDrawsEveryCellAndBlocksTouches) {
    LinesBoard board = TwoPairs();
    Recorder rec;
    rec.Attach(board);
    EXPECT_TRUE(board.SetCompleted({1, 2, 2, 1, 2, 2, 1, 2, 2}));
    // One piece per cell, anchors included. They carry no origin direction, as the stored grid
    // holds colours but no drawing order.
    EXPECT_EQ(rec.created.size(), 9u);
    EXPECT_TRUE(std::all_of(board.CompletedPath().begin(), board.CompletedPath().end(),
                            [](const auto& p) { return p.originDirection == Direction::none; }));
    EXPECT_TRUE(std::none_of(board.Anchors().begin(), board.Anchors().end(),
                             [](const auto& a) { return a.isActive; }));
    board.PressCell(4);
    EXPECT_TRUE(rec.unlinked.empty());
    EXPECT_FALSE(board.BeginDrag(0));
    // A completed board keeps its solution through Reset, so a restored puzzle is not emptied.
    board.Reset();
    EXPECT_EQ(board.Grid(), board.Solution());

    // A saved grid of another size falls back to the stored solution.
    LinesBoard other = TwoPairs();
    EXPECT_FALSE(other.SetCompleted({1, 2, 2}));
    EXPECT_EQ(other.Grid(), other.Solution());
    EXPECT_TRUE(other.IsCompleted());
}

TEST(LinesBoardTest, HelpDrawsTheSolutionWithoutAResetEvent) {
    LinesBoard board = TwoPairs();
    Recorder rec;
    rec.Attach(board);
    DrawPair(board, 0, {3}, 1);
    board.CompleteWithHelp();
    EXPECT_TRUE(board.IsCompleted());
    EXPECT_EQ(board.Grid(), board.Solution());
    EXPECT_EQ(rec.resets, 0);
    // One piece per cell, as after a restore; the two pieces of the line drawn before are not
    // counted on top.
    EXPECT_EQ(board.CompletedPath().size(), 9u);
}

TEST(LinesBoardTest, GamepadSelectsStepsBacktracksAndLinks) {
    LinesBoard board = TwoPairs();
    Recorder rec;
    rec.Attach(board);
    board.InputChanged(true);
    ASSERT_EQ(board.Selection().kind, GridSelection::Kind::Anchor);
    EXPECT_EQ(board.Selection().anchor, 0);
    // Cell 0 is the top left corner, which leaves right to 1 and down to 3.
    EXPECT_EQ(board.Selection().directions, (std::vector<Direction>{Direction::right, Direction::down}));

    board.AdvancePath(Direction::down);
    EXPECT_EQ(board.Selection().kind, GridSelection::Kind::Piece);
    EXPECT_EQ(board.Grid()[3], 1);
    // Back onto the start anchor drops the path and selects the anchor again.
    board.AdvancePath(Direction::up);
    EXPECT_TRUE(board.ActivePath().empty());
    EXPECT_EQ(board.Grid()[3], 0);
    EXPECT_EQ(board.Selection().kind, GridSelection::Kind::Anchor);

    board.AdvancePath(Direction::down);
    board.AdvancePath(Direction::right);
    board.AdvancePath(Direction::left); // back to 3
    EXPECT_EQ(board.Grid()[4], 0);
    EXPECT_EQ(board.ActivePath().size(), 1u);
    // Down from 3 is 6, the partner's cell, so this step links without a release.
    board.AdvancePath(Direction::down);
    EXPECT_EQ(rec.linked, std::vector<int>{1});
    // After a link the first open anchor of another colour is selected.
    EXPECT_EQ(board.SelectedAnchor(), 2);

    // From cell 2 the steps run over 1, 4, 5 and 8 to the partner on 7.
    for (Direction d : {Direction::left, Direction::down, Direction::right, Direction::down, Direction::left})
        board.AdvancePath(d);
    EXPECT_EQ(rec.tested, std::vector<Outcome>{Outcome::Solved});
}

TEST(LinesBoardTest, GamepadNextPreviousCrossAndCircle) {
    LinesBoard board = TwoPairs();
    Recorder rec;
    rec.Attach(board);
    board.InputChanged(true);
    // The selection wraps round the four anchors: before 0 comes 3, and after 3 comes 0.
    board.SelectPrevious();
    EXPECT_EQ(board.SelectedAnchor(), 3);
    board.SelectNext();
    EXPECT_EQ(board.SelectedAnchor(), 0);
    // Circle with nothing to drop leaves the puzzle.
    EXPECT_TRUE(board.Cancel());

    board.AdvancePath(Direction::down);
    // False means the press was used up by dropping the line, so the puzzle is not left.
    EXPECT_FALSE(board.Cancel());
    EXPECT_TRUE(board.ActivePath().empty());
    EXPECT_FALSE(board.IsConnecting());
    board.AdvancePath(Direction::down);
    board.AdvancePath(Direction::down);
    ASSERT_EQ(rec.linked.size(), 1u);

    // Next and previous also reach linked anchors; Cross on one opens its pair (a mistake).
    board.SelectAnchorPoint(1, false);
    EXPECT_TRUE(board.Selection().directions.empty());
    EXPECT_TRUE(board.TryResetActivePath());
    EXPECT_EQ(rec.unlinked, std::vector<int>{1});
    EXPECT_TRUE(board.Anchors()[1].isActive);
    // The pair is open now and no line is drawn, so there is nothing left to take back.
    EXPECT_FALSE(board.TryResetActivePath());
}

TEST(LinesBoardTest, InputChangeEndsAStrokeSoTheNextDragCanBegin) {
    LinesBoard board = TwoPairs();
    ASSERT_TRUE(board.BeginDrag(0));
    board.Drag(3, std::nullopt);
    // No release comes before the switch, so the switch itself must drop the line and end the
    // stroke.
    board.InputChanged(false);
    EXPECT_FALSE(board.IsConnecting());
    EXPECT_EQ(board.Grid()[3], 0);
    EXPECT_TRUE(board.BeginDrag(0));
}

} // namespace
