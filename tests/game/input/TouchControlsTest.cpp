/*
 * Checks what SetControlsState on the player facade does to the on-screen joystick and look pad:
 * they hide with the joystick released, come back with a delayed fade, and are left alone under
 * other input. Start builds the GUI, the fade and the level by hand; the cases then switch the
 * controls and read the objects, the releases counter and the fade's value.
 */
#include <gtest/gtest.h>

#include "engine/ui/EventTrigger.h"
#include "game/ui/GameGUI.h"
#include "game/ui/UIAlpha.h"
#include "tests/game/input/PlayerFixture.h"

namespace {

// A chapter in play with the shell's joystick and look pad, a controls fade on the player facade and a
// stored current level past the first chapter.
class TouchControls : public PlayerTest {
protected:
    void Start(bool touchScreen) {
        settings = MakeSettings();
        settings->saveData.currentLevel = 2;
        StartManager(touchScreen, true);
        if (!touchScreen) Frame([](engine::InputState& s) { s.InjectMouseMove({5, 5}); });
        gui = Make("GameGUI")->AddComponent<GameGUI>();
        Frame();
        // Ends whatever coroutines the GUI began in its first frame, before the objects made here
        // are put into its fields.
        gui->StopAllCoroutines();
        gui->moveJoy = Make("MoveJoystick");
        gui->lookPad = Make("LookPad");
        gui->moveJoy->AddComponent<engine::EventTrigger>()->AddListener(
            engine::EventTriggerType::PointerUp, [this](engine::PointerEventData&) { ++releases; });
        auto* fadeObject = Make("ControlsFade");
        // Kept inactive until the duration and the curve are set, so that the fade does not wake
        // with its defaults.
        fadeObject->SetActive(false);
        fade = fadeObject->AddComponent<UIAlpha>();
        fade->_duration = 0.2f;
        fade->_lerpCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
        fadeObject->SetActive(true);
        players->_controlsFade = fade;
        LoadLevel(kFlatFloor);
        gui->OnSceneLoaded(*level, engine::LoadSceneMode::Additive);
        // The load itself gave the controls back; start each case from a still fade.
        fade->Stop();
        fade->ResetToStart();
        releases = 0;
    }

    GameSettings* settings = nullptr;
    GameGUI* gui = nullptr;
    UIAlpha* fade = nullptr;
    int releases = 0;
};

TEST_F(TouchControls, OnTouchTheControlsHideWithTheJoystickLetGoAndFadeBackIn) {
    Start(true);
    ASSERT_EQ(manager->CurrentInput(), InputTypes::Touch);
    players->SetControlsState(false, true);
    EXPECT_FALSE(gui->moveJoy->activeSelf());
    EXPECT_FALSE(gui->lookPad->activeSelf());
    EXPECT_EQ(releases, 1) << "released while it could still take the release";

    players->SetControlsState(true, true);
    EXPECT_TRUE(gui->moveJoy->activeSelf());
    EXPECT_TRUE(gui->lookPad->activeSelf());
    // At 0.25 s the wait is still on. At 0.55 s the wait of 0.3 s and the fade of 0.2 s, 0.5 s
    // together, are both over.
    harness.RunSeconds(0.25);
    EXPECT_FLOAT_EQ(fade->Value(), 0) << "the fade waits 0.3 s";
    harness.RunSeconds(0.3);
    EXPECT_FLOAT_EQ(fade->Value(), 1);
}

TEST_F(TouchControls, OtherInputLeavesTheTouchControlsAlone) {
    Start(false);
    ASSERT_EQ(manager->CurrentInput(), InputTypes::KeyboardAndMouse);
    players->SetControlsState(false, true);
    EXPECT_TRUE(gui->moveJoy->activeSelf());
    EXPECT_EQ(releases, 0);
}

TEST_F(TouchControls, TheFirstChapterGetsNoFade) {
    Start(true);
    // Changed after Start, so the setup is the same as in the first case and only the stored level
    // differs. The 0.6 s below would cover the wait and the whole fade.
    settings->saveData.currentLevel = 0;
    players->SetControlsState(true, true);
    harness.RunSeconds(0.6);
    EXPECT_FLOAT_EQ(fade->Value(), 0);
}

} // namespace
