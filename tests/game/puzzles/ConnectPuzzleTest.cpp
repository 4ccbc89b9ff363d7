/*
 * Drives the connect puzzle through drags, gamepad and help on one small grid that a single swap
 * can solve. Grid writes the scene, Open loads it and hooks up the counters, and Swipe sends a
 * whole drag within one call. A swipe is counted at once, while its animation, the completion
 * action and the reset after a failure need simulated time, so most tests run the harness before
 * they look at the result.
 */
#include "tests/game/puzzles/TileFixture.h"

#include "game/puzzles/PuzzleConnect.h"

namespace {

// 1 2 1
// . 3 .
// . . .   one swap of the top left pair joins the ones
std::string Grid(int limit) {
    std::string objects = R"({"id": "puzzle", "name": "Connect", "components": [{"type": "PuzzleConnect",
        "_gridWidth": 3, "_swapLimit": )" +
                          std::to_string(limit) + R"(, "_gridMatrix": [1, 2, 1, 0, 3, 0, 0, 0, 0],
        "_points": [)";
    // The two arrays run in parallel: point i sits at cells[i] with colors[i]. The JSON field
    // named index holds the colour, and the place is in gridPosition.
    const int cells[] = {0, 1, 2, 4};
    const int colors[] = {1, 2, 1, 3};
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        objects += std::string(i ? ", " : "") + R"({"index": )" + std::to_string(colors[i]) +
                   R"(, "gridPosition": )" + std::to_string(cells[i]) + R"(, "square": {"ref": "sq)" + n +
                   R"(/RectTransform"}, "buttonText": {"ref": "txt)" + n + R"("}})";
    }
    objects += "]}]}";
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        // Squares are 100 apart and lower rows have negative y. Cell 4 is column 1, row 1 and
        // lands at (100, -100); for cell 2, integer division cuts -2 / 3 to 0 and keeps it in the
        // top row.
        objects += R"(, {"id": "sq)" + n + R"(", "name": "Square)" + n +
                   R"(", "parent": "puzzle", "rect": {"anchoredPosition": [)" +
                   std::to_string(cells[i] % 3 * 100) + ", " + std::to_string(-cells[i] / 3 * 100) + R"(]}})";
        // Each text is a child of its square and serves as the drag handle, so swipes in these
        // tests start from a Text object.
        objects += R"(, {"id": "txt)" + n + R"(", "name": "Text)" + n + R"(", "parent": "sq)" + n + R"("})";
    }
    return objects;
}

class ConnectPuzzleTest : public TileTest {
protected:
    PuzzleConnect* Open(int limit = 5) {
        auto* p = Load<PuzzleConnect>(Grid(limit));
        p->isActive = true;
        p->afterCompletionAction += [this] { ++completions; };
        p->OnSwipeCompleted += [this] { ++swipes; };
        return p;
    }
    // A drag pressed on a handle; when the drag begins the pointer may already be over another
    // (overAtBegin) and some way along.
    void Swipe(PuzzleConnect* p, const std::string& handle, engine::Vector2 by,
               const std::string& overAtBegin = "", engine::Vector2 atBegin = {0, 0}) {
        engine::PointerEventData d;
        // The pressed object and the object under the pointer are set separately, because they can
        // differ by the time a drag begins.
        d.rawPointerPress = Object(handle);
        d.pressPosition = {0, 0};
        d.pointerEnter = Object(overAtBegin.empty() ? handle : overAtBegin);
        d.position = atBegin;
        p->OnBeginDrag(d);
        // The press was at the origin, so this position is also the full length and direction of
        // the swipe.
        d.position = by;
        p->OnDrag(d);
        p->OnEndDrag(d);
    }
    int completions = 0;
    int swipes = 0;
};

TEST_F(ConnectPuzzleTest, ASwipeFromAPointSwapsItWithItsNeighbourInHalfASecond) {
    PuzzleConnect* p = Open();
    // Both places are taken before the swipe, so that the squares can be shown to have traded them
    // exactly.
    const engine::Vector3 from = Object("Square0")->transform()->position();
    const engine::Vector3 to = Object("Square1")->transform()->position();
    Swipe(p, "Text0", {150, 20});
    // Counted as soon as the swipe is accepted, before any frame of the animation.
    EXPECT_EQ(p->swipeCount, 1);
    harness.RunSeconds(0.55);
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(p->_gridMatrix, (std::vector<int>{2, 1, 1, 0, 3, 0, 0, 0, 0}));
    EXPECT_NEAR(glm::distance(Object("Square0")->transform()->position(), to), 0, 1e-3f);
    EXPECT_NEAR(glm::distance(Object("Square1")->transform()->position(), from), 0, 1e-3f);
    EXPECT_TRUE(p->IsCompleted());
    harness.RunSeconds(1.1);
    EXPECT_EQ(completions, 1);
}

TEST_F(ConnectPuzzleTest, AQuickSwipeAlreadyOverTheNeighbourWhenItBeginsSwapsThePressedPoint) {
    PuzzleConnect* p = Open();
    Swipe(p, "Text0", {150, 0}, "Text1", {110, 0});
    harness.RunSeconds(0.55);
    // This result tells the two readings apart: starting from the point under the pointer would
    // have swapped cells 1 and 2 and left 1 1 2 in the top row.
    EXPECT_EQ(p->_gridMatrix, (std::vector<int>{2, 1, 1, 0, 3, 0, 0, 0, 0}));
}

TEST_F(ConnectPuzzleTest, ASquareRemovedDuringASwapEndsTheSwapWithoutIt) {
    PuzzleConnect* p = Open();
    Swipe(p, "Text0", {150, 20});
    harness.RunSeconds(0.2);
    // The swap takes half a second, so at 0.2 s the square disappears while it is being moved. The
    // swap still has to finish once and keep its result in the grid.
    engine::Object::Destroy(Object("Square1"));
    harness.RunSeconds(0.5);
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(p->_gridMatrix, (std::vector<int>{2, 1, 1, 0, 3, 0, 0, 0, 0}));
}

TEST_F(ConnectPuzzleTest, SwipesTowardsNothingAreIgnoredAndUseNoSwap) {
    PuzzleConnect* p = Open();
    Swipe(p, "Text0", {0, -150});  // empty cell below
    Swipe(p, "Text2", {150, 0});   // the edge, not the next row
    Swipe(p, "Square0", {150, 0}); // not from the point's handle
    // Read before any time passes, so an ignored swipe is shown not to be charged even for a
    // moment.
    EXPECT_EQ(p->swipeCount, 0);
    harness.RunSeconds(0.6);
    EXPECT_EQ(swipes, 0);
}

TEST_F(ConnectPuzzleTest, UsingUpTheLimitPutsEveryPointBack) {
    PuzzleConnect* p = Open(1);
    const engine::Vector3 start = Object("Square3")->transform()->localPosition();
    Swipe(p, "Text3", {0, 150}); // 3 up with 2: unsolved on the last swap
    // The swap leaves 1 3 1 over . 2 ., where the ones still do not touch. With a limit of 1 that
    // is a failure.
    harness.RunSeconds(0.6);
    EXPECT_FALSE(p->IsPerfect());
    EXPECT_FALSE(p->IsCompleted());
    harness.RunSeconds(1.1);
    // After the failure flash the swap count, the grid, the point's own cell and its square all go
    // back together; one left behind would put the next swipe out of step.
    EXPECT_EQ(p->swipeCount, 0);
    EXPECT_EQ(p->_gridMatrix, (std::vector<int>{1, 2, 1, 0, 3, 0, 0, 0, 0}));
    EXPECT_EQ(p->_points[3].gridPosition, 4);
    EXPECT_NEAR(glm::distance(Object("Square3")->transform()->localPosition(), start), 0, 1e-4f);
    // Played again from the start, the solving swap still completes as the limit-th one.
    Swipe(p, "Text0", {150, 0});
    // This is swap 1 of 1 and it solves the grid, so being solved wins over having reached the
    // limit.
    harness.RunSeconds(0.6);
    EXPECT_TRUE(p->IsCompleted());
}

TEST_F(ConnectPuzzleTest, GamepadPicksAPointAndSwapsItTowardsADirection) {
    PuzzleConnect* p = Open();
    p->HandleInputChanged(InputTypes::Gamepad); // starts on the first point's cell
    // Cross picks the point at cell 0, and the next direction then swaps it with its right
    // neighbour instead of moving the selection.
    p->HandleCrossPressed();
    p->HandleRightPressed();
    harness.RunSeconds(0.6);
    EXPECT_EQ(p->_gridMatrix, (std::vector<int>{2, 1, 1, 0, 3, 0, 0, 0, 0}));
    EXPECT_TRUE(p->IsCompleted());
}

TEST_F(ConnectPuzzleTest, HelpSolvesWithoutMovingAndLocksSwipes) {
    PuzzleConnect* p = Open();
    p->OnHelpGranted(true);
    EXPECT_TRUE(p->IsCompleted());
    Swipe(p, "Text0", {150, 0});
    // Long enough for both a swap and the completion action, so the unchanged grid shows that the
    // swipe was refused and not merely unfinished.
    harness.RunSeconds(1.1);
    EXPECT_EQ(p->_gridMatrix, (std::vector<int>{1, 2, 1, 0, 3, 0, 0, 0, 0}));
    EXPECT_EQ(swipes, 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(ConnectPuzzleTest, HelpAskedForDuringTheFailureFlashKeepsTheSolvedLayout) {
    std::string objects = Grid(1);
    const std::string type = R"("type": "PuzzleConnect",)";
    // The help desk fields are spliced in right after the component's type, and the objects they
    // need are appended to the scene below.
    objects.replace(objects.find(type), type.size(), type + HelpDeskFields + ",");
    auto* p = Load<PuzzleConnect>(objects + ", " + HelpDeskObjects);
    p->isActive = true;
    p->afterCompletionAction += [this] { ++completions; };
    p->OnSwipeCompleted += [this] { ++swipes; };
    Swipe(p, "Text3", {0, 150}); // 3 up with 2 uses up the limit unsolved
    // Covers the half-second swap and the reset about a second later, so the grid is back at its
    // start when the next swipe comes.
    harness.RunSeconds(1.7);
    ASSERT_TRUE(p->isShowingHelpDesk) << "a mistake offers help";
    Swipe(p, "Text3", {0, 150});
    // The second swap has ended by now but its reset is still pending, which is the moment the
    // help key has to hit.
    harness.RunSeconds(0.7);
    ASSERT_FALSE(p->IsCompleted());
    const std::vector<int> failed = p->_gridMatrix;
    PressKey(engine::KeyCode::H);
    ASSERT_TRUE(p->IsCompleted()) << "the help key solves the puzzle";
    // Runs past the time at which the pending reset would have come, so a reset that was not
    // cancelled would change the grid.
    harness.RunSeconds(1.2);
    EXPECT_EQ(p->_gridMatrix, failed) << "the reset put back the start layout";
    EXPECT_EQ(p->GetGridMatrix(), failed);
    // Earlier failed swipes have already raised the counter, so the check compares with its value
    // now and not with zero.
    const int before = swipes;
    Swipe(p, "Text0", {150, 0});
    harness.RunSeconds(0.6);
    EXPECT_EQ(swipes, before) << "input stays locked on the solved puzzle";
    EXPECT_EQ(completions, 1);
}

} // namespace
