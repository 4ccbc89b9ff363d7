/*
 * Plays the tutorial as a user would and checks which prompts the coach shows and which step it
 * stores. The fixture creates the settings and the input manager, then loads the coach; a test
 * then calls LoadTutorial for the player and the puzzle, and Init with the step to start from.
 * Step 0 runs through the how-to screen, the look bar and the move bar, and step 1 coaches the
 * line puzzle with two fingers. Input is injected frame by frame, or passed straight to the
 * puzzle's drag handlers. Derived fixtures switch to touch or gamepad, or begin at the puzzle
 * step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/NullDevice.h"
#include "game/levels/TutorialManager.h"
#include "game/puzzles/PuzzleLines.h"
#include "tests/game/input/PlayerFixture.h"

namespace {

// The coach from its prefab next to the host's managers, and a tutorial scene with the player and the
// line puzzle (colour 1 links cells 0 and 6, colour 2 links 2 and 7) carrying the two finger
// containers. Keyboard and mouse are the input.
class Coach : public PlayerTest {
protected:
    // StartManager takes touch before pad, the reverse of this constructor. The step of 0.05 s
    // means 20 frames a second, which turns the frame limits below into time: 200 frames are 10 s.
    // The content check is an EXPECT because a fatal assertion returns from its function, which a
    // constructor does not allow.
    explicit Coach(bool pad = false, bool touch = false) : PlayerTest(0.05) {
        settings = MakeSettings();
        StartManager(touch, pad);
        harness.LoadSceneJson(R"({"objects": [{"id": "coach", "prefab": "prefabs/ui/TutorialCoach.json"}]})",
                              "CoachCanvas");
        EXPECT_TRUE(harness.ContentErrors().empty()) << harness.ContentErrors().front();
        coach = TutorialManager::Instance();
        harness.RunFrames(1);
    }

    // The puzzle's panel this far ahead of the player.
    void LoadTutorial(float puzzleAhead = 20) {
        // Both containers start inactive, so a finger that shows later was switched on by the
        // coach. The image under the first one is tilted by -20 degrees, which gives the check for
        // an upright mouse cursor something to detect.
        const char* fingers = R"(
            {"id": "f1", "rect": {"sizeDelta": [80, 80]}, "name": "FingerContainer", "parent": "door.canvas", "active": false,
             "components": [{"type": "CanvasGroup"}, {"type": "UITransform", "_rectTransform": {"ref": "f1/RectTransform"},
               "_from": [-110, 110, 0], "_to": [-110, -110, 0], "_duration": 1}]},
            {"id": "f1s", "rect": {"sizeDelta": [80, 80]}, "name": "Finger", "parent": "f1", "components": [{"type": "CanvasGroup"},
              {"type": "UITransform", "_rectTransform": {"ref": "f1s/RectTransform"}, "_duration": 1},
              {"type": "UIAlpha", "_canvasGroup": {"ref": "f1s/CanvasGroup"}, "_duration": 0.4}]},
            {"id": "f1i", "rect": {"sizeDelta": [80, 80]}, "name": "Image", "parent": "f1s", "transform": {"rotation": [0, 0, -20]},
             "components": [{"type": "UIImage"}]},
            {"id": "f2", "rect": {"sizeDelta": [80, 80]}, "name": "FingerContainer2", "parent": "door.canvas", "active": false,
             "components": [{"type": "CanvasGroup"}, {"type": "UITransform", "_rectTransform": {"ref": "f2/RectTransform"},
               "_duration": 1}]},
            {"id": "f2s", "rect": {"sizeDelta": [80, 80]}, "name": "Finger", "parent": "f2", "components": [{"type": "CanvasGroup"},
              {"type": "UITransform", "_rectTransform": {"ref": "f2s/RectTransform"}, "_duration": 1},
              {"type": "UIAlpha", "_canvasGroup": {"ref": "f2s/CanvasGroup"}, "_duration": 0.4}]},
            {"id": "f2d", "rect": {"sizeDelta": [80, 80]}, "name": "Down", "parent": "f2s", "components": [
              {"type": "UITransform", "_rectTransform": {"ref": "f2d/RectTransform"}, "_duration": 1}]},
            {"id": "f2i", "rect": {"sizeDelta": [80, 80]}, "name": "Image", "parent": "f2d", "components": [{"type": "UIImage"}]})";
        const std::string json = std::string(R"({"objects": [)") + kFlatFloor + R"(,
            {"id": "manager", "name": "PuzzleManager", "components": [{"type": "PuzzleManager",
              "lineColors": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1]],
              "squareSizes": [100, 100, 100, 100, 100], "spaceSizes": [10, 10, 10, 10, 10]}]},
            {"id": "puzzles", "name": "Puzzles"},
            {"id": "door", "name": "PuzzleLines", "prefab": "prefabs/puzzles/Lines3.json", "parent": "puzzles",
             "transform": {"position": [0, 0, )" +
                                 std::to_string(puzzleAhead) + R"(]}},)" + fingers + R"(,
            {"id": "player", "prefab": "prefabs/Player.json", "transform": {"position": [0, 0.92, 0]}}]})";
        level = harness.LoadSceneJson(json, "Tutorial");
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(harness.ContentErrors().empty()) << harness.ContentErrors().front();
        // The controller is read after Init. A second LoadTutorial also replaces level, player and
        // puzzle, which still point into the old scene until then.
        players->Init();
        player = players->controller.Get();
        puzzle = engine::Engine::Current().FindObjectOfType<PuzzleLines>();
        harness.RunSeconds(0.2);
    }

    engine::GameObject* Label(int anchor) {
        return puzzle->anchorPoints[static_cast<size_t>(anchor)].buttonText.Get();
    }
    engine::GameObject* Cell(int cell) {
        return puzzle->transform()->Find("Canvas/CELL_" + std::to_string(cell) + "/Hit")->gameObject();
    }
    // The pressed object stays the label where the drag began, while the current one follows the
    // pointer. Draw keeps the two apart in the same way.
    static engine::PointerEventData Over(engine::GameObject* pressed, engine::GameObject* current) {
        engine::PointerEventData data;
        data.pointerPressRaycast.gameObject = pressed;
        data.pointerCurrentRaycast.gameObject = current;
        return data;
    }
    // Drags a line from one anchor through the cells to another, as the player does.
    void Draw(int from, std::vector<int> cells, int to) {
        // No frame runs during the drag, so the whole line is drawn between two frames. The last
        // label gets an OnDrag before OnEndDrag, so the line reaches its end point before the
        // pointer is released.
        auto begin = Over(Label(from), Label(from));
        puzzle->OnBeginDrag(begin);
        for (int cell : cells) {
            auto over = Over(Label(from), Cell(cell));
            puzzle->OnDrag(over);
        }
        auto end = Over(Label(from), Label(to));
        puzzle->OnDrag(end);
        puzzle->OnEndDrag(end);
    }
    // Fills cells 0, 3 and 6, the left column of the 3 by 3 grid.
    void DrawFirstLine() { Draw(0, {3}, 1); }
    // Runs from cell 2 through 1, 4, 5 and 8 to 7. With the first line's three cells this covers
    // all nine, which the puzzle needs to count as solved.
    void DrawSecondLine() { Draw(2, {1, 4, 5, 8}, 3); }

    // Injects the same mouse delta in each frame, so the total turn grows with the duration.
    void Look(float dx, double seconds) {
        for (double t = 0; t < seconds; t += harness.frameStep())
            Frame([dx](engine::InputState& s) { s.InjectMouseMove({0, 0}, {dx, 0}); });
    }
    // Goes by the whole hierarchy, so a hint that is active under a hidden parent counts as
    // hidden. An unset reference counts as hidden too.
    bool Shown(const engine::Ref<engine::GameObject>& go) const { return go && go->activeInHierarchy(); }
    // The saved progress, which can lag behind what is on screen: it changes after a step's
    // closing pause.
    int StoredStep() { return settings->saveData.tutorialStep; }

    engine::NullDevice device{1280, 720};
    GameSettings* settings = nullptr;
    TutorialManager* coach = nullptr;
    PuzzleLines* puzzle = nullptr;
};

TEST_F(Coach, TheControlsStepShowsHowToThenFillsTheBarsByLookingAndWalking) {
    LoadTutorial();
    coach->Init(0);
    harness.RunFrames(2);
    EXPECT_TRUE(Shown(coach->_howToPCStepGO));
    EXPECT_FALSE(Shown(coach->_howToStepGO)) << "the touch screen is for touch only";
    EXPECT_FALSE(player->_canMove) << "no walking during the how-to screen";
    // With the two frames above this comes to 6.0 s, the sum of both times; the 0.3 s after it
    // goes past the change.
    harness.RunSeconds(5.9);
    EXPECT_FALSE(Shown(coach->_lookStepGO)) << "4.5 s on screen and 1.5 s fading";
    harness.RunSeconds(0.3);
    ASSERT_TRUE(Shown(coach->_lookStepGO));
    EXPECT_TRUE(coach->showingLookStep);

    // The bar fills only while the player looks; walking is still off.
    HoldFor(engine::KeyCode::W, 1);
    // W was held for a second, yet neither the bar nor the player has moved.
    EXPECT_NEAR(coach->LookProgress(), 0, 1e-6f);
    EXPECT_NEAR(Position().z, 0, 0.05f);
    Look(40, 1);
    const float looked = coach->LookProgress();
    EXPECT_GT(looked, 0);
    EXPECT_NEAR(coach->_lookFillBar->fillAmount, looked, 1e-6f);
    // The round limit keeps the test from hanging if the bar never fills: 200 rounds of half a
    // second are 100 s at most.
    for (int i = 0; i < 200 && coach->showingLookStep; ++i)
        Look(40, 0.5);
    EXPECT_GE(coach->LookProgress(), 1);
    harness.RunSeconds(1.6);
    ASSERT_TRUE(coach->showingMoveStep);
    EXPECT_TRUE(player->_canMove) << "walking is allowed again for the move exercise";

    // About twenty units of walking fill the move bar; then the step is stored and the puzzle step waits.
    const engine::Vector3 start = Position();
    Hold(engine::KeyCode::W);
    // The limit is in frames: 2000 of them are 100 s.
    ASSERT_TRUE(harness.RunUntil([&] { return !coach->showingMoveStep; }, 2000));
    Hold(engine::KeyCode::W, false);
    // The bar counts the steps along x and z, so a walk askew fills it sooner.
    const float walked =
        engine::Distance(Position() * engine::Vector3{1, 0, 1}, start * engine::Vector3{1, 0, 1});
    // For a bar of 20 units, a walk along one axis covers 20 in a straight line, while one at 45
    // degrees covers 20 / 1.414, about 14.1. The bounds allow both with a small margin, as the
    // look exercise leaves the player facing an arbitrary way. The factors of zero take height out
    // of the distance.
    EXPECT_GT(walked, 13.5f);
    EXPECT_LT(walked, 20.5f);
    EXPECT_EQ(StoredStep(), 0) << "stored only after the closing pause";
    harness.RunSeconds(1.1);
    EXPECT_EQ(StoredStep(), 1);
    EXPECT_EQ(coach->currentStep, 1);
}

TEST_F(Coach, WalkingIntoThePuzzleDuringTheMoveExerciseEndsTheControlsStep) {
    // At 6 units the puzzle's zone is reached before the move bar can fill; at the default 20 it
    // lies too far ahead for that.
    LoadTutorial(6);
    coach->Init(0);
    harness.RunSeconds(6.2);
    // Looking goes on through the pause after the look bar fills, until the move exercise starts,
    // so the player ends up facing some arbitrary direction.
    for (int i = 0; i < 200 && !coach->showingMoveStep; ++i)
        Look(40, 0.5);
    ASSERT_TRUE(coach->showingMoveStep);
    // Turn back to the panel as a player would, a little at a time.
    auto yaw = [&] { return std::remainder(player->transform()->eulerAngles().y, 360.0f); };
    // Each frame turns against the remaining angle by at most 4 units: a yaw of -10 gives a delta
    // of 4. The loop stops within one degree of straight ahead, or after 600 frames.
    for (int i = 0; i < 600 && std::abs(yaw()) > 1; ++i)
        Frame([d = -std::clamp(yaw(), -4.0f, 4.0f)](engine::InputState& s) {
            s.InjectMouseMove({0, 0}, {d, 0});
        });
    // The zone is nearer than the walk that fills the bar.
    Hold(engine::KeyCode::W);
    // Accepts the camera's pan into the view as well as the open view, so W is released as soon as
    // the puzzle takes over.
    ASSERT_TRUE(harness.RunUntil([&] { return puzzle->isPanning || puzzle->isActive; }, 400));
    Hold(engine::KeyCode::W, false);
    // A bar that is not full proves that the puzzle ended the exercise and not the distance
    // walked.
    EXPECT_LT(coach->_moveFillBar->fillAmount, 1);
    harness.RunSeconds(2);
    EXPECT_FALSE(coach->showingMoveStep);
    EXPECT_FALSE(Shown(coach->_moveStepGO)) << "no walking prompt over the open puzzle";
    EXPECT_EQ(StoredStep(), 1);
    EXPECT_EQ(coach->currentStep, 1) << "the puzzle step coaches the open puzzle";
    EXPECT_TRUE(puzzle->isActive);
}

TEST_F(Coach, LeavingTheSceneMidStepStopsItAndTheStepStartsAgainFromTheHowTo) {
    LoadTutorial();
    coach->Init(0);
    harness.RunSeconds(6.5);
    ASSERT_TRUE(coach->showingLookStep);
    // The coach came from a scene of its own and stays loaded. The player and puzzle pointers must
    // not be used from here until LoadTutorial sets them again.
    harness.scenes().UnloadSceneAsync(level);
    harness.RunFrames(3);
    EXPECT_FALSE(Shown(coach->_lookStepGO));
    EXPECT_FALSE(coach->showingLookStep);
    // Input without a tutorial scene must not carry the interrupted step forward.
    Look(40, 2);
    EXPECT_EQ(StoredStep(), 0);

    LoadTutorial();
    // The stored step is still 0, so the controls step starts from its first screen and does not
    // resume at the look bar.
    coach->Init(StoredStep());
    harness.RunFrames(2);
    EXPECT_TRUE(Shown(coach->_howToPCStepGO));
    EXPECT_FALSE(coach->showingLookStep);
}

class CoachOnTouch : public Coach {
protected:
    CoachOnTouch() : Coach(false, true) {}
    // Sets the look axis as an on-screen control would. Swipe(0) brings it back to zero, which the
    // test does before it checks the fade.
    void Swipe(float x) {
        Frame([x](engine::InputState& s) { s.Virtual().SetExternalAxis("Look X", x); });
    }
};

TEST_F(CoachOnTouch, TheHowToShowsForItsTimeAndTheFingerFadesOnceTheBarPassesAFifth) {
    LoadTutorial();
    coach->Init(0);
    harness.RunFrames(2);
    ASSERT_TRUE(Shown(coach->_howToStepGO));
    EXPECT_FALSE(Shown(coach->_howToPCStepGO));
    EXPECT_TRUE(player->_canMove) << "only the keyboard and gamepad how-to screens hold the player";
    // The checks fall at 4.4 s and 4.7 s, on either side of the 4.5 s, and the look step is
    // checked at 6.1 s, after the 1.5 s fade.
    harness.RunSeconds(4.3);
    EXPECT_FALSE(coach->_tutorialHintHowToEffect->IsPlaying()) << "on screen for 4.5 s";
    harness.RunSeconds(0.3);
    EXPECT_TRUE(coach->_tutorialHintHowToEffect->IsPlaying()) << "then it fades";
    EXPECT_TRUE(coach->showingHowToStep);
    harness.RunSeconds(1.4);
    ASSERT_TRUE(coach->showingLookStep);

    engine::CanvasGroup* finger = coach->_lookFingerAlpha->GetComponent<engine::CanvasGroup>();
    harness.RunSeconds(0.6);
    EXPECT_TRUE(Shown(engine::Ref<engine::GameObject>(coach->_lookFingerAlpha->gameObject())));
    EXPECT_NEAR(finger->alpha, 1, 1e-4f) << "the finger shows the gesture";
    harness.RunSeconds(1);
    EXPECT_NEAR(coach->LookProgress(), 0, 1e-6f) << "no look, no progress";
    // Stops at the first frame past the threshold. A longer swipe could fill the bar and end the
    // look step, which the last check expects to be still showing.
    for (int i = 0; i < 400 && coach->LookProgress() <= TutorialManager::FingerFadeProgress; ++i)
        Swipe(20);
    ASSERT_GT(coach->LookProgress(), TutorialManager::FingerFadeProgress);
    Swipe(0);
    harness.RunSeconds(0.6);
    EXPECT_NEAR(finger->alpha, 0, 1e-4f) << "the finger has made its point";
    EXPECT_TRUE(coach->showingLookStep);
}

// A gamepad is the input; the parameter switches the sticks in the options.
class CoachOnGamepad : public Coach, public ::testing::WithParamInterface<bool> {
protected:
    // The base constructor has already loaded the coach by now, so the option has to take effect
    // from a later read. Init comes afterwards, in the test.
    CoachOnGamepad() : Coach(true) { settings->saveData.options.isControlsSwitched = GetParam(); }
    // Pushes both sticks alike, so the same input drives the look step whichever stick the option
    // assigns to it.
    void Sticks(float x) {
        Frame([x](engine::InputState& s) {
            s.InjectGamepadAxis(kPadA, engine::GamepadAxis::RightX, x);
            s.InjectGamepadAxis(kPadA, engine::GamepadAxis::LeftX, x);
        });
    }
};

TEST_P(CoachOnGamepad, TheBlinkingStickIsTheOneThatLooksThenTheOneThatMoves) {
    const bool switched = GetParam();
    LoadTutorial();
    coach->Init(0);
    harness.RunFrames(2);
    EXPECT_TRUE(Shown(coach->_howToGamepadStepGO));
    EXPECT_FALSE(Shown(coach->_howToPCStepGO));
    harness.RunSeconds(6.8);
    ASSERT_TRUE(coach->showingLookStep);
    EXPECT_TRUE(Shown(coach->_tutorialHintLookGamepad));
    // Switched sticks look with the left one, otherwise with the right. In the move step below the
    // choice is the other way round.
    UIAlpha* looking =
        (switched ? coach->_tutorialHintLookGamepadLeftEffect : coach->_tutorialHintLookGamepadRightEffect)
            .Get();
    UIAlpha* other =
        (switched ? coach->_tutorialHintLookGamepadRightEffect : coach->_tutorialHintLookGamepadLeftEffect)
            .Get();
    ASSERT_TRUE(looking && other);
    EXPECT_TRUE(looking->IsOnEnd());
    EXPECT_TRUE(other->IsOnStart());

    // A stick's look counts four times what the same look axis counts with mouse or touch in a
    // sixtieth of a second; at this test's 20 frames a second, three times that a frame.
    Sticks(0.5f);
    const float before = coach->LookProgress();
    // The first push brings the stick into position, and this second frame is the one measured.
    // The axes read next belong to that same frame.
    Sticks(0.5f);
    const float axes = std::abs(manager->GetLookAxisX()) + std::abs(manager->GetLookAxisY());
    ASSERT_GT(axes, 0);
    // The factor 0.05 * 60 is 3, so together with the 4 one frame adds 12 times the axes times
    // LookRate.
    EXPECT_NEAR(coach->LookProgress() - before,
                axes * TutorialManager::LookRate * 4 * static_cast<float>(harness.frameStep() * 60), 1e-5f);
    // The direction flips every ten frames, so the view swings back and forth while the bar keeps
    // filling: the progress goes by the size of the axes, not their sign.
    for (int i = 0; i < 400 && coach->showingLookStep; ++i)
        Sticks(i % 20 < 10 ? 1.0f : -1.0f);
    Sticks(0);
    ASSERT_FALSE(coach->showingLookStep);
    harness.RunSeconds(1.6);
    ASSERT_TRUE(coach->showingMoveStep);
    UIAlpha* moving =
        (switched ? coach->_tutorialHintMoveGamepadRightEffect : coach->_tutorialHintMoveGamepadLeftEffect)
            .Get();
    UIAlpha* still =
        (switched ? coach->_tutorialHintMoveGamepadLeftEffect : coach->_tutorialHintMoveGamepadRightEffect)
            .Get();
    ASSERT_TRUE(moving && still);
    EXPECT_TRUE(moving->IsOnEnd());
    EXPECT_TRUE(still->IsOnStart());
}

// Runs the test once for each value of the option. The function supplies the name suffix, which
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Sticks, CoachOnGamepad, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Switched" : "AsShipped";
                         });

class CoachPuzzle : public Coach {
protected:
    // Starts each test with the controls step already stored and the puzzle just opened. Setting
    // isActive directly saves the walk into the zone, and 0.4 s is enough for the coach to notice.
    // The finger times in the tests count from the end of this set-up. A fatal failure here keeps
    // the test body from running.
    void SetUp() override {
        settings->saveData.tutorialStep = 1;
        LoadTutorial();
        coach->Init(1);
        harness.RunSeconds(1);
        EXPECT_FALSE(coach->_isSolvingPuzzle) << "waits for the player to enter the puzzle";
        puzzle->isActive = true;
        harness.RunSeconds(0.4);
        ASSERT_TRUE(coach->_isSolvingPuzzle);
    }
    bool Finger1() const { return Shown(coach->_fingerGO); }
    bool Finger2() const { return Shown(coach->_finger2GO); }
};

TEST_F(CoachPuzzle, TheFirstLineHandsOverFromFingerOneToFingerTwoAndTheSolveStoresTheStep) {
    EXPECT_FALSE(Finger1());
    harness.RunSeconds(2.1);
    ASSERT_TRUE(Finger1()) << "finger 1 comes after 2 s";
    EXPECT_NEAR(coach->_fingerGO->transform()->Find("Finger/Image")->localEulerAngles().z, 0, 1e-3f)
        << "the mouse cursor picture stands upright in the finger's place";
    DrawFirstLine();
    harness.RunSeconds(0.5);
    EXPECT_FALSE(Finger1()) << "faded and switched off";
    EXPECT_EQ(coach->indexCompleted, 1);
    // Now 1.9 s after the first line and then 2.2 s, on either side of the 2 s wait.
    harness.RunSeconds(1.4);
    EXPECT_FALSE(Finger2());
    harness.RunSeconds(0.3);
    EXPECT_TRUE(Finger2()) << "finger 2 shows 2 s after the first line";

    DrawSecondLine();
    ASSERT_TRUE(harness.RunUntil([&] { return StoredStep() == 2; }, 200));
    EXPECT_FALSE(coach->_isSolvingPuzzle);
    EXPECT_FALSE(Finger1());
    EXPECT_FALSE(Finger2());
}

// The first line is drawn before finger 1 has appeared and the second 0.3 s later, inside the 2 s
// before finger 2. The coach must see the solve while it waits, or the step would never be stored.
TEST_F(CoachPuzzle, ASolveWithinTheHandOverWaitStillEndsTheCoaching) {
    DrawFirstLine();
    harness.RunSeconds(0.3);
    DrawSecondLine();
    ASSERT_TRUE(harness.RunUntil([&] { return StoredStep() == 2; }, 200))
        << "the coach must not wait for ever";
    EXPECT_FALSE(coach->_isSolvingPuzzle);
}

TEST_F(CoachPuzzle, AResetPuzzleResetsTheFingersAndTheCoachingStartsOver) {
    harness.RunSeconds(2.1);
    DrawFirstLine();
    harness.RunSeconds(2.2);
    ASSERT_TRUE(Finger2());
    // The second colour drawn the short way leaves cells empty: the puzzle fails and resets.
    Draw(2, {5, 8}, 3);
    harness.RunSeconds(1.2);
    // After the reset the grid holds just the end points, row by row: colour 1 in cells 0 and 6,
    // colour 2 in cells 2 and 7.
    ASSERT_EQ(puzzle->gridMatrix, (std::vector<int>{1, 0, 2, 0, 0, 0, 1, 2, 0})) << "the puzzle has reset";
    EXPECT_FALSE(Finger1());
    EXPECT_FALSE(Finger2());
    // The flag must be cleared once it is handled; left set, it would announce the same reset
    // again.
    EXPECT_FALSE(coach->puzzleReseted) << "taken in by the coach";
    harness.RunSeconds(2.1);
    EXPECT_TRUE(Finger1()) << "the finger routine runs again from finger 1";
    // A failed attempt leaves the stored progress alone, so the puzzle step is still the current
    // one.
    EXPECT_EQ(StoredStep(), 1);
}

} // namespace
