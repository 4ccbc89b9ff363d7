/*
 * Checks the stone button boards in three parts: the pointer and gamepad board, the board pressed
 * by laser shots, and the hint whose parts animate in turn. Board builds the JSON for the first
 * two. A press changes a stone's state at once, its travel then runs over frames, and the pattern
 * is judged when the travel ends, so the tests step frames between a press and the completion
 * check. Stones are numbered from 1 in the press calls but from 0 in the buttons array.
 */
#include "tests/game/puzzles/TileFixture.h"

#include "engine/core/GameObject.h"
#include "game/puzzles/PuzzleButtons.h"
#include "game/puzzles/PuzzleButtonsHelper.h"
#include "game/puzzles/PuzzleButtonsLaser.h"
#include "game/ui/UIScale.h"

namespace {

// A 2 x 2 board whose pattern is the diagonal from the top left.
std::string Board(const std::string& type, bool laser, const std::string& extra = "") {
    // The code list is in stone order, so stones 1 and 4 must be down and 2 and 3 up. The extra
    // text is spliced in after the buttons list and has to begin with a comma to keep the JSON
    // valid.
    std::string objects = R"({"id": "board", "name": "Board", "components": [{"type": ")" + type +
                          R"(", "code": [true, false, false, true], "buttons": [
        {"myTransform": {"ref": "s1/Transform"}}, {"myTransform": {"ref": "s2/Transform"}},
        {"myTransform": {"ref": "s3/Transform"}}, {"myTransform": {"ref": "s4/Transform"}}])" +
                          extra + "}]}";
    for (int i = 1; i <= 4; ++i) {
        // Laser stones are named with the bare number and carry the StoneButton tag, since
        // ShootStone is given just the object that was hit; the other board's stones are named S1
        // to S4.
        objects += R"(, {"id": "s)" + std::to_string(i) + R"(", "name": ")" + (laser ? "" : "S") +
                   std::to_string(i) + R"(", "parent": "board")" +
                   (laser ? R"(, "tag": "StoneButton")" : "") + "}";
    }
    return objects;
}

class ButtonsPuzzleTest : public TileTest {
protected:
    PuzzleButtons* Open() {
        auto* p = Load<PuzzleButtons>(Board("PuzzleButtons", false));
        // Set by hand because the board ignores presses while it is inactive.
        p->isActive = true;
        p->afterCompletionAction += [this] { ++completions; };
        p->OnButtonPressed += [this] { ++pressEvents; };
        return p;
    }
    int completions = 0;
    int pressEvents = 0;
};

TEST_F(ButtonsPuzzleTest, AStoneSettlesDownInEighteenStepsAndOnlyThenIsJudged) {
    PuzzleButtons* p = Open();
    p->OnPointerDown(1);
    p->OnPointerUp();
    EXPECT_TRUE(p->buttons[0].IsPressed()); // counts with its new state at once
    EXPECT_TRUE(p->buttons[0].isAnimating);
    // The two waits pin the travel to exactly 18 frames: still moving after 17, at rest after one
    // more.
    harness.RunFrames(17);
    EXPECT_TRUE(p->buttons[0].isAnimating);
    harness.RunFrames(1);
    EXPECT_FALSE(p->buttons[0].isAnimating);
    EXPECT_NEAR(p->buttons[0].myTransform->localPosition().z, -0.05f, 0.001f);
    // Stone 1 alone gives true, false, false, false, which differs from the pattern at stone 4.
    EXPECT_FALSE(p->IsCompleted());
}

TEST_F(ButtonsPuzzleTest, DragPaintsStonesAndRefusesOnesStillTravelling) {
    PuzzleButtons* p = Open();
    p->OnPointerDown(1);
    p->OnPointerEnter(2);
    p->OnPointerEnter(1); // still travelling: refused, but the press is reported
    // Three calls give three events, the refused one included, so this event does not prove that a
    // stone changed.
    EXPECT_EQ(pressEvents, 3);
    EXPECT_TRUE(p->buttons[0].IsPressed());
    EXPECT_TRUE(p->buttons[1].IsPressed());
    // Twenty frames are more than the 18 a stone needs, so both have settled and accept a toggle
    // again.
    harness.RunFrames(20);
    p->OnPointerEnter(2); // settled: toggles back up
    EXPECT_FALSE(p->buttons[1].IsPressed());
    p->OnPointerUp();
    p->OnPointerEnter(3); // hovering with the button up does nothing
    EXPECT_FALSE(p->buttons[2].IsPressed());
}

TEST_F(ButtonsPuzzleTest, LeavingForgetsAPressWhoseReleaseNeverCame) {
    PuzzleButtons* p = Open();
    p->isPanEnabled = false;
    p->OnPointerDown(1);
    p->OnExitClicked(); // the release went elsewhere
    // Stands for a second visit to the board. If the held press had survived the exit, the move
    // onto stone 2 below would paint it.
    p->isActive = true;
    harness.RunFrames(20);
    p->OnPointerEnter(2);
    EXPECT_FALSE(p->buttons[1].IsPressed());
}

TEST_F(ButtonsPuzzleTest, MatchingThePatternCompletesOnceAfterTheFlash) {
    PuzzleButtons* p = Open();
    p->StoneButtonPressed(1);
    p->StoneButtonPressed(4);
    harness.RunUntil([&] { return p->IsCompleted(); }, 40);
    EXPECT_TRUE(p->IsCompleted());
    // The board counts as completed as soon as the pattern is judged, but the completion action
    // waits for the flash, so it has not run yet.
    EXPECT_EQ(completions, 0);
    harness.RunSeconds(1.1);
    EXPECT_EQ(completions, 1);
    // A solved board refuses presses.
    p->isActive = true;
    // The board was made active again just before, so this refusal comes from being solved and not
    // from being inactive.
    p->StoneButtonPressed(2);
    EXPECT_FALSE(p->buttons[1].IsPressed());
}

TEST_F(ButtonsPuzzleTest, ARestoredBoardShowsThePatternWithoutCompleting) {
    PuzzleButtons* p = Open();
    p->SetCompleted();
    EXPECT_EQ(p->PressedStates(), (std::vector<bool>{true, false, false, true}));
    // Checked before any frame runs: restoring puts the stones straight into their pressed
    // position without the travel.
    EXPECT_FLOAT_EQ(p->buttons[3].myTransform->localPosition().z, -0.05f);
    harness.RunSeconds(1.5);
    // The wait is longer than the flash after a played solve, so a completion action started by
    // mistake would have shown up.
    EXPECT_EQ(completions, 0);
}

TEST_F(ButtonsPuzzleTest, PressesOutsideTheViewAreIgnored) {
    PuzzleButtons* p = Open();
    p->isActive = false;
    p->StoneButtonPressed(1);
    EXPECT_EQ(pressEvents, 0);
    EXPECT_FALSE(p->buttons[0].IsPressed());
}

TEST_F(ButtonsPuzzleTest, GamepadStartsAtHalfTheCountAndCrossPresses) {
    PuzzleButtons* p = Open();
    p->HandleInputChanged(InputTypes::Gamepad);
    EXPECT_EQ(p->_selectedButton, 2); // column 0, row 1 of the 2 x 2 board
    p->HandleRightPressed();
    EXPECT_EQ(p->_selectedButton, 3);
    EXPECT_FALSE(p->buttons[3].IsPressed()); // Cross is not held: the move only selects
    // The selection is an array index, so index 3 is the fourth stone, and Cross presses whichever
    // stone is selected.
    p->HandleCrossPressed();
    EXPECT_TRUE(p->buttons[3].IsPressed());
    // Leaving clears the selection to -1, which matches no stone.
    p->OnExitClicked();
    EXPECT_EQ(p->_selectedButton, -1);
}

TEST_F(ButtonsPuzzleTest, SpringingStonesComeBackUpAndReportOnceUp) {
    PuzzleButtons* p = Open();
    StoneButton& s = p->buttons[1];
    // A non-stickable stone flips its pressed state back when it reaches the bottom and keeps
    // animating, so one press covers the way down and up.
    s.nonStickable = true;
    ASSERT_TRUE(s.OnButtonPressed());
    harness.RunFrames(18);
    EXPECT_FALSE(s.IsPressed()); // down, so it turned back
    EXPECT_TRUE(s.isAnimating);
    harness.RunFrames(40);
    EXPECT_FALSE(s.isAnimating);
    EXPECT_NEAR(s.myTransform->localPosition().z, 0, 0.001f);

    // A stone that may not come up again never settles on its way up.
    StoneButton& stay = p->buttons[2];
    // The stone is put at the bottom with its travel up already under way. After 60 frames, far
    // more than the 18 a normal travel takes, it must still count as animating.
    stay.canDepress = false;
    stay.isPressed = false;
    stay.isAnimating = true;
    stay.myTransform->SetLocalPosition({0, 0, -0.05f});
    harness.RunFrames(60);
    EXPECT_TRUE(stay.isAnimating);
}

class LaserBoardTest : public TileTest {};

TEST_F(LaserBoardTest, ShotsPressOnlyWhileTheBoardIsOn) {
    auto* b = Load<PuzzleButtonsLaser>(
        Board("PuzzleButtonsLaser", true, R"(, "puzzleDisplay": {"ref": "board/Transform"})"));
    int completions = 0;
    b->afterCompletionAction += [&] { ++completions; };
    // With the second argument false the board jumps to its place, z -0.5 when off and 0 when on,
    // so the position can be checked without running a frame.
    b->SetActive(false, false, 0);
    EXPECT_FLOAT_EQ(b->transform()->localPosition().z, -0.5f);
    // The result says whether the object is a stone, not whether it went down: it is true here
    // although the board is off and the stone stays up.
    EXPECT_TRUE(PuzzleButtonsLaser::ShootStone(Object("1")));
    EXPECT_FALSE(b->buttons[0].IsPressed());

    b->SetActive(true, false, 0);
    EXPECT_FLOAT_EQ(b->transform()->localPosition().z, 0);
    EXPECT_TRUE(PuzzleButtonsLaser::ShootStone(Object("1")));
    EXPECT_FALSE(PuzzleButtonsLaser::ShootStone(Object("Board"))); // not a stone
    EXPECT_TRUE(b->buttons[0].IsPressed());
    // If this shot counted, it would toggle stone 1 back up and the check below would fail.
    b->StoneButtonShot(1); // travelling: ignored
    EXPECT_TRUE(b->buttons[0].IsPressed());
    b->StoneButtonShot(4);
    harness.RunUntil([&] { return b->IsCompleted(); }, 40);
    EXPECT_TRUE(b->IsCompleted());
    harness.RunSeconds(1.1);
    EXPECT_EQ(completions, 1);
}

TEST_F(LaserBoardTest, SwitchingOnRisesOverASecond) {
    auto* b = Load<PuzzleButtonsLaser>(
        Board("PuzzleButtonsLaser", true, R"(, "puzzleDisplay": {"ref": "board/Transform"})"));
    b->SetActive(false, false, 0);
    b->SetActive(true, true, 0);
    // The board is active from the start of the rise, not from its end.
    EXPECT_TRUE(b->IsActive());
    harness.RunSeconds(0.5);
    const float halfway = b->transform()->localPosition().z;
    // Half of the way from -0.5 to 0 is -0.25; the wide bounds prove that it is moving without
    // fixing the shape of the curve.
    EXPECT_GT(halfway, -0.4f);
    EXPECT_LT(halfway, -0.1f);
    harness.RunSeconds(0.6);
    EXPECT_FLOAT_EQ(b->transform()->localPosition().z, 0);
}

} // namespace

namespace {

class ButtonsHelperTest : public TileTest {};

TEST_F(ButtonsHelperTest, PartsPopOneAfterAnotherAndHiddenOnesStayStill) {
    auto* helper = Load<PuzzleButtonsHelper>(
        R"({"id": "hint", "name": "Hint", "components": [{"type": "PuzzleButtonsHelper"}]},
        {"id": "a", "name": "A", "parent": "hint", "components": [{"type": "UIScale", "_transform": {"ref": "a/Transform"}}]},
        {"id": "b", "name": "B", "parent": "hint", "components": [{"type": "UIScale", "_transform": {"ref": "b/Transform"}}]},
        {"id": "c", "name": "C", "parent": "hint", "active": false,
         "components": [{"type": "UIScale", "_transform": {"ref": "c/Transform"}}]})");
    auto scale = [&](const char* name) {
        // Gives null when no object of that name is found, so the lookup itself does not
        // dereference a missing one.
        return Object(name) ? Object(name)->GetComponent<UIScale>() : nullptr;
    };
    UIScale* a = scale("A");
    UIScale* b = scale("B");
    helper->ShowHint(0.5f);
    // A starts by 0.55 s, just after the 0.5 s delay, and B follows between 0.55 s and 0.65 s,
    // which shows the gap between parts.
    harness.RunSeconds(0.55);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
    harness.RunSeconds(0.1);
    EXPECT_TRUE(b->IsPlaying());
    // C is inactive in the JSON and is fetched through its parent's transform instead of the
    // lookup above.
    auto* hidden = helper->transform()->Find("C")->gameObject()->GetComponent<UIScale>();
    EXPECT_FALSE(hidden->IsPlaying());
}

} // namespace
