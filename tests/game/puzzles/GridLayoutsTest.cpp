/*
 * Tests the layout solver on small hand-made grids, then uses it on the layouts found in the
 * content. The first half starts from a good layout, spoils one thing at a time and expects the
 * matching problem text. The second half loads the layouts once for the suite, checks their data
 * and plays the lines on the real board classes, so the solver and the boards have to agree on the
 * rules. A board must end up solved or completed for the layout to pass.
 */
#include <gtest/gtest.h>

#include "game/puzzles/FlashLineBoard.h"
#include "game/puzzles/GridLayoutSolver.h"
#include "game/puzzles/LinesBoard.h"
#include "game/puzzles/OneLineBoard.h"
#include "tests/game/puzzles/GridLayouts.h"

#include <algorithm>

namespace {

// Looks for a part of any problem text, so a spoilt layout may raise further problems without
// failing its case.
bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

// Colour 1 runs down the left column, 0, 3, 6. Colour 2 winds from 2 through 1, 4, 5 and 8 to 7,
// so the two lines cover all nine cells.
LinesLayout TwoPairs() {
    return {3, {1, 0, 2, 0, 0, 0, 1, 2, 0}, {1, 2, 2, 1, 2, 2, 1, 2, 2}, {{1, 0}, {1, 6}, {2, 2}, {2, 7}}};
}

TEST(GridLayoutSolverTest, LinesDataFaultsAreNamed) {
    struct Case {
        const char* expected;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*spoil)(LinesLayout&);
    };
    const Case cases[] = {
        {"has 1 anchors", [](LinesLayout& l) { l.anchors.pop_back(); }},
        {"does not hold its anchor's colour", [](LinesLayout& l) { l.grid[7] = 1; }},
        {"coloured without an anchor", [](LinesLayout& l) { l.grid[4] = 2; }},
        {"leaves cell 4 empty", [](LinesLayout& l) { l.solution[4] = 0; }},
        {"is not one line", [](LinesLayout& l) { l.solution[4] = 1; }},
        {"outside the palette",
         [](LinesLayout& l) {
             // Anchors and grid change together, so they still match each other, and colour 9 is
             // beyond the palette of 6 passed below.
             l.anchors[2].first = l.anchors[3].first = 9;
             l.grid[2] = l.grid[7] = 9;
         }},
        {"holds 8 cells", [](LinesLayout& l) { l.grid.pop_back(); }},
        {"wall in only one", [](LinesLayout& l) { l.grid[4] = -1; }},
    };
    // The untouched layout has to be free of problems first; otherwise a case could pass on a
    // fault that was there all along.
    EXPECT_TRUE(GridLayoutSolver::CheckLines(TwoPairs(), 6).empty());
    for (const Case& c : cases) {
        // Each case spoils a fresh copy, so faults do not add up.
        LinesLayout layout = TwoPairs();
        c.spoil(layout);
        EXPECT_TRUE(Mentions(GridLayoutSolver::CheckLines(layout, 6), c.expected)) << c.expected;
    }
}

TEST(GridLayoutSolverTest, LinesSolverFindsCoveringLinksOrNone) {
    const auto solved = GridLayoutSolver::SolveLines(TwoPairs());
    ASSERT_TRUE(solved);
    // A grid can have more than one solution, so the answer goes through the checker and is not
    // compared with the stored one.
    LinesLayout asSolved = TwoPairs();
    asSolved.solution = *solved;
    EXPECT_TRUE(GridLayoutSolver::CheckLines(asSolved, 6).empty());
    // Crossing pairs on a 3 x 3 grid: 1 on the corners of one diagonal's ends, 2 across it.
    const LinesLayout crossing{3, {0, 1, 0, 2, 0, 2, 0, 1, 0}, {}, {{1, 1}, {1, 7}, {2, 3}, {2, 5}}};
    // A line from 1 to 7 has to pass through the centre, and so does one from 3 to 5, so only one
    // of them can be drawn.
    EXPECT_FALSE(GridLayoutSolver::SolveLines(crossing));
    // Every cell must be covered: a lone pair fills the grid only when its line can wind through all of it.
    const LinesLayout winding{3, {1, 0, 0, 0, 0, 0, 0, 0, 1}, {}, {{1, 0}, {1, 8}}};
    // One such line is 0, 1, 2, 5, 4, 3, 6, 7, 8.
    EXPECT_TRUE(GridLayoutSolver::SolveLines(winding));
    // Coloured like a chessboard, neighbouring cells 0 and 1 differ, so a line between them covers
    // an even number of cells and can never cover nine.
    const LinesLayout parity{3, {1, 1, 0, 0, 0, 0, 0, 0, 0}, {}, {{1, 0}, {1, 1}}};
    EXPECT_FALSE(GridLayoutSolver::SolveLines(parity));
}

// The wall in the middle leaves a ring of eight cells. The line starts on cell 0, which keeps 0 in
// the solution, and the numbers 1 to 7 lead through 1, 2, 5, 8, 7 and 6 to 3.
OneLineLayout Ring() {
    return {3, {2, 0, 0, 0, -1, 0, 0, 0, 0}, {0, 1, 2, 7, 0, 3, 6, 5, 4}, 0, 2};
}

TEST(GridLayoutSolverTest, OneLineNumberingFaultsAndUnsolvableGrids) {
    EXPECT_TRUE(GridLayoutSolver::CheckOneLine(Ring()).empty());
    struct Case {
        const char* expected;
        void (*spoil)(OneLineLayout&);
    };
    // The swap puts number 1 on cell 5, which does not touch the start on cell 0. Writing 9 over
    // the 7 on cell 3 leaves a gap in the count.
    const Case cases[] = {
        {"appears twice", [](OneLineLayout& l) { l.solution[3] = 5; }},
        {"is missing", [](OneLineLayout& l) { l.solution[3] = 9; }},
        {"not next to the cell before", [](OneLineLayout& l) { std::swap(l.solution[1], l.solution[5]); }},
        {"blocked cell 4", [](OneLineLayout& l) { l.solution[4] = 8; }},
        {"does not cover every free cell", [](OneLineLayout& l) { l.solution[3] = 0; }},
        {"start colour", [](OneLineLayout& l) { l.startColor = 3; }},
    };
    for (const Case& c : cases) {
        OneLineLayout layout = Ring();
        c.spoil(layout);
        EXPECT_TRUE(Mentions(GridLayoutSolver::CheckOneLine(layout), c.expected)) << c.expected;
    }
    // The start cell is not part of the returned path. The ring could equally be walked the other
    // way, so this also fixes which way the solver picks.
    EXPECT_EQ(GridLayoutSolver::SolveOneLine(Ring()), (std::vector<int>{1, 2, 5, 8, 7, 6, 3}));
    // From the middle of an edge of an open 3 x 3 grid no line covers every cell.
    const OneLineLayout edge{3, {0, 2, 0, 0, 0, 0, 0, 0, 0}, {}, 1, 2};
    // On a chessboard colouring five cells share the corners' colour and four do not. A line over
    // all nine has to start on one of the five, and cell 1 is not one of them.
    EXPECT_FALSE(GridLayoutSolver::SolveOneLine(edge));
}

TEST(GridLayoutSolverTest, FlashLineFaultsAreNamed) {
    FlashSegment line;
    line.LineColorIndex = 1;
    line.Sequence = {0, 1, 4};
    FlashSequence group;
    group.Segments = {line};
    // The line turns the corner from 1 down to 4, the cell that the wall case below blocks.
    const FlashLineLayout good{3, std::vector<int>(9, 0), {group}};
    EXPECT_TRUE(GridLayoutSolver::CheckFlashLine(good, 6).empty());
    struct Case {
        const char* expected;
        void (*spoil)(FlashLineLayout&);
    };
    const Case cases[] = {
        {"not neighbours",
         [](FlashLineLayout& l) {
             // Cells 0 and 2 are in the same row with cell 1 between them.
             l.sequences[0].Segments[0].Sequence = {0, 2};
         }},
        {"crosses a wall", [](FlashLineLayout& l) { l.grid[4] = -1; }},
        {"leaves the grid",
         [](FlashLineLayout& l) {
             // The grid ends at cell 8, so 9 is the first index outside.
             l.sequences[0].Segments[0].Sequence = {8, 9};
         }},
        {"outside the palette", [](FlashLineLayout& l) { l.sequences[0].Segments[0].LineColorIndex = 0; }},
        {"has no cells", [](FlashLineLayout& l) { l.sequences[0].Segments[0].Sequence.clear(); }},
        {"no line", [](FlashLineLayout& l) { l.sequences.clear(); }},
    };
    for (const Case& c : cases) {
        FlashLineLayout layout = good;
        c.spoil(layout);
        EXPECT_TRUE(Mentions(GridLayoutSolver::CheckFlashLine(layout, 6), c.expected)) << c.expected;
    }
}

// The shipped layouts: sound data, solvable, and solved by playing the solver's lines on the board.
class ShippedLayoutsTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the documents are read a single time and
    // shared. The root has to be set before AllShipped, which resolves its folders from it.
    static void SetUpTestSuite() {
        if (const char* root = std::getenv("TARNEL_ASSETS")) engine::Assets::SetRoot(root);
        layouts = new gridlayouts::Layouts(gridlayouts::AllShipped());
    }
    static void TearDownTestSuite() {
        delete layouts;
        layouts = nullptr;
    }
    // Without a manager in the content the palette is not limited here.
    static int PaletteSize() {
        // The largest palette found applies to all layouts, so a colour passes when at least one
        // manager could show it. With no palette the limit is 1 << 20.
        int size = 0;
        for (const auto& [where, count] : layouts->paletteSizes)
            size = std::max(size, count);
        return size > 0 ? size : 1 << 20;
    }
    static gridlayouts::Layouts* layouts;
};
gridlayouts::Layouts* ShippedLayoutsTest::layouts = nullptr;

TEST_F(ShippedLayoutsTest, LinePuzzlesAreSoundAndSolvable) {
    EXPECT_TRUE(layouts->errors.empty()) << layouts->errors.front();
    // Without this check an empty list would let the loop pass without testing anything.
    ASSERT_FALSE(layouts->lines.empty());
    for (const auto& [where, layout] : layouts->lines) {
        const auto problems = GridLayoutSolver::CheckLines(layout, PaletteSize());
        // front() is reached only when the check fails, so there is a problem to print.
        EXPECT_TRUE(problems.empty()) << where << ": " << problems.front();
        const auto solved = GridLayoutSolver::SolveLines(layout);
        ASSERT_TRUE(solved) << where;

        std::vector<LinesBoard::Anchor> anchors;
        for (const auto& [color, cell] : layout.anchors)
            anchors.push_back({color, cell, true, {}});
        LinesBoard board(layout.width, layout.grid, layout.solution, anchors);
        // Each report overwrites the one before, so after the last path this holds the final
        // outcome.
        LinesBoard::Outcome outcome = LinesBoard::Outcome::None;
        board.events.tested = [&](LinesBoard::Outcome o) { outcome = o; };
        // The lines played are the solver's own, not the stored solution. For a path 0, 3, 6 the
        // drag begins at the anchor on 0, passes 3 as a cell and ends on the anchor at 6.
        for (const auto& path : GridLayoutSolver::LinePaths(layout, *solved)) {
            ASSERT_GE(path.size(), 2u) << where;
            ASSERT_TRUE(board.BeginDrag(board.AnchorAt(path.front())))
                << where << ": the drag from cell " << path.front();
            // Stops one short of the end, because the last cell is handed over as an anchor below.
            for (size_t i = 1; i + 1 < path.size(); ++i)
                board.Drag(path[i], std::nullopt);
            board.Drag(std::nullopt, board.AnchorAt(path.back()));
        }
        EXPECT_EQ(outcome, LinesBoard::Outcome::Solved) << where;
    }
}

TEST_F(ShippedLayoutsTest, OneLinePuzzlesAreSoundAndSolvable) {
    ASSERT_FALSE(layouts->oneLines.empty());
    for (const auto& [where, layout] : layouts->oneLines) {
        const auto problems = GridLayoutSolver::CheckOneLine(layout);
        EXPECT_TRUE(problems.empty()) << where << ": " << problems.front();
        const auto path = GridLayoutSolver::SolveOneLine(layout);
        ASSERT_TRUE(path) << where;
        OneLineBoard board(layout.width, layout.grid, layout.solution, layout.startCell, layout.startColor);
        ASSERT_TRUE(board.BeginDrag(true));
        // The path leaves out the start cell, so the first cell dragged onto is the one after it.
        for (int cell : *path)
            board.Drag(cell, false);
        EXPECT_TRUE(board.IsCompleted()) << where;
        // The stored solution restores as a whole line too.
        OneLineBoard restored(layout.width, layout.grid, layout.solution, layout.startCell,
                              layout.startColor);
        // A second board is needed, since the first already holds the solver's line.
        EXPECT_TRUE(restored.SetCompleted()) << where;
        EXPECT_TRUE(restored.IsFull()) << where;
    }
}

TEST_F(ShippedLayoutsTest, MemoryPuzzlesAreSoundAndSolvable) {
    ASSERT_FALSE(layouts->flashLines.empty());
    for (const auto& [where, layout] : layouts->flashLines) {
        const auto problems = GridLayoutSolver::CheckFlashLine(layout, PaletteSize());
        EXPECT_TRUE(problems.empty()) << where << ": " << problems.front();
        FlashLineBoard board(layout.width, layout.grid, layout.sequences);
        // No solver is needed, as the data lists the lines themselves. There is no release between
        // them because a finished line ends its own stroke.
        for (const auto& cells : board.SequenceChecks()) {
            board.PressCell(cells.front());
            for (size_t i = 1; i < cells.size(); ++i)
                board.DragTo(cells[i]);
        }
        EXPECT_TRUE(board.IsCompleted()) << where;
    }
}

} // namespace
