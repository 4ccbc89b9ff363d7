// The game played on a touch screen alone: the host scene from the content, fingers put down on the
// screen where the player sees the controls, the tutorial chapter as the place to walk.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/input/InputState.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/time/Clock.h"
#include "engine/ui/EventSystem.h"
#include "game/foundation/GameSettings.h"
#include "game/input/FirstPersonController.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerController.h"
#include "game/levels/TutorialManager.h"
#include "game/ui/GameGUI.h"
#include "game/ui/LaserCannonTouchController.h"
#include "tests/support/RunSeed.h"
#include "tests/support/StoredRecord.h"
#include "tests/support/TempRecordStore.h"

namespace {

using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

// Each test stores a record, boots a fresh game on it, then plays through injected touches and
// reads the result from the player, the GUI or the settings. Player, gui and the angle helpers are
// usable only after BootIntoTheTutorial has succeeded. Injected input needs a frame to be run
// before its effect can be checked.
class TouchPlay : public ::testing::Test {
protected:
    ~TouchPlay() override {
        h.reset();
        // The time scale is global, so it is put back after the game is gone; otherwise the next
        // test in this process could start slowed or paused.
        engine::Time::SetTimeScale(1);
    }

    // A returning player in the tutorial, at this step of the coach, on either hand.
    void StoreRecord(int tutorialStep, bool leftHanded) {
        // The running game goes first: whatever it saves while shutting down would otherwise land
        // on top of the record written below. This matters when one test boots twice.
        h.reset();
        SaveData record = ReturningPlayer(0);
        record.tutorialStep = tutorialStep;
        record.options.isControlsSwitched = leftHanded;
        ::StoreRecord(records.store, record);
    }
    // Starts the game on a touch screen and taps play on the main menu.
    void BootIntoTheTutorial() {
        h = std::make_unique<engine::testing::Harness>(engine::testing::Harness::Options{0.05, true});
        h->engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
        h->engine().AddSystem(std::make_unique<engine::RenderSystem>(h->engine(), device));
        // Set before the scene loads, so that whatever asks about touch while loading already gets
        // the right answer.
        h->input().SetTouchSupported(true);
        ASSERT_TRUE(h->LoadScene("MainMenu"));
        ASSERT_TRUE(h->ContentErrors().empty()) << h->ContentErrors().front();
        gui = GameGUI::Instance();
        ASSERT_NE(gui, nullptr);
        ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu; }, 8));
        h->RunSeconds(1);
        engine::GameObject* play = Named("TapToPlay");
        ASSERT_NE(play, nullptr);
        Tap(0, ScreenCentre(play));
        ASSERT_TRUE(RunUntil(
            [&] {
                // There may be no player yet while the level loads, so null simply means keep
                // waiting.
                FirstPersonController* fps = Player();
                return fps && fps->enabled() && gui->IsLevelLoaded() &&
                       h->scenes().GetSceneByName("Tutorial") != nullptr;
            },
            10))
            << "a tap on play starts the tutorial";
        ASSERT_EQ(InputManager::Instance()->CurrentInput(), InputTypes::Touch);
        // StoreRecord leaves the sensitivity of a new record alone, so the default is the value to
        // expect here.
        EXPECT_FLOAT_EQ(GameSettings::Instance()->saveData.options.sensitivity, Options{}.sensitivity)
            << "the stored look sensitivity survives a start on a touch screen";
    }
    bool RunUntil(const std::function<bool()>& condition, double seconds) {
        // Seconds become a frame limit: 8 s at 0.05 s a frame is 160 frames, plus one, which also
        // makes up for a quotient cut off just below a whole number.
        return h->RunUntil(condition, static_cast<int>(seconds / h->frameStep()) + 1);
    }
    engine::GameObject* Named(const std::string& name) {
        // Finds only objects with a RectTransform, which ScreenCentre relies on; the first match
        // wins, and null means there is none.
        for (engine::RectTransform* r : h->engine().FindObjectsOfType<engine::RectTransform>(true))
            if (r->gameObject()->name == name) return r->gameObject();
        return nullptr;
    }
    // Overlay canvases lie in screen pixels.
    static Vector2 ScreenCentre(engine::GameObject* go) {
        const auto c = dynamic_cast<engine::RectTransform*>(go->transform())->GetWorldCorners();
        // Corners 0 and 2 lie opposite each other, so their mean is the centre: (100, 50) and
        // (300, 150) give (200, 100).
        return Vector2((c[0] + c[2]) * 0.5f);
    }
    // What a finger put down here would press.
    static bool OnTop(Vector2 at, engine::GameObject* control) {
        const auto hits = engine::EventSystem::current()->RaycastAll(at);
        // Only the front hit counts, so a control under a cover is not on top even though the ray
        // reaches it. This is how the tests wait for the loading cover to go.
        return !hits.empty() && hits.front().gameObject.Get() == control;
    }
    // The id ties the phases of one finger together: Began, Moved and Ended of a stroke must carry
    // the same one. Positions are absolute, not steps from the last.
    void Finger(int id, TouchPhase phase, Vector2 at) {
        h->Inject([=](engine::InputState& s) { s.InjectTouch(id, phase, at); });
    }
    void Tap(int id, Vector2 at) {
        Finger(id, TouchPhase::Began, at);
        // Press and release get a frame each, so the game sees the finger down before it sees it
        // lifted.
        h->RunFrames(1);
        Finger(id, TouchPhase::Ended, at);
        h->RunFrames(1);
    }
    static FirstPersonController* Player() {
        PlayerController* players = PlayerController::Instance();
        return players ? players->controller.Get() : nullptr;
    }
    static float Yaw() { return Player()->transform()->eulerAngles().y; }
    static float Pitch() {
        float x = Player()->M_Camera()->transform()->localEulerAngles().x;
        // Euler angles run from 0 to 360, so a view slightly above the horizon reads 350; this
        // turns it into -10 and keeps comparisons free of the jump at 0. Looking up makes the
        // value smaller.
        return x > 180 ? x - 360 : x;
    }
    Vector3 Position() const { return Player()->transform()->position(); }
    // Where the player's thumbs go: the bottom corners, mirrored for the left hand.
    static Vector2 MoveThumb(bool leftHanded) { return leftHanded ? Vector2(1130, 150) : Vector2(150, 150); }
    // Both thumbs mirror about the middle of the 1280 pixel wide device: 150 becomes 1130 and 980
    // becomes 300. A device of another width needs new points.
    static Vector2 LookThumb(bool leftHanded) { return leftHanded ? Vector2(300, 350) : Vector2(980, 350); }

    RunSeed seed;
    // Handed to the render system, so it is declared before h and outlives it.
    engine::NullDevice device{1280, 720};
    TempRecordStore records;
    std::unique_ptr<engine::testing::Harness> h;
    // Not owned, and good only for the game of the latest boot, which sets it again.
    GameGUI* gui = nullptr;
};

TEST_F(TouchPlay, OneThumbWalksWhileTheOtherLooksOnEitherHand) {
    for (bool leftHanded : {false, true}) {
        SCOPED_TRACE(leftHanded ? "left-handed" : "right-handed");
        StoreRecord(2, leftHanded);
        BootIntoTheTutorial();
        ASSERT_TRUE(gui->moveJoy->activeInHierarchy() && gui->lookPad->activeInHierarchy());
        const Vector2 move = MoveThumb(leftHanded), look = LookThumb(leftHanded);

        ASSERT_TRUE(
            RunUntil([&] { return OnTop(move, gui->moveJoy.Get()) && OnTop(look, gui->lookPad.Get()); }, 3))
            << "the cover of the load lifts off the controls";
        const Vector3 start = Position();
        const float yaw = Yaw();
        Finger(0, TouchPhase::Began, move);
        Finger(1, TouchPhase::Began, look);
        h->RunFrames(1);
        // The thumb goes 60 pixels up from where it landed and then sends nothing more; the held
        // joystick alone has to keep the player walking during the look drag.
        Finger(0, TouchPhase::Moved, move + Vector2(0, 60));
        h->RunFrames(1);
        // Twenty frames of 0.05 s make one second, in which the look finger travels 4 pixels a
        // frame, 80 in all.
        for (int i = 1; i <= 20; ++i) {
            Finger(1, TouchPhase::Moved, look + Vector2(4.0f * i, 0));
            h->RunFrames(1);
        }
        const Vector3 walked = Position() - start;
        // Height is left out, so settling onto the floor does not count as walking.
        EXPECT_GT(std::hypot(walked.x, walked.z), 1.5f) << "a second of walking";

        Finger(0, TouchPhase::Ended, move + Vector2(0, 60));
        Finger(1, TouchPhase::Ended, look + Vector2(80, 0));
        h->RunFrames(3);
        const Vector3 stopped = Position();
        h->RunFrames(10);
        EXPECT_LT(glm::distance(Position(), stopped), 0.01f) << "lifting the thumb stops the player";
        // The remainder gives the shortest signed turn, so passing north does no harm: from 350 to
        // 10 is -340, which becomes 20.
        EXPECT_NEAR(std::remainder(Yaw() - yaw, 360.0f), 19, 3)
            << "turned right by the drag (the view eases in)";

        // Each hand's corner does only its own job.
        const float pitch = Pitch();
        // The joystick is untouched during this upward drag of 40 pixels, so a change of position
        // could only come from the look corner.
        Finger(2, TouchPhase::Began, look);
        h->RunFrames(1);
        for (int i = 1; i <= 10; ++i) {
            Finger(2, TouchPhase::Moved, look + Vector2(0, 4.0f * i));
            h->RunFrames(1);
        }
        Finger(2, TouchPhase::Ended, look + Vector2(0, 40));
        h->RunFrames(3);
        EXPECT_LT(glm::distance(Position(), stopped), 0.01f) << "the look corner does not walk";
        EXPECT_LT(Pitch(), pitch - 5) << "dragging up looks up";
    }
}

TEST_F(TouchPlay, TheControlsComeUpWithATouchAndGoAwayWithTheMouse) {
    StoreRecord(2, false);
    BootIntoTheTutorial();
    const Vector2 move = MoveThumb(false);
    ASSERT_TRUE(RunUntil([&] { return OnTop(move, gui->moveJoy.Get()); }, 3));
    h->Inject([](engine::InputState& s) { s.InjectMouseMove({640, 360}, {30, 0}); });
    h->RunFrames(1);
    ASSERT_EQ(InputManager::Instance()->CurrentInput(), InputTypes::KeyboardAndMouse);
    EXPECT_FALSE(gui->moveJoy->activeInHierarchy() || gui->lookPad->activeInHierarchy());
    // The cannon's fire and exit buttons are for fingers alone: the mouse fires and leaves by itself.
    LaserCannonTouchController* cannon = LaserCannonTouchController::Instance();
    ASSERT_NE(cannon, nullptr);
    // The parent of the left set is checked, so whether that set itself is switched on plays no
    // part.
    engine::GameObject* fingerButtons = cannon->_buttonsLeft->transform()->parent()->gameObject();
    EXPECT_FALSE(fingerButtons->activeInHierarchy());

    // The joystick is hidden when this tap lands on its place; the tap only has to switch the
    // input back to touch. The walk below starts with a touch of its own.
    Tap(0, move);
    ASSERT_EQ(InputManager::Instance()->CurrentInput(), InputTypes::Touch);
    ASSERT_TRUE(OnTop(move, gui->moveJoy.Get()) && OnTop(LookThumb(false), gui->lookPad.Get()));
    EXPECT_TRUE(fingerButtons->activeInHierarchy());
    const Vector3 start = Position();
    Finger(0, TouchPhase::Began, move);
    h->RunFrames(1);
    Finger(0, TouchPhase::Moved, move + Vector2(0, 60));
    h->RunFrames(20);
    EXPECT_GT(glm::distance(Position(), start), 1.0f);
}

TEST_F(TouchPlay, TheCoachsExercisesAreDoneWithThePadAndTheJoystick) {
    StoreRecord(0, false);
    BootIntoTheTutorial();
    TutorialManager* coach = TutorialManager::Instance();
    ASSERT_NE(coach, nullptr);
    ASSERT_TRUE(RunUntil([&] { return coach->showingLookStep; }, 10));
    const Vector2 look = LookThumb(false);
    ASSERT_TRUE(RunUntil([&] { return OnTop(look, gui->lookPad.Get()); }, 1));
    EXPECT_FALSE(gui->moveJoy->activeInHierarchy()) << "the look comes first, alone";
    // Strokes of 120 pixels go right and left in turn, so the view swings instead of turning ever
    // further. The limit of 30 ends the loop if the bar never fills.
    for (int stroke = 0; coach->showingLookStep && stroke < 30; ++stroke) {
        Finger(0, TouchPhase::Began, look);
        h->RunFrames(1);
        for (int i = 1; i <= 10; ++i) {
            Finger(0, TouchPhase::Moved, look + Vector2(stroke % 2 ? -12.0f * i : 12.0f * i, 0));
            h->RunFrames(1);
        }
        Finger(0, TouchPhase::Ended, look);
        h->RunFrames(1);
    }
    ASSERT_FALSE(coach->showingLookStep) << "the look bar filled";

    ASSERT_TRUE(RunUntil([&] { return coach->showingMoveStep; }, 3));
    const Vector2 move = MoveThumb(false);
    ASSERT_TRUE(OnTop(move, gui->moveJoy.Get()));
    for (int leg = 0; coach->showingMoveStep && leg < 12; ++leg) {
        // Up the room and back down it, walking backwards.
        const bool ahead = leg % 2 == 0;
        Finger(0, TouchPhase::Began, move);
        h->RunFrames(1);
        Finger(0, TouchPhase::Moved, move + Vector2(0, ahead ? 60.0f : -60.0f));
        // The result is ignored on purpose: a leg ends with the bar full, the turning point
        // reached or 6 s gone, and the loop's condition decides whether another follows. Legs
        // swing between z = -2 and z = -8.
        RunUntil([&] { return !coach->showingMoveStep || (ahead ? Position().z > -2 : Position().z < -8); },
                 6);
        Finger(0, TouchPhase::Ended, move);
        h->RunFrames(2);
    }
    ASSERT_FALSE(coach->showingMoveStep) << "the move bar filled";
    // The stored step may change some frames after the exercise is hidden, so it is waited for.
    ASSERT_TRUE(RunUntil([&] { return GameSettings::Instance()->saveData.tutorialStep == 1; }, 3));
    EXPECT_TRUE(gui->moveJoy->activeInHierarchy() && gui->lookPad->activeInHierarchy())
        << "both controls stay for the rest of the chapter";
}

} // namespace
