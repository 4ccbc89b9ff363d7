/*
 * Runs the slide puzzle as a loaded component, with its timing, input lock, line pieces and
 * completion. Each test loads a small JSON scene, activates the puzzle, feeds it drags, key
 * handlers or direct slide requests, and then lets the harness advance time. A slide locks input
 * until it ends; a failed one keeps the lock until the grid has been reset, and a solved puzzle
 * stays locked. The tests therefore check the state both before and after each delay.
 */
#include "tests/game/puzzles/TileFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/puzzles/PuzzleSlide.h"

namespace {

using D = Direction;

// S . .
// . # .
// . . .
const char* kRing =
    R"({"id": "puzzle", "name": "Slide", "components": [{"type": "PuzzleSlide", "gridWidth": 3,
    "gridMatrix": [1, 0, 0, 0, -1, 0, 0, 0, 0], "startPoint": {"index": 1, "gridPosition": 0}}]})";

class SlidePuzzleTest : public TileTest {
protected:
    // Hooks both counters to the puzzle before any input, so that a test can tell a finished swipe
    // from a finished puzzle.
    PuzzleSlide* Open() {
        auto* p = Load<PuzzleSlide>(kRing);
        p->isActive = true;
        p->afterCompletionAction += [this] { ++completions; };
        p->OnSwipeCompleted += [this] { ++swipes; };
        return p;
    }
    static void Drag(PuzzleSlide* p, engine::Vector2 at) {
        engine::PointerEventData d;
        d.position = at;
        p->OnDrag(d);
    }
    // Waits until the slide has released the input lock. A solved puzzle keeps the lock, so
    // completion has to end the wait as well. For a slide that fails, this would also wait out the
    // flash, which is why the tests call RequestSlide directly when they want to look at the
    // pending failure.
    void Slide(PuzzleSlide* p, D dir) {
        p->RequestSlide(dir);
        harness.RunUntil([&] { return !p->blockTouches || p->IsCompleted(); }, 60);
    }
    int completions = 0;
    int swipes = 0;
};

TEST_F(SlidePuzzleTest, OneLongLShapedDragMakesTwoSlides) {
    PuzzleSlide* p = Open();
    // The first drag event only sets the point from which the distance is measured.
    Drag(p, {0, 0});
    Drag(p, {100, 0}); // exactly the threshold: no swipe yet
    EXPECT_EQ(p->swipeCount, 0);
    Drag(p, {150, 0});
    EXPECT_EQ(p->swipeCount, 1);
    Drag(p, {150, -200}); // locked while sliding
    harness.RunSeconds(0.2);
    EXPECT_EQ(p->Grid().Head(), 2);
    Drag(p, {150, -200}); // a new measurement from where the pointer is
    // 120 below the new starting point (150, -200), so this passes the threshold of 100 and slides
    // down.
    Drag(p, {150, -320});
    harness.RunSeconds(0.2);
    EXPECT_EQ(p->swipeCount, 2);
    EXPECT_EQ(swipes, 2);
    EXPECT_EQ(p->Grid().Head(), 8);
    // Right covered 1 and 2, down covered 5 and 8. The component's own matrix follows the grid.
    EXPECT_EQ(p->gridMatrix, (std::vector<int>{1, 1, 1, 0, -1, 1, 0, 0, 1}));
}

TEST_F(SlidePuzzleTest, ASlideStepsOneCellEveryThreeHundredthsOfASecond) {
    PuzzleSlide* p = Open();
    p->RequestSlide(D::right);
    EXPECT_EQ(p->ActivePath().size(), 1u); // the first cell at once
    harness.RunFrames(2);                  // 0.033 s
    EXPECT_EQ(p->ActivePath().size(), 2u);
    EXPECT_TRUE(p->blockTouches);
    // Five frames are about 0.083 s, past the second step at 0.03 s and the end of this two-cell
    // slide.
    harness.RunFrames(3);
    EXPECT_FALSE(p->blockTouches);
}

TEST_F(SlidePuzzleTest, TowardsTheEdgeNothingHappens) {
    PuzzleSlide* p = Open();
    // The head is in the top left corner, so both directions are blocked, and a blocked request
    // must not count as a swipe or take the lock.
    p->HandleLeftPressed();
    p->HandleUpPressed();
    EXPECT_EQ(p->swipeCount, 0);
    EXPECT_FALSE(p->blockTouches);
    EXPECT_EQ(swipes, 0);
}

TEST_F(SlidePuzzleTest, AFruitlessSlideFailsAndClearsThePathAfterTheFlash) {
    PuzzleSlide* p = Open();
    Slide(p, D::right);
    p->RequestSlide(D::left); // over 1 and the start cell only
    // Long enough for the two steps to finish, but not for the flash, so the lock seen below
    // belongs to the failure.
    harness.RunSeconds(0.2);
    EXPECT_FALSE(p->IsPerfect());
    EXPECT_TRUE(p->blockTouches);
    p->HandleDownPressed(); // ignored while the failure is pending
    // The right slide and the failed left slide both count; the ignored press does not.
    EXPECT_EQ(p->swipeCount, 2);
    harness.RunSeconds(1);
    EXPECT_FALSE(p->blockTouches);
    EXPECT_EQ(p->gridMatrix, (std::vector<int>{1, 0, 0, 0, -1, 0, 0, 0, 0}));
    EXPECT_TRUE(p->ActivePath().empty());
    // The line starts again from the start cell, 0, and not from where the failed slide ended.
    EXPECT_EQ(p->_lastLineSegmentPos, 0);
    EXPECT_EQ(completions, 0);
}

TEST_F(SlidePuzzleTest, TheSolvingStepCompletesThenTheActionRunsOnce) {
    PuzzleSlide* p = Open();
    Slide(p, D::right);
    Slide(p, D::down);
    Slide(p, D::left);
    p->RequestSlide(D::up);
    // No frame has run since the request: the first cell is covered at once, and here it is also
    // the last one.
    EXPECT_TRUE(p->IsCompleted()); // cell 3 was the last one; the start above is never entered
    EXPECT_EQ(p->_lastLineSegmentPos, 3);
    EXPECT_TRUE(p->IsPerfect());
    // Completion is set immediately, but the action follows only after a delay.
    EXPECT_EQ(completions, 0);
    harness.RunSeconds(1.1);
    EXPECT_EQ(completions, 1);
}

TEST_F(SlidePuzzleTest, HelpAndRestoreFillTheGridAndLockInput) {
    PuzzleSlide* p = Open();
    p->OnHelpGranted(true);
    EXPECT_TRUE(p->IsCompleted());
    EXPECT_EQ(p->swipeCount, 99);
    // Help covers every open cell and leaves the wall at -1.
    EXPECT_EQ(p->gridMatrix, (std::vector<int>{1, 1, 1, 1, -1, 1, 1, 1, 1}));
    Drag(p, {0, 0});
    Drag(p, {0, -300});
    harness.RunSeconds(1.1);
    EXPECT_EQ(swipes, 0); // nothing slid while the success flash ran
    EXPECT_EQ(completions, 1);
}

TEST_F(SlidePuzzleTest, HelpAskedForDuringTheFailureFlashIsNotUndoneByTheReset) {
    auto* p = Load<PuzzleSlide>(R"({"id": "puzzle", "name": "Slide", "components": [{"type": "PuzzleSlide",
        "gridWidth": 3, "gridMatrix": [1, 0, 0, 0, -1, 0, 0, 0, 0], "startPoint": {"index": 1, "gridPosition": 0},
        )" + std::string(HelpDeskFields) +
                                "}]}, " + HelpDeskObjects);
    p->isActive = true;
    p->afterCompletionAction += [this] { ++completions; };
    p->OnSwipeCompleted += [this] { ++swipes; };
    // Each failure ends in a reset to the start cell, so the same two slides can fail again on the
    // second call.
    auto fail = [&] {
        Slide(p, D::right);
        p->RequestSlide(D::left);
        harness.RunSeconds(0.2);
        ASSERT_TRUE(p->blockTouches) << "the failure flash runs";
    };
    fail();
    harness.RunSeconds(1);
    ASSERT_TRUE(p->isShowingHelpDesk) << "a mistake offers help";
    // This second failure leaves a reset pending while the help key is pressed.
    fail();
    PressKey(engine::KeyCode::H);
    ASSERT_TRUE(p->IsCompleted()) << "the help key solves the puzzle";
    // Runs past the moment when the pending reset would have emptied the grid.
    harness.RunSeconds(1.2);
    EXPECT_TRUE(p->IsCompleted());
    EXPECT_EQ(p->gridMatrix, (std::vector<int>{1, 1, 1, 1, -1, 1, 1, 1, 1})) << "the solution stays";
    EXPECT_TRUE(p->blockTouches) << "input stays locked on the solved puzzle";
    EXPECT_FALSE(p->isShowingHelpDesk);
    // The failed slides may have raised the counter already, so only a change from here on
    // matters.
    const int before = swipes;
    Drag(p, {0, 0});
    Drag(p, {0, -300});
    harness.RunSeconds(0.3);
    EXPECT_EQ(swipes, before);
    EXPECT_EQ(completions, 1);
}

TEST_F(SlidePuzzleTest, EachCoveredCellGetsALinePieceThatLaterSlidesDrawAbove) {
    auto* p = Load<PuzzleSlide>(R"({"id": "puzzle", "name": "Slide", "components": [{"type": "PuzzleSlide",
        "gridWidth": 3, "gridMatrix": [1, 0, 0, 0, -1, 0, 0, 0, 0], "startPoint": {"index": 1, "gridPosition": 0},
        "linePrefab": {"ref": "line/Transform"}, "_linesParent": {"ref": "lines/Transform"}}]},
        {"id": "lines", "name": "Lines", "parent": "puzzle", "rect": {}},
        {"id": "line", "name": "Line", "active": false, "rect": {}, "components": [{"type": "UILine"}]},
        {"id": "marker", "name": "Marker", "parent": "line", "rect": {},
         "components": [{"type": "Canvas"}, {"type": "UIImage"}]})");
    p->isActive = true;
    engine::Transform* lines = Object("Lines")->transform();
    Slide(p, D::right);
    ASSERT_EQ(lines->childCount(), 2);
    EXPECT_TRUE(lines->GetChild(0)->gameObject()->activeSelf()); // copies of a hidden template show
    auto order = [&](int i) {
        return lines->GetChild(i)->gameObject()->GetComponentInChildren<engine::Canvas>(true)->sortingOrder;
    };
    // The sorting order grows with the number of the slide: 1 + 3 = 4 for the first and 2 + 3 = 5
    // for the second, which puts later pieces on top.
    EXPECT_EQ(order(1), 1 + 3); // the head marker of the first slide
    Slide(p, D::down);
    EXPECT_EQ(order(3), 2 + 3);
    // The piece entering 1 from the start reaches back towards it.
    const auto* piece = lines->GetChild(0)->gameObject()->GetComponent<engine::UILine>();
    // A centred piece has its start at minus its end. This start lies further left than that, so
    // the piece is longer on the side it was entered from.
    EXPECT_LT(piece->startPoint.x, -piece->endPoint.x);

    p->RequestSlide(D::up); // 2 and nothing new: fails
    harness.RunSeconds(1.3);
    EXPECT_EQ(lines->childCount(), 0);
    p->SetCompleted(); // every open cell gets a centred piece
    // Nine cells less the wall. The start cell gets a piece here too, which it does not when
    // slides draw the line.
    ASSERT_EQ(lines->childCount(), 8);
    const auto* centred = lines->GetChild(0)->gameObject()->GetComponent<engine::UILine>();
    EXPECT_FLOAT_EQ(centred->startPoint.x, -centred->endPoint.x);
}

TEST_F(SlidePuzzleTest, ABrokenGridIsReportedAndKeptInert) {
    auto* p = Load<PuzzleSlide>(R"({"id": "puzzle", "name": "Slide", "components": [{"type": "PuzzleSlide",
        "gridWidth": 3, "gridMatrix": [1, 0, 0], "startPoint": {"index": 1, "gridPosition": 0}}]})");
    // A width of 3 needs nine cells. The problem is logged on loading, and the later request is
    // ignored even though the puzzle is active.
    EXPECT_TRUE(harness.log().Contains("grid has 3 cells"));
    p->isActive = true;
    p->RequestSlide(D::right);
    EXPECT_EQ(p->swipeCount, 0);
}

} // namespace
