// The real host scene played with a pad alone: the consent panel, Play, the chapter list's tiles and the
// pause menu, each pressed with Cross on the control the d-pad selected.
#include "engine/input/InputState.h"
#include "engine/ui/EventSystem.h"
#include "game/input/InputManager.h"
#include "game/ui/UIAlpha.h"
#include "tests/game/ui/ShellFixture.h"

namespace {

using engine::GamepadButton;

class ShellByPad : public ShellTest {};

TEST_F(ShellByPad, CrossOnTheConsentPanelAcceptsAndTheTutorialStarts) {
    Boot();
    h->RunSeconds(3);
    ASSERT_TRUE(gui->gdprCanvasGO && gui->gdprCanvasGO->activeSelf());
    TakePad();
    ASSERT_NE(Selected(), nullptr) << "the panel selects its button for the pad";
    PadPress(GamepadButton::South);
    EXPECT_TRUE(StoredRecord().gdprAccepted);
    EXPECT_TRUE(RunUntil([&] { return InChapter("Tutorial"); }, 20));
}

TEST_F(ShellByPad, CrossOnPlayEntersTheChapterToPlay) {
    BootIntoMenu();
    TakePad();
    ASSERT_NE(Selected(), nullptr);
    auto* play = Selected()->GetComponent<engine::Selectable>();
    ASSERT_TRUE(play && play->targetGraphic);
    EXPECT_GT(play->targetGraphic->tint().r, 1) << "the pad's selection stands out from the dark buttons";
    PadPress(GamepadButton::South);
    EXPECT_TRUE(RunUntil([&] { return InChapter("Tutorial"); }, 8));
}

TEST_F(ShellByPad, ThePadOpensAChapterFromItsTileAndQuitsItFromThePause) {
    // The tutorial done, chapter 1 begun.
    SaveData data = ReturningPlayer(1);
    data.levelsProgress.emplace();
    for (const char* id : {"tutorial", "level1"}) {
        auto record = std::make_shared<LevelProgress>(id, true);
        record->isPlayed = true;
        data.levelsProgress->push_back(record);
    }
    data.levelsProgress->front()->isCompleted = true;
    data.gameProgress.push_back("tutorial");
    StoreRecord(data);
    Boot();
    ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu && !Covered(); }, 5));
    TakePad();

    // Menu: down from Play to the row of buttons, then left to the chapter list.
    PadPress(GamepadButton::DpadDown);
    SelectByPad(Control("Chapters"), GamepadButton::DpadLeft);
    PadPress(GamepadButton::South);
    ASSERT_TRUE(
        RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::chapters && !gui->BlockedInput(); }, 3));
    h->RunFrames(3);
    EXPECT_EQ(gui->ChaptersScrollIndex(), 1) << "the chapter to play next is chosen";
    PadPress(GamepadButton::South);

    ASSERT_TRUE(RunUntil([&] { return InChapter("Chapter1"); }, 8)) << "Cross opens the selected tile";

    // Pause with Start, down to Quit, and out to the menu.
    h->RunSeconds(0.5);
    PadPress(GamepadButton::Start);
    ASSERT_TRUE(gui->IsPaused());
    h->RunFrames(2);
    SelectByPad(Control("QuitButton"), GamepadButton::DpadDown);
    PadPress(GamepadButton::South);
    EXPECT_TRUE(
        RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu && MenuShown() && !Covered(); }, 8));
    EXPECT_FALSE(gui->IsPaused());
}

TEST_F(ShellByPad, ThePadIconPulsesWhenThePadTakesOverAndThenSettlesAway) {
    BootIntoMenu();
    auto* tween = dynamic_cast<UIAlpha*>(gui->_gamepadIcon.Get());
    ASSERT_TRUE(tween && tween->_canvasGroup);
    engine::CanvasGroup* icon = tween->_canvasGroup.Get();
    // The brightest and the last alpha over some seconds of play.
    auto watch = [&](double seconds) {
        float brightest = 0;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            h->RunFrames(1);
            brightest = std::max(brightest, icon->alpha);
        }
        return std::pair{brightest, icon->alpha};
    };
    for (const char* round : {"first", "after the mouse"}) {
        SCOPED_TRACE(round);
        TakePad();
        EXPECT_GT(watch(1.5).first, 0.9f) << "the icon shows as the pad takes over";
        watch(3);
        const auto [brightest, last] = watch(3);
        EXPECT_EQ(brightest, 0) << "it has settled away and stays away";
        EXPECT_EQ(last, 0);
        // A walking key hands play back to the keyboard.
        h->Inject([](engine::InputState& s) { s.InjectKey(engine::KeyCode::W, true); });
        h->RunFrames(1);
        h->Inject([](engine::InputState& s) { s.InjectKey(engine::KeyCode::W, false); });
        h->RunFrames(1);
        ASSERT_NE(InputManager::Instance()->CurrentInput(), InputTypes::Gamepad);
    }
}

} // namespace
