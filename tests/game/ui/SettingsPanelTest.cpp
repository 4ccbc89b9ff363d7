// The settings panel of the real host scene, opened from the main menu or as the pause menu, checked
// through the stored record.
#include <algorithm>

#include "engine/platform/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"
#include "game/foundation/Analytics.h"
#include "game/levels/LevelBase.h"
#include "tests/game/ui/ShellFixture.h"

namespace {

// A null reference counts as not shown. Only the object's own flag is read, so a container inside
// a hidden parent still counts as shown; MenuShown in the fixture asks for the whole hierarchy
// instead.
bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeSelf();
}

// These tests call the handlers of GameGUI directly and compare three places: the control on the
// panel, the live options in settings->saveData, and StoredRecord(), which reads the store afresh
// on each call. Telling the last two apart matters, because slider changes reach the store when
// the panel closes, while toggles reach it at once.
class SettingsPanel : public ShellTest {
protected:
    // The level goes into a record that is stored before the boot, so the game starts from it. The
    // helper has to return void, since ASSERT_EQ compiles only in void functions.
    void OpenFromMenu(int currentLevel = 0) {
        BootIntoMenu(currentLevel);
        gui->OnSettingsButton();
        ASSERT_EQ(gui->CurrentScreen(), ActiveScreen::settings);
    }
    // The quality level is process-wide and outlives the harness, so a test that lowers it would
    // change the start of the next one. Level 2 is also what the test of the next start asserts
    // before its first click.
    ~SettingsPanel() override { engine::QualitySettings::SetQualityLevel(2, false); }
};

TEST_F(SettingsPanel, FromTheMenuItOffersPrivacyAndFullResetAndClosingStoresTheOptions) {
    OpenFromMenu();
    EXPECT_TRUE(gui->pauseGO->activeSelf());
    EXPECT_FALSE(MenuShown());
    EXPECT_TRUE(gui->privacyButton->gameObject()->activeSelf());
    EXPECT_FALSE(gui->quitButton->gameObject()->activeSelf());
    // Opened from the menu, the continue button leads back there, so it is labelled as a way back.
    // The reset label likewise names the whole progress here, and only the level when the panel
    // opens inside a chapter.
    EXPECT_EQ(gui->continueLocalize->term, "buttons/back");
    EXPECT_EQ(gui->resetLocalize->term, "buttons/reset_progress");
    EXPECT_EQ(gui->versionText->text, engine::Application::version() + ".7");

    // SetValue passes through the slider's change handler as a drag would, so the option follows
    // without a further call.
    gui->sensitivitySlider->SetValue(0.8f);
    gui->musicSlider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(settings->saveData.options.sensitivity, 0.8f) << "written at once";
    // This check needs a value that differs from the sensitivity ReturningPlayer stores; with an
    // equal one it would fail although nothing had been written early.
    EXPECT_NE(StoredRecord().options.sensitivity, 0.8f) << "stored when the panel closes";
    gui->OnContinueButton();
    EXPECT_EQ(gui->CurrentScreen(), ActiveScreen::menu);
    EXPECT_TRUE(MenuShown());
    EXPECT_FALSE(gui->pauseGO->activeSelf());
    EXPECT_FLOAT_EQ(StoredRecord().options.sensitivity, 0.8f);
    EXPECT_FLOAT_EQ(StoredRecord().options.musicVolume, 0.3f);
    EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(SettingsPanel, FillingTheControlsKeepsWhatIsStoredAndConvertsOldDecibelVolumes) {
    // The record must be changed and stored before Boot, because the settings under test are the
    // ones the game takes from it as it starts.
    SaveData data = ReturningPlayer(0);
    data.options.musicVolume = -20; // decibels, as very old records kept it
    data.options.sensitivity = 1.2f;
    data.options.isCameraSmoothOff = true;
    data.options.isControlsSwitched = true;
    StoreRecord(data);
    Boot();
    ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu && !Covered(); }, 5));
    gui->OnSettingsButton();
    const Options& o = settings->saveData.options;
    // The old value is converted, not clamped: 0.75 is what a straight scale from -80 to 0
    // decibels gives for -20, as 60 / 80. An amplitude ratio would give 0.1.
    EXPECT_FLOAT_EQ(o.musicVolume, 0.75f);
    EXPECT_FLOAT_EQ(gui->musicSlider->value, 0.75f);
    EXPECT_TRUE(o.music);
    // The slider can show no more than its maximum. If filling it ran the change handler, that
    // clamped value would be written back over the player's 1.2, so option and slider are checked
    // separately.
    EXPECT_FLOAT_EQ(o.sensitivity, 1.2f) << "beyond the slider's reach but kept";
    EXPECT_FLOAT_EQ(gui->sensitivitySlider->value, std::min(1.2f, gui->sensitivitySlider->maxValue));
    // The camera option is kept as "off" while its toggle shows "on", so the two must be
    // opposites. The controls option and its toggle have the same sense.
    EXPECT_TRUE(o.isCameraSmoothOff);
    EXPECT_FALSE(gui->cameraSmoothToggle->isOn);
    EXPECT_TRUE(o.isControlsSwitched);
    EXPECT_TRUE(gui->controlsToggle->isOn);
}

TEST_F(SettingsPanel, SoundStepsStopAtTheEndsAndSwitchTheSoundOffAtZero) {
    OpenFromMenu();
    // One step above zero: the step is 0.01, so the first press lands exactly on the lower end and
    // the second one tries to go below it.
    gui->soundSlider->SetValue(0.01f);
    gui->OnSoundSliderDown();
    EXPECT_FLOAT_EQ(settings->saveData.options.soundVolume, 0);
    EXPECT_FALSE(settings->saveData.options.sound);
    gui->OnSoundSliderDown();
    EXPECT_FLOAT_EQ(settings->saveData.options.soundVolume, 0) << "the slider keeps its range";
    gui->OnSoundSliderUp();
    // The step up starts from 0, which proves that the refused press left no hidden negative value
    // behind. The sound flag follows the volume: off at 0, on again as soon as it is above.
    EXPECT_NEAR(settings->saveData.options.soundVolume, 0.01f, 1e-6f);
    EXPECT_TRUE(settings->saveData.options.sound);

    gui->sensitivitySlider->SetValue(0.5f);
    // Sensitivity moves by 0.05 a press, from 0.5 to 0.55, while music moves by 0.01. The expected
    // 0.74 rests on the 0.75 the record starts with. The tolerance allows for float rounding in
    // the sums.
    gui->OnSensitivitySliderUp();
    EXPECT_NEAR(settings->saveData.options.sensitivity, 0.55f, 1e-5f);
    gui->OnMusicSliderDown();
    EXPECT_NEAR(settings->saveData.options.musicVolume, 0.74f, 1e-5f);
}

TEST_F(SettingsPanel, FrameRateAndQualityStepOnlyWithinTheirRanges) {
    OpenFromMenu();
    // One row is one press and the state expected after it. The four flags say which arrows remain
    // visible: an arrow disappears when its direction has no further step.
    struct Step {
        const char* name;
        std::function<void()> step;
        int fps, quality;
        bool fpsUp, fpsDown, qualityUp, qualityDown;
    };
    // The engine starts at quality 2, so the rate, the level and the stored option are all put at
    // their lowest first. InitSettingValues then refills the texts and arrows, which the first row
    // checks without pressing anything.
    engine::Application::SetTargetFrameRate(30);
    engine::QualitySettings::SetQualityLevel(0, false);
    settings->saveData.options.qualitySettings = 0;
    gui->InitSettingValues();
    // The rows build on each other and must keep their order. For example, "quality up to the top"
    // reaches 2 only because the row before it left the level at 1.
    const Step steps[] = {
        {"start", [] {}, 30, 0, true, false, true, false},
        {"fps up", [&] { gui->OnFPSUp(); }, 60, 0, false, true, true, false},
        {"fps up at the top", [&] { gui->OnFPSUp(); }, 60, 0, false, true, true, false},
        {"fps down", [&] { gui->OnFPSDown(); }, 30, 0, true, false, true, false},
        {"fps down at the bottom", [&] { gui->OnFPSDown(); }, 30, 0, true, false, true, false},
        {"quality up", [&] { gui->OnQualityUp(); }, 30, 1, true, false, true, true},
        {"quality up to the top", [&] { gui->OnQualityUp(); }, 30, 2, true, false, false, true},
        {"quality up past the top", [&] { gui->OnQualityUp(); }, 30, 2, true, false, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.step();
        EXPECT_EQ(engine::Application::targetFrameRate(), s.fps);
        EXPECT_EQ(gui->fpsValue->text, std::to_string(s.fps) + " FPS");
        // The engine's level and the saved option are compared with the same number, so a press
        // that changed only one of them is caught.
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), s.quality);
        EXPECT_EQ(settings->saveData.options.qualitySettings, s.quality);
        EXPECT_EQ(gui->qualityValue->term, "settings/quality_" + std::to_string(s.quality));
        EXPECT_EQ(Shown(gui->fpsUp), s.fpsUp);
        EXPECT_EQ(Shown(gui->fpsDown), s.fpsDown);
        EXPECT_EQ(Shown(gui->qualityUp), s.qualityUp);
        EXPECT_EQ(Shown(gui->qualityDown), s.qualityDown);
    }
    EXPECT_EQ(settings->saveData.options.fpsSettings, 30);
    // The table ends at 30, so one press gives 60, and closing the panel must carry that into the
    // store.
    gui->OnFPSUp();
    gui->OnContinueButton();
    EXPECT_EQ(StoredRecord().options.fpsSettings, 60);
}

TEST_F(SettingsPanel, LanguagesStepInNameOrderAndWrapAround) {
    OpenFromMenu();
    ASSERT_EQ(engine::LocalizationManager::CurrentLanguage(), "English");
    // With two languages the name order is English, German. The first step moves forward and the
    // second wraps round; a third language would change these expectations.
    gui->OnLanguageNext();
    EXPECT_EQ(engine::LocalizationManager::CurrentLanguage(), "German");
    EXPECT_EQ(gui->languageValue->term, "settings/language_German");
    gui->OnLanguageNext();
    EXPECT_EQ(engine::LocalizationManager::CurrentLanguage(), "English") << "past the last comes the first";
    gui->OnLanguagePrev();
    EXPECT_EQ(engine::LocalizationManager::CurrentLanguage(), "German") << "before the first comes the last";
    // This last step also brings the process-wide language back to English, which the tests that
    // follow start from.
    gui->OnLanguagePrev();
    EXPECT_EQ(gui->languageValue->term, "settings/language_English");
}

TEST_F(SettingsPanel, TogglesStoreAtOnceWhetherClickedOrBoundToAButton) {
    OpenFromMenu();
    engine::Toggle* controls = gui->controlsToggle.Get();
    engine::Toggle* smooth = gui->cameraSmoothToggle.Get();
    // The starting states are asserted because the steps below flip them: a toggle already at the
    // wanted value would not prove that a change was stored.
    ASSERT_FALSE(controls->isOn);
    ASSERT_TRUE(smooth->isOn);

    controls->SetIsOn(true); // a click on the toggle
    EXPECT_TRUE(StoredRecord().options.isControlsSwitched);
    // The toggle is on at this point and nobody has clicked it, so the handler must turn it off
    // and store the result exactly once. Being turned twice would leave it on.
    gui->OnControlsToggle(); // a button bound to the handler turns the toggle itself
    EXPECT_FALSE(controls->isOn);
    EXPECT_FALSE(StoredRecord().options.isControlsSwitched);

    smooth->SetIsOn(false);
    EXPECT_TRUE(StoredRecord().options.isCameraSmoothOff);
    gui->OnCameraSmoothToggle();
    EXPECT_TRUE(smooth->isOn);
    EXPECT_FALSE(StoredRecord().options.isCameraSmoothOff);

    // Filling sets both toggles from the options. If that counted as a click, the handlers would
    // flip them and store the opposite of the player's choice.
    gui->InitSettingValues();
    EXPECT_FALSE(controls->isOn) << "filling the panel turns nothing over";
    EXPECT_TRUE(smooth->isOn);
}

TEST_F(SettingsPanel, SwitchedControlsMirrorTheJoystickAndLookPad) {
    OpenFromMenu();
    // Bare rects take the place of the touch controls, so each position checked below comes from
    // the layout code and not from the scene.
    auto make = [&](const char* name) {
        auto* rect = engine::GameObject::Create(name)->AddComponent<engine::RectTransform>();
        return engine::Ref<engine::RectTransform>(rect);
    };
    gui->moveJoyRect = make("Joystick");
    gui->lookPadRect = make("LookPad");
    gui->lookPadImageRect = make("LookPadImage");
    gui->moveJoyImageRect = make("JoystickImage");
    gui->moveStickImageRect = make("StickImage");
    // The start ran before these rects were assigned, so the layout has to be applied to them by
    // hand.
    gui->InitControls(); // as the start does
    struct Layout {
        bool switched;
        engine::Vector2 joy, pad, padImage, joyImage;
    };
    // Switching mirrors x only. An anchor at x becomes 1 - x and an offset changes sign: the pad
    // image goes from -250 at the right corner to 250 at the left one, with y still 175. The
    // normal layout comes first because the second pass turns the toggle on and leaves it on.
    for (const Layout& l : {Layout{false, {0, 0}, {1, 0}, {-250, 175}, {-107, -98}},
                            Layout{true, {1, 0}, {0, 0}, {250, 175}, {107, -98}}}) {
        SCOPED_TRACE(l.switched ? "switched" : "normal");
        if (l.switched) {
            // InitControls is not called again here: the toggle itself must move the controls
            // while the panel is open.
            gui->controlsToggle->SetIsOn(true);
            EXPECT_TRUE(StoredRecord().options.isControlsSwitched);
        }
        // Equal anchors and pivot with a zero offset pin the whole rect into one lower corner,
        // without stretching it.
        for (auto* r : {gui->moveJoyRect.Get(), gui->lookPadRect.Get()}) {
            const engine::Vector2 corner = r == gui->moveJoyRect.Get() ? l.joy : l.pad;
            EXPECT_EQ(r->anchorMin, corner);
            EXPECT_EQ(r->anchorMax, corner);
            EXPECT_EQ(r->pivot, corner);
            EXPECT_EQ(r->anchoredPosition, engine::Vector2(0, 0));
        }
        EXPECT_EQ(gui->lookPadImageRect->anchorMin, l.pad);
        EXPECT_EQ(gui->lookPadImageRect->anchoredPosition, l.padImage);
        EXPECT_EQ(gui->moveJoyImageRect->anchoredPosition, l.joyImage);
        // The stick shares the offset of the joystick's image, so both have to move together.
        EXPECT_EQ(gui->moveStickImageRect->anchoredPosition, l.joyImage);
    }
}

TEST_F(SettingsPanel, TheAnalyticsOptOutIsStoredAndHonoured) {
    OpenFromMenu();
    gui->OnPrivacyButton();
    EXPECT_TRUE(Shown(gui->privacyContainerGO));
    EXPECT_FALSE(Shown(gui->settingsContainerGO));
    // The toggle means consent, the reverse of the stored analyticsOptedOut: on here, and
    // switching it off stores true.
    ASSERT_TRUE(gui->privacyToggle->isOn);
    gui->privacyToggle->SetIsOn(false);
    EXPECT_TRUE(StoredRecord().analyticsOptedOut);
    Analytics* analytics = Analytics::Instance();
    // Events may already have been sent during the boot, so the test compares the count before and
    // after instead of expecting zero.
    const size_t sent = analytics->sentEvents.size();
    analytics->LogEvent("main_menu");
    EXPECT_EQ(analytics->sentEvents.size(), sent) << "nothing recorded once opted out";
    gui->OnPrivacyBackButton();
    EXPECT_TRUE(Shown(gui->settingsContainerGO));

    // Left open with the back key, the privacy panel is not there when the pause menu opens next.
    gui->OnPrivacyButton();
    // Continue closes the panel from inside the privacy page, without its own back button. The
    // next opening must therefore choose the settings page itself.
    gui->OnContinueButton();
    gui->OnSettingsButton();
    EXPECT_FALSE(Shown(gui->privacyContainerGO));
    EXPECT_TRUE(Shown(gui->settingsContainerGO));
}

TEST_F(SettingsPanel, ResetInTheMenuClearsAllProgressAndLeavesTheMenuShowing) {
    // Level, progress and the completed flag all start away from their cleared values, so each
    // check after the reset can fail on its own.
    SaveData data = ReturningPlayer(3);
    data.gameProgress = {"tutorial", "level1", "level2"};
    data.completedGame = true;
    StoreRecord(data);
    Boot();
    ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu && !Covered(); }, 5));
    gui->OnSettingsButton();
    gui->OnShowResetConfirmation();
    EXPECT_TRUE(Shown(gui->resetContainerGO));
    EXPECT_FALSE(Shown(gui->settingsContainerGO));
    gui->OnCancelReset();
    EXPECT_EQ(StoredRecord().currentLevel, 3) << "cancel keeps everything";
    gui->OnShowResetConfirmation();
    gui->OnResetButton();
    // One copy is taken so that the three checks look at the same stored state.
    const SaveData stored = StoredRecord();
    EXPECT_EQ(stored.currentLevel, 0);
    EXPECT_TRUE(stored.gameProgress.empty());
    EXPECT_FALSE(stored.completedGame);
    // The reset also closes the panel and its question; no continue press is needed to reach the
    // menu.
    EXPECT_EQ(gui->CurrentScreen(), ActiveScreen::menu);
    EXPECT_TRUE(MenuShown());
    EXPECT_FALSE(gui->pauseGO->activeSelf());
    EXPECT_FALSE(Shown(gui->resetContainerGO));
}

TEST_F(SettingsPanel, ResetInAChapterStartsTheSameChapterAgainFromItsClearedRecord) {
    BootIntoMenu(1);
    EnterChapterFromMenu("Chapter1");
    // The pointer leads into the live progress. A nonzero count is needed for the clearing to be
    // visible once the chapter is back.
    settings->GetLevelProgress("level1")->mistakes = 4;
    // The handle must be taken before the reset. InChapter alone could already be true of the old
    // scene, so the wait below would end before any reload.
    const int before = Loaded("Chapter1")->handle();
    gui->OnPauseButton();
    EXPECT_EQ(gui->resetLocalize->term, "buttons/reset_level");
    EXPECT_FALSE(gui->privacyButton->gameObject()->activeSelf());
    gui->OnShowResetConfirmation();
    gui->OnResetButton();
    // No frame has run since the reset, so the reset itself must have put the time scale back, not
    // the reloaded scene.
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    // Inside a chapter the reset keeps the player's place at 1, whereas the reset in the menu goes
    // back to 0.
    EXPECT_EQ(StoredRecord().currentLevel, 1);
    ASSERT_TRUE(RunUntil([&] { return Reloaded("Chapter1", before) && InChapter("Chapter1"); }, 6));
    EXPECT_EQ(settings->GetLevelProgress("level1")->mistakes, 0);
    EXPECT_FALSE(gui->IsPaused());
    EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(SettingsPanel, AResetBetweenTheChaptersEndAndItsHandOffStartsTheSameChapterAgain) {
    BootIntoMenu(1);
    EnterChapterFromMenu("Chapter1");
    settings->CompleteLevel("level1"); // the end step; the shell hears of it a few seconds later
    // Completing chapter 1 has already moved the record on to 2. The reset must take that back, or
    // the reload would belong to the wrong chapter.
    ASSERT_EQ(settings->saveData.currentLevel, 2);
    const int before = Loaded("Chapter1")->handle();
    gui->OnPauseButton();
    gui->OnShowResetConfirmation();
    gui->OnResetButton();
    // No frame passes between the reset and this call. Were it obeyed, the shell would leave the
    // chapter that is about to start again, so it must neither begin a story nor move the level on
    // from 1.
    gui->EndLevel(); // the hand-off arrives while the reload is under way
    ASSERT_TRUE(RunUntil([&] { return Reloaded("Chapter1", before) && InChapter("Chapter1"); }, 6));
    EXPECT_EQ(settings->saveData.currentLevel, 1);
    EXPECT_FALSE(story->IsStoryActive);
    EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
}

// Played with the mouse: every press is a click at the element's place on screen.
class SettingsByPointer : public SettingsPanel {
protected:
    // The chosen language is process-wide too. This runs before the base destructor, which
    // restores the quality.
    ~SettingsByPointer() override { engine::LocalizationManager::SetLanguage("en"); }
    // A missing parent or path gives null, which ClickOn reports as a failed assertion at the
    // click.
    static engine::GameObject* Child(const engine::Ref<engine::GameObject>& parent, const std::string& path) {
        engine::Transform* t = parent ? parent->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    engine::GameObject* Settings() const {
        engine::Transform* t = gui->_menuCanvas->transform()->Find("Buttons/Settings");
        return t ? t->gameObject() : nullptr;
    }
    std::string Title() const {
        engine::Transform* t = gui->settingsContainerGO->transform()->Find("Title");
        return t ? t->gameObject()->GetComponent<engine::Text>()->text : "";
    }
    // The settings screen grows in each time it shows; a player reaches into it once it has.
    void GrowIn() { h->RunSeconds(0.3); }
    // Opens the reset question from the settings screen and checks that its answers are under the
    // pointer once it has grown in.
    void OpenResetQuestion() {
        // ClickOn reads the button's place at the moment of the click, so the screen has to reach
        // its full size first. At 20 frames a second, 0.3 seconds are 6 frames.
        GrowIn();
        ClickOn(Child(gui->settingsContainerGO, "Reset"));
        ASSERT_TRUE(Shown(gui->resetContainerGO));
        ASSERT_FALSE(Shown(gui->settingsContainerGO));
        // Eight frames are 0.4 seconds, time for the question to grow in before its buttons are
        // measured.
        h->RunFrames(8);
        for (const char* answer : {"Yes", "No"}) {
            engine::GameObject* button = Child(gui->resetContainerGO, answer);
            ASSERT_NE(button, nullptr);
            // Corners 0 and 2 are opposite ones, so their difference in x is the width on screen.
            // A button still small from growing in would fall short of 100.
            const auto corners = dynamic_cast<engine::RectTransform*>(button->transform())->GetWorldCorners();
            EXPECT_GT(corners[2].x - corners[0].x, 100) << answer << " has its full width";
            // HitAt returns the first hit, so anything lying over the answer and catching the
            // pointer fails this check.
            EXPECT_EQ(HitAt(ScreenCentre(button)), button) << answer << " is under the pointer";
        }
    }
};

TEST_F(SettingsByPointer, TheResetQuestionOpensCancelsAndOpensAgainWithItsAnswersUnderThePointer) {
    SaveData data = ReturningPlayer(1);
    data.gameProgress = {"tutorial"};
    StoreRecord(data);
    Boot();
    ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu && !Covered(); }, 5));
    h->RunSeconds(1.5);

    // Once from the menu as the game starts, then again after a chapter was played and left.
    for (const char* when : {"at start", "after leaving a chapter"}) {
        SCOPED_TRACE(when);
        ClickOn(Settings());
        ASSERT_EQ(gui->CurrentScreen(), ActiveScreen::settings);
        EXPECT_EQ(Title(), "Settings");
        OpenResetQuestion();
        ClickOn(Child(gui->resetContainerGO, "No"));
        EXPECT_FALSE(Shown(gui->resetContainerGO)) << "cancel closes the question";
        EXPECT_TRUE(Shown(gui->settingsContainerGO));
        // The second opening within one visit shows that cancelling left the question able to grow
        // in again.
        OpenResetQuestion();
        ClickOn(Child(gui->resetContainerGO, "No"));
        GrowIn();
        ClickOn(Child(gui->settingsContainerGO, "Continue"));
        ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu; }, 2));
        // The single entry is the "tutorial" stored at the top of the test.
        EXPECT_EQ(StoredRecord().gameProgress.size(), 1u) << "nothing was reset";
        // Only the first round plays a chapter and leaves it. The second then repeats the same
        // clicks on a menu that has been hidden and shown again.
        if (std::string(when) == "at start") {
            ClickOn(gui->_menuCanvas->transform()->Find("TapToPlay")->gameObject());
            ASSERT_TRUE(RunUntil([&] { return InChapter("Chapter1"); }, 6))
                << "Play does not start the chapter";
            // Escape is held for one frame and then released, so the game sees one press; the
            // release takes effect in the frames RunUntil runs.
            h->Inject([](engine::InputState& s) { s.InjectKey(engine::KeyCode::Escape, true); });
            h->RunFrames(1);
            h->Inject([](engine::InputState& s) { s.InjectKey(engine::KeyCode::Escape, false); });
            ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::settings; }, 2));
            // The same panel carries another title when it serves as the pause menu.
            EXPECT_EQ(Title(), "Paused");
            GrowIn();
            ClickOn(gui->quitButton->gameObject());
            ASSERT_TRUE(
                RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu && !Covered(); }, 8));
            h->RunSeconds(1.5);
        }
    }

    ClickOn(Settings());
    OpenResetQuestion();
    ClickOn(Child(gui->resetContainerGO, "Yes"));
    EXPECT_TRUE(StoredRecord().gameProgress.empty()) << "yes resets the progress";
    EXPECT_EQ(gui->CurrentScreen(), ActiveScreen::menu);
}

TEST_F(SettingsByPointer, TheChosenLanguageAndQualityHoldAtTheNextStart) {
    BootIntoMenu();
    h->RunSeconds(1.5);
    // Both starting points are asserted because the result depends on them: one step on from "en"
    // gives "de", and one step down from 2 gives 1.
    ASSERT_EQ(engine::LocalizationManager::CurrentLanguageCode(), "en");
    ASSERT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    ClickOn(Settings());
    GrowIn();
    ClickOn(gui->qualityDown.Get());
    // The language's next step sits on the row of its value.
    const float row =
        dynamic_cast<engine::RectTransform*>(gui->languageValue->transform())->anchoredPosition.y;
    engine::GameObject* next = nullptr;
    // Several rows have a button named "Up", so the height of the language value picks the right
    // one. If none matches, next stays null and ClickOn fails.
    for (engine::Transform* c : gui->languageValue->transform()->parent()->Children())
        if (c->gameObject()->name == "Up" &&
            dynamic_cast<engine::RectTransform*>(c)->anchoredPosition.y == row)
            next = c->gameObject();
    ClickOn(next);
    EXPECT_EQ(engine::LocalizationManager::CurrentLanguageCode(), "de");
    // The open panel must change its texts at once, without being closed first.
    EXPECT_EQ(Title(), "Einstellungen");
    ClickOn(Child(gui->settingsContainerGO, "Continue"));
    ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu; }, 2));

    // A new run: the engine's language and quality as a fresh process has them, the record from disk.
    h.reset();
    // The harness goes first, so the old game is gone before its storage is detached. gui,
    // settings and story keep their old values until Boot sets them again and must not be used in
    // between.
    RecordStorage::Use(nullptr);
    // Without these two resets the values chosen above would still be in the process, and the
    // checks at the end would pass even if nothing had been stored.
    engine::LocalizationManager::SetLanguage("en");
    engine::QualitySettings::SetQualityLevel(2, false);
    // Opening the store at its own path reads the file back. Loaded is required, so a new empty
    // store cannot pass for the saved one, and the store must be in use again before Boot reads
    // the record.
    ASSERT_EQ(store().Open(store().Path()), engine::StoreOpenResult::Loaded);
    RecordStorage::Use(&store());
    Boot();
    ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu && !Covered(); }, 5));
    EXPECT_EQ(engine::LocalizationManager::CurrentLanguageCode(), "de");
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
    // This label belongs to the menu and is read before the settings are opened, so the stored
    // language must have been applied during the start.
    engine::Transform* label = gui->_menuCanvas->transform()->Find("Buttons/Settings/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gameObject()->GetComponent<engine::Text>()->text, "Einstellungen");
    EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
}

} // namespace
