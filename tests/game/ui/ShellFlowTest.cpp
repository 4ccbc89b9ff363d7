// The game shell's whole flow on the real host scene: start, menu, chapters, pause, story, credits.
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "game/effects/AudioManager.h"
#include "game/effects/AudioMenu.h"
#include "game/input/FirstPersonController.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerController.h"
#include "game/levels/LevelBase.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/CustomCursor.h"
#include "game/ui/GamepadUIController.h"
#include "game/ui/HintButton.h"
#include "game/ui/LaserUIController.h"
#include "game/ui/StoneUIController.h"
#include "game/world/HintBase.h"
#include "tests/game/ui/ShellFixture.h"

namespace {

// Press and release go into separate frames, so the game sees the key down for one whole frame and
// up in the next. The key is up again on return, which lets two calls in a row count as two
// presses. Each call costs two frames of game time.
void PressEscape(engine::testing::Harness& h) {
    h.Inject([](engine::InputState& s) { s.InjectKey(engine::KeyCode::Escape, true); });
    h.RunFrames(1);
    h.Inject([](engine::InputState& s) { s.InjectKey(engine::KeyCode::Escape, false); });
    h.RunFrames(1);
}

// The game's pointer: shown, and the system pointer held in the window.
struct PointerState {
    // The order matters to the brace initialisers below: {true, false} is a free pointer for
    // menus, {false, true} a hidden one held while walking. The defaulted == compares both, so a
    // check fails if just one of them is wrong.
    bool shown, locked;
    bool operator==(const PointerState&) const = default;
};
// The two halves come from different places, the game's own cursor object and the engine's input
// state, so they can disagree. Reading them as one value catches a change that reached only one of
// them.
PointerState Pointer() {
    return {CustomCursor::Instance()->Visible(), engine::Input::Current().RelativeMouseMode()};
}

// The controller reference may be empty, as when no player is bound. That reads as controls off
// instead of a crash, but the PlayerController itself must exist already.
bool ControlsOn() {
    FirstPersonController* fps = PlayerController::Instance()->controller.Get();
    return fps && fps->enabled();
}

// The answer to the panel is the only event fed in after boot; the rest has to follow by itself.
TEST_F(ShellTest, FirstStartWaitsForConsentThenPlaysTheFirstStoryAndLoadsTheTutorialWithoutTheMenu) {
    Boot();
    // Time enough for a start that does not wait to give itself away: the story must not begin
    // while the panel is open.
    h->RunSeconds(3);
    ASSERT_TRUE(gui->gdprCanvasGO && gui->gdprCanvasGO->activeSelf()) << "the consent panel waits";
    EXPECT_TRUE(CustomCursor::Instance()->Visible()) << "the panel is answered with the pointer";
    EXPECT_TRUE(Covered());
    EXPECT_FALSE(story->IsStoryActive);

    // The handler is called directly here. The way through a click on the button is covered by the
    // next test.
    gui->OnGDPROkayButton();
    EXPECT_TRUE(StoredRecord().gdprAccepted) << "consent is stored at once";
    // Menu and story are passing states, so they are watched frame by frame. The flags only go
    // from false to true, so a single frame of the menu fails the test even if the tutorial is
    // reached afterwards.
    bool menuSeen = false;
    bool storySeen = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            menuSeen |= MenuShown();
            storySeen |= story->IsStoryActive;
            return InChapter("Tutorial");
        },
        20));
    EXPECT_TRUE(storySeen);
    EXPECT_FALSE(menuSeen) << "the first start goes from the story straight into the tutorial";
    EXPECT_EQ(story->TargetStoryPartIndex(), 0);
    EXPECT_EQ(gui->gdprCanvasGO.Get(), nullptr) << "the panel is gone for good";
    ASSERT_NE(gui->ActiveLevel(), nullptr);
    EXPECT_EQ(gui->ActiveLevel()->LEVEL_ID, "tutorial");
    EXPECT_TRUE(ControlsOn());
    EXPECT_FALSE(gui->pauseButton->activeSelf()) << "the coach has begun its first exercise";
    EXPECT_FALSE(settings->saveData.firstStart);
    EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(ShellTest, StartedStraightIntoAChapterOnAFirstRunTheConsentPanelTakesAClick) {
    // As the game starts with a chapter named on its command line.
    Boot();
    // The chapter is added beside the host and made active by hand, because here the shell has not
    // asked for the load. It has to pick up a chapter it did not start.
    ASSERT_TRUE(h->LoadScene("Chapter1", engine::LoadSceneMode::Additive));
    h->scenes().SetActiveScene(Loaded("Chapter1"));
    auto camerasAFrame = [&] {
        // The counters are cleared just before the single frame, so the result is the cameras of
        // that frame and not a running total.
        device_.ResetStats();
        h->RunFrames(1);
        return device_.Stats().cameras;
    };
    ASSERT_TRUE(RunUntil([&] { return gui->gdprCanvasGO && gui->gdprCanvasGO->activeSelf(); }, 3));
    h->RunSeconds(1);
    EXPECT_EQ(Pointer(), (PointerState{true, false})) << "the panel is answered with a free pointer";
    const int camerasWhileAsked = camerasAFrame();
    // The button is found by the handler it calls, not by its name or place, so the panel can be
    // rearranged freely. The search does not stop at a match: if several buttons had this binding,
    // the last would be clicked.
    engine::GameObject* okay = nullptr;
    for (engine::Button* b : gui->gdprCanvasGO->GetComponentsInChildren<engine::Button>(true))
        for (const engine::EventBinding& call : b->onClick.bindings)
            if (call.method == "OnGDPROkayButton") okay = b->gameObject();
    ClickOn(okay);
    EXPECT_TRUE(StoredRecord().gdprAccepted);
    EXPECT_TRUE(RunUntil([&] { return InChapter("Chapter1"); }, 5));
    EXPECT_EQ(Pointer(), (PointerState{false, true})) << "then the chapter takes the pointer";
    EXPECT_EQ(camerasWhileAsked, camerasAFrame()) << "behind the panel the chapter is drawn more than once";
}

TEST_F(ShellTest, ALaterStartShowsTheMainMenuWithItsMusic) {
    BootIntoMenu();
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(gui->gdprCanvasGO.Get(), nullptr) << "consent given before: the panel is removed unseen";
    EXPECT_FALSE(story->IsStoryActive);
    AudioManager* audio = AudioManager::Instance();
    EXPECT_TRUE(audio->IsPlayingMusic());
    // Playing alone would not tell which music it is, so the clip is compared with the one
    // AudioMenu holds.
    EXPECT_EQ(audio->musicSource->Source().Clip(), AudioMenu::Instance()->music.clip);
    EXPECT_EQ(gui->GetActiveCamera(), gui->menuCamera.Get());

    // Escape asks whether to quit; Escape again closes the question.
    PressEscape(*h);
    // The question replaces the menu instead of lying over it, so the screen value, the panel that
    // comes and the one that goes are each checked.
    EXPECT_EQ(gui->CurrentScreen(), ActiveScreen::quit);
    EXPECT_TRUE(gui->quitCanvasGO->activeSelf());
    EXPECT_FALSE(MenuShown());
    PressEscape(*h);
    EXPECT_EQ(gui->CurrentScreen(), ActiveScreen::menu);
    EXPECT_FALSE(gui->quitCanvasGO->activeSelf());
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
}

// Two loads of the same chapter run here, first from the menu and then as a reload. The order of
// the steps cannot be seen from the finished result, so a handler samples the state at the moment
// each scene arrives.
TEST_F(ShellTest, ContinueLoadsTheStoredChapterOnTopOfTheHostAndHandsItToThePlayer) {
    BootIntoMenu(1);
    // What held inside the scene-loaded callback. The defaults make the checks for true fail if
    // the callback never ran. The chapters field is added to, not set, so it must be cleared
    // between loads.
    struct AtLoad {
        bool active = false, levelTaken = false, playerBoundEarly = false, loadingStillShown = false;
        int chapters = 0;
    } atLoad;
    // Added before the load starts, so it catches the first chapter, and it stays registered for
    // the reload. The check on levelTaken counts on the shell having taken the level by the time
    // this handler runs.
    h->scenes().sceneLoaded.Add([&](engine::Scene& scene, engine::LoadSceneMode mode) {
        EXPECT_EQ(mode, engine::LoadSceneMode::Additive);
        atLoad.active = ActiveScene() == &scene;
        atLoad.levelTaken = gui->ActiveLevel() != nullptr;
        FirstPersonController* bound = PlayerController::Instance()->controller.Get();
        // A bound player only counts as early if it belongs to the arriving scene; one from
        // another scene would say nothing about the order.
        atLoad.playerBoundEarly = bound && bound->gameObject()->scene() == &scene;
        atLoad.loadingStillShown = LoadingShown();
        // Counts the copies held at this moment. If the old Chapter1 were still loaded during a
        // reload, the sum would be 2.
        for (int i = 0; i < h->scenes().sceneCount(); ++i)
            atLoad.chapters += h->scenes().GetSceneAt(i)->name() == "Chapter1";
    });

    EnterChapterFromMenu("Chapter1");
    EXPECT_TRUE(atLoad.active) << "the chapter is the active scene before the shell's handler runs";
    EXPECT_TRUE(atLoad.levelTaken);
    EXPECT_FALSE(atLoad.playerBoundEarly) << "the player is bound after the scene-loaded handlers";
    EXPECT_TRUE(atLoad.loadingStillShown);
    EXPECT_NE(Loaded("MainMenu"), nullptr);
    EXPECT_EQ(gui->ActiveLevel()->LEVEL_ID, "level1");
    EXPECT_TRUE(ControlsOn());
    EXPECT_EQ(gui->GetActiveCamera(), PlayerController::Instance()->controller->M_Camera());
    EXPECT_FALSE(gui->menuCamera->gameObject()->activeSelf());

    // A reload unloads the chapter first: one copy of it at any time.
    atLoad = {};
    // The old copy's level reads as gone once it is unloaded; the new scene may reuse the old one's
    // address, so the scene itself does not tell them apart.
    const engine::Ref<LevelBase> before(gui->ActiveLevel());
    gui->ReloadLevel();
    // InChapter alone could be true at once, as the old chapter may still be there right after the
    // call. Waiting for the old level's reference to empty makes sure the new copy is the one
    // seen.
    ASSERT_TRUE(RunUntil([&] { return !before && InChapter("Chapter1"); }, 6));
    EXPECT_EQ(atLoad.chapters, 1);
    EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(ShellTest, PauseStopsTheClockAndContinueGivesTheControlsBack) {
    // One way into the pause and back out. The same checks run on each, so the button handlers and
    // the key must end in the same state.
    struct Way {
        const char* name;
        std::function<void()> pause, resume;
    };
    const Way ways[] = {
        {"buttons", [this] { gui->OnPauseButton(); }, [this] { gui->OnContinueButton(); }},
        {"escape", [this] { PressEscape(*h); }, [this] { PressEscape(*h); }},
    };
    BootIntoMenu(1);
    EnterChapterFromMenu("Chapter1");
    h->RunSeconds(0.5);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The button way runs no frame before the checks, so clock, screen and controls must all
        // have changed by the time the handler returns.
        way.pause();
        EXPECT_TRUE(gui->IsPaused());
        EXPECT_EQ(engine::Time::TimeScale(), 0);
        EXPECT_EQ(gui->CurrentScreen(), ActiveScreen::settings);
        EXPECT_TRUE(gui->pauseGO->activeSelf());
        EXPECT_FALSE(gui->pauseButton->activeSelf());
        EXPECT_FALSE(ControlsOn());
        // Frames still run with the clock at 0, so anything that counts frames or unscaled time
        // could end the pause here.
        h->RunFrames(20);
        EXPECT_TRUE(gui->IsPaused()) << "nothing runs the pause out";

        way.resume();
        // The clock is checked before any further wait, the panel and the controls 0.2 s later:
        // closing the pause may take a moment, restarting time may not.
        EXPECT_EQ(engine::Time::TimeScale(), 1);
        h->RunSeconds(0.2);
        EXPECT_FALSE(gui->IsPaused());
        EXPECT_EQ(gui->CurrentScreen(), ActiveScreen::game);
        EXPECT_FALSE(gui->pauseGO->activeSelf());
        EXPECT_TRUE(gui->pauseButton->activeSelf());
        EXPECT_TRUE(ControlsOn());
    }

    // Inside a puzzle the controls stay with the puzzle after the pause.
    gui->IsSolvingPuzzle(true);
    // The controls are switched off by hand, as no real puzzle is opened. Unlike in the loop
    // above, continue has to leave them off; turning them on without regard to the puzzle flag
    // would let the player walk behind the puzzle.
    PlayerController::Instance()->SetControlsState(false, true);
    gui->OnPauseButton();
    gui->OnContinueButton();
    h->RunSeconds(0.2);
    EXPECT_FALSE(gui->IsPaused());
    EXPECT_FALSE(ControlsOn());
    EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(ShellTest, NoPauseOpensUnderTheCoverOfAChaptersEndFade) {
    BootIntoMenu(1);
    EnterChapterFromMenu("Chapter1");
    h->RunSeconds(0.5);
    // What a chapter's finish does before it hands over: the cover fades in.
    gui->Fade(0, true, false);
    h->RunSeconds(0.3);
    // Without the cover in place the key would open an ordinary pause, so this has to hold before
    // it is pressed.
    ASSERT_TRUE(Covered());
    PressEscape(*h);
    EXPECT_FALSE(gui->IsPaused());
    EXPECT_FALSE(gui->pauseGO->activeSelf()) << "the pause panel opened under the cover";
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST_F(ShellTest, OnTouchTheFirstTapOnTheFadedPauseButtonOnlyBringsItBack) {
    BootIntoMenu(1);
    EnterChapterFromMenu("Chapter1");
    // A finger down and up makes touch the current input. The frame between the two lets the game
    // see the touch begin; with both in one frame it could be missed.
    h->Inject([](engine::InputState& s) { s.InjectTouch(0, engine::TouchPhase::Began, {900, 300}); });
    h->RunFrames(1);
    h->Inject([](engine::InputState& s) { s.InjectTouch(0, engine::TouchPhase::Ended, {900, 300}); });
    ASSERT_TRUE(RunUntil([&] { return InputManager::Instance()->CurrentInput() == InputTypes::Touch; }, 2));
    // The button must have faded fully before the first tap, since a tap on a visible button is
    // the other case, the one the second call shows.
    ASSERT_TRUE(RunUntil([&] { return gui->pauseButtonFadeEffect->IsOnEnd(); }, 4))
        << "the button fades down";

    // The same call has two outcomes: the first is used up by bringing the button back, the second
    // pauses. The 0.1 s between them gives the button time to leave its faded end.
    gui->OnPauseButton();
    EXPECT_FALSE(gui->IsPaused());
    h->RunSeconds(0.1);
    gui->OnPauseButton();
    EXPECT_TRUE(gui->IsPaused());
    gui->OnContinueButton();
    h->RunSeconds(0.2);
    PressEscape(*h);
    EXPECT_TRUE(gui->IsPaused()) << "the back key pauses at once";
}

TEST_F(ShellTest, SendingTheGameToTheBackgroundPausesAChapterButNotTheTutorialOrTheMenu) {
    // The last field is the expected answer and also gives the clock: true means a scale of 0,
    // false a scale of 1.
    struct Case {
        int chapter;
        const char* scene;
        bool pauses;
    };
    for (const Case& c : {Case{0, "Tutorial", false}, Case{1, "Chapter1", true}}) {
        SCOPED_TRACE(c.scene);
        BootIntoMenu(c.chapter);
        // The menu gets the message first and must take it without effect, otherwise the chapter
        // would be entered already paused.
        h->engine().SendApplicationPause(true);
        EXPECT_FALSE(gui->IsPaused()) << "the menu does not pause";
        EnterChapterFromMenu(c.scene);
        h->engine().SendApplicationPause(true);
        EXPECT_EQ(gui->IsPaused(), c.pauses);
        EXPECT_EQ(engine::Time::TimeScale(), c.pauses ? 0 : 1);
        h->engine().SendApplicationPause(false);
        EXPECT_EQ(gui->IsPaused(), c.pauses) << "coming back leaves the pause menu open";
        // The chapter case leaves the scale at 0. The clock is reached by static calls and not
        // through h, so it is set running again before this game is torn down and the next case
        // boots its own.
        engine::Time::SetTimeScale(1);
        h.reset();
    }
}

TEST_F(ShellTest, ASecondLoadWhileOneRunsIsRefusedSoOnlyOneChapterIsHeld) {
    BootIntoMenu(1);
    EnterChapterFromMenu("Chapter1");
    // No frame runs between the two calls, so the first load is still under way when the second is
    // asked for. The first one wins: chapter 0 arrives and the request for chapter 1 ends in a
    // warning.
    settings->LoadLevel(0);
    settings->LoadLevel(1);
    EXPECT_TRUE(h->log().Contains(engine::LogLevel::Warning,
                                  "Chapter 1 was asked for while another scene is loading"));
    ASSERT_TRUE(RunUntil([&] { return InChapter("Tutorial"); }, 6));
    // If the second load had been queued instead of dropped, it would have time to arrive here and
    // change the result.
    h->RunSeconds(1);
    EXPECT_EQ(h->scenes().sceneCount(), 2) << "the host and the tutorial";
}

TEST_F(ShellTest, TheEndOfAChapterPlaysTheStoryUpToTheNextChapterAndLoadsIt) {
    BootIntoMenu(0);
    EnterChapterFromMenu("Tutorial");
    // Completion comes first because what follows the end is chosen from the progress: from the
    // tutorial, number 0, on to chapter 1 and story part 1.
    settings->CompleteLevel("tutorial");
    gui->EndLevel();
    gui->EndLevel(); // a second end while the first is under way changes nothing
    ASSERT_TRUE(RunUntil([&] { return story->IsStoryActive; }, 3));
    EXPECT_EQ(Loaded("Tutorial"), nullptr) << "the finished chapter is gone before the story";
    EXPECT_EQ(story->TargetStoryPartIndex(), 1);
    int partsSeen = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Each frame's index is turned into a count and the highest is kept: index 0 gives 1,
            // index 1 gives 2 and the close at index 2 gives 3. The maximum holds even if the
            // index is reset before the chapter arrives.
            partsSeen = std::max(partsSeen, story->CurrentStoryPartIndex() + 1);
            return InChapter("Chapter1");
        },
        25));
    EXPECT_EQ(partsSeen, 3) << "parts 0 and 1, then the close";
    EXPECT_FALSE(story->IsStoryActive);
    EXPECT_EQ(gui->ActiveLevel()->LEVEL_ID, "level1");
    int chapters = 0;
    // Everything but the host is counted, so a scene of any other name left behind would show as
    // well.
    for (int i = 0; i < h->scenes().sceneCount(); ++i)
        chapters += h->scenes().GetSceneAt(i)->name() != "MainMenu";
    EXPECT_EQ(chapters, 1);
}

// The cover lifts before the story's backdrop comes in: the screen is empty then, with nothing of the
// finished chapter left on it, and stays so through the story.
TEST_F(ShellTest, BetweenAChaptersEndAndItsStoryThereIsNoPauseButton) {
    BootIntoMenu(1);
    EnterChapterFromMenu("Chapter1");
    // The button has to be seen in the chapter first; if it never showed at all, the check at the
    // end would pass without meaning anything.
    ASSERT_TRUE(RunUntil([&] { return gui->pauseButton->activeInHierarchy(); }, 2));
    settings->CompleteLevel("level1");
    gui->Fade(0, true, false); // the chapter's end fade
    h->RunSeconds(1);
    gui->EndLevel();
    // This is the gap to look at: the story has begun and the cover is off, but the backdrop is
    // not there yet. A leftover button would be in plain view, so the watch starts from this
    // point.
    ASSERT_TRUE(RunUntil([&] { return story->IsStoryActive && !Covered(); }, 5));
    ASSERT_FALSE(story->_persistentObjects.front()->activeSelf())
        << "the backdrop came before the cover lifted";
    bool shown = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            // activeInHierarchy takes the parents into account, so the button may be put away by
            // itself or together with its whole group.
            shown |= gui->pauseButton->activeInHierarchy();
            return !story->IsStoryActive;
        },
        25));
    EXPECT_FALSE(shown) << "the pause button shows without a chapter";
}

// The story has nothing to click: while it plays no pointer shows, however the mouse moves, and the
// mouse is not held in the window. The story is reached from the consent panel of a first start, with
// the pointer shown for the panel, and from the end of a chapter.
TEST_F(ShellTest, NoPointerShowsDuringAStoryAndTheMouseIsFree) {
    auto pointerSeen = [] {
        CustomCursor* cursor = CustomCursor::Instance();
        // The game's cursor counts only if it and its parents are active and its canvas is above
        // 0.01 alpha, which ignores the last trace of a fade. The system's cursor counts too,
        // since swapping one for the other would still leave a pointer on the screen.
        const bool drawn = cursor->_cursor->activeInHierarchy() && cursor->_canvas->alpha > 0.01f;
        return drawn || engine::Input::Current().SystemCursorVisible();
    };
    // Shared by both ways into a story. A failed ASSERT in here leaves only this lambda, not the
    // test, because gtest's fatal checks return from the function they stand in.
    auto watchStory = [&](const std::string& next) {
        ASSERT_TRUE(RunUntil([&] { return story->IsStoryActive; }, 5));
        bool seen = false, held = false;
        float x = 100;
        ASSERT_TRUE(RunUntil(
            [&] {
                // The mouse moves in every frame, as a pointer might come back on movement. The
                // position climbs from 100 in steps of 37 up to 1210, the first value over 1200,
                // and then starts again at 100.
                x = x > 1200 ? 100 : x + 37;
                h->Inject([x](engine::InputState& s) { s.InjectMouseMove({x, 360}); });
                // From the backdrop on: the pointer's short fade-out falls in the story's first pause.
                if (story->_persistentObjects.front()->activeSelf()) {
                    seen |= pointerSeen();
                    held |= engine::Input::Current().RelativeMouseMode();
                }
                return !story->IsStoryActive;
            },
            25));
        EXPECT_FALSE(seen) << "a pointer shows over the story";
        EXPECT_FALSE(held) << "the mouse is held in the window";
        ASSERT_TRUE(RunUntil([&] { return InChapter(next); }, 6));
    };
    {
        SCOPED_TRACE("first start");
        Boot();
        ASSERT_TRUE(RunUntil([&] { return gui->gdprCanvasGO && gui->gdprCanvasGO->activeSelf(); }, 3));
        h->RunSeconds(0.5);
        // Shows that the probe can see a pointer at all; without this, seeing none during the
        // story would prove little.
        ASSERT_TRUE(pointerSeen()) << "the consent panel is answered with the pointer";
        ClickOn(Control("Okay"));
        watchStory("Tutorial");
        h.reset();
    }
    {
        SCOPED_TRACE("a chapter's end");
        BootIntoMenu(0);
        EnterChapterFromMenu("Tutorial");
        settings->CompleteLevel("tutorial");
        gui->EndLevel();
        watchStory("Chapter1");
    }
}

TEST_F(ShellTest, QuitFromThePauseMenuReturnsToAUsableMainMenu) {
    BootIntoMenu(1);
    EnterChapterFromMenu("Chapter1");
    gui->OnPauseButton();
    gui->OnQuitButton();
    // Leaving has to restart the clock by itself, because the continue handler is not called on
    // this way out.
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    h->RunSeconds(0.5);
    gui->OnPauseButton(true); // the leave is under way: no second pause under the cover
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    // The screen value could turn to the menu while the cover is still on, so the wait asks for
    // both. The checks after it then see what a player sees.
    ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu && !Covered(); }, 4));
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(Loaded("Chapter1"), nullptr);
    EXPECT_FALSE(gui->IsLevelLoaded());
    EXPECT_FALSE(gui->IsInGame());
    EXPECT_FALSE(gui->pauseGO->activeSelf());
    EXPECT_TRUE(gui->menuCamera->gameObject()->activeSelf());
    EnterChapterFromMenu("Chapter1");
    EXPECT_EQ(gui->_helpContainerCanvasGroup->alpha, 1) << "the hint container is back in the next chapter";
    EXPECT_TRUE(gui->_helpContainerCanvasGroup->interactable);
}

TEST_F(ShellTest, AChapterWithoutASceneFailsWithAClearErrorBackToTheMenu) {
    BootIntoMenu(2);
    // The tap is sent directly, as no chapter will arrive to be waited for.
    gui->OnTapToPlayClicked();
    ASSERT_TRUE(RunUntil(
        [&] { return h->log().Contains(engine::LogLevel::Error, "Chapter 2 cannot be loaded"); }, 5));
    // The minimum over 30 samples catches a cover that lifts for a single frame. The frame runs in
    // the loop's step, so the first sample is taken before any further frame passes.
    float lowest = 1;
    for (int i = 0; i < 30; ++i, h->RunFrames(1))
        lowest = std::min(lowest, gui->fade->_image->color.a);
    EXPECT_EQ(lowest, 1) << "the screen stays covered until the menu is back";
    ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu && !Covered(); }, 4));
    EXPECT_TRUE(MenuShown());
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(h->scenes().sceneCount(), 1);

    // The stored chapter is changed to one that exists. Entering it shows that the failed load no
    // longer counts as running, which would get this one refused.
    settings->saveData.currentLevel = 1;
    EnterChapterFromMenu("Chapter1");
}

TEST_F(ShellTest, AfterTheLastChapterTheCreditsFollowTheStoryAndReturnToTheMenu) {
    BootIntoMenu(1);
    EnterChapterFromMenu("Chapter1");
    settings->saveData.currentLevel = 8; // as completing the last chapter leaves it
    gui->EndLevel();
    ASSERT_TRUE(RunUntil([&] { return story->IsStoryActive; }, 3));
    ASSERT_TRUE(RunUntil([&] { return Loaded("Credits") != nullptr; }, 50));
    EXPECT_TRUE(story->_storyMusic->Source().Loop()) << "the last story's music plays on into the credits";
    EXPECT_TRUE(StoredRecord().completedGame) << "stored before the credits";
    EXPECT_TRUE(story->_storyMusic->Source().IsPlaying());
    // The music and the stored record are checked on arrival; screen, camera and pointer are given
    // two frames to follow the new scene.
    h->RunFrames(2);
    EXPECT_EQ(gui->CurrentScreen(), ActiveScreen::credits);
    EXPECT_EQ(gui->GetActiveCamera(), gui->menuCamera.Get());
    EXPECT_TRUE(CustomCursor::Instance()->Visible()) << "the pointer is there for the menu button";

    gui->OnPauseButton(true);
    EXPECT_FALSE(gui->IsPaused()) << "the credits do not pause";

    // Its menu button is usable after a few seconds; the scene's own timer would go back later.
    auto* menuButton = engine::GameObject::Find("MenuButton")->GetComponent<engine::Button>();
    EXPECT_FALSE(menuButton->interactable);
    h->RunSeconds(4.1);
    // This has to hold before the click is raised by hand, since invoking a locked button would
    // say nothing about what a player can do.
    ASSERT_TRUE(menuButton->interactable);
    menuButton->onClick.Invoke();
    ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu && !Covered(); }, 4));
    EXPECT_EQ(Loaded("Credits"), nullptr);
    EXPECT_TRUE(MenuShown());
    // The story's music is given time to fade after the menu is back, so its volume is read late
    // and with a margin of 0.01.
    h->RunSeconds(4.5);
    EXPECT_NEAR(story->_storyMusic->Source().Volume(), 0, 0.01f) << "the menu has its own music";
    EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(ShellTest, ThePointerShowsOverMenusPuzzlesAndThePauseAndIsHeldOnlyWhileWalking) {
    BootIntoMenu(1);
    // The pointer is mostly read right after the call that should change it, with no frame
    // between, so the change must happen at once.
    const PointerState free{true, false}, walking{false, true};
    EXPECT_EQ(Pointer(), free) << "main menu";
    EnterChapterFromMenu("Chapter1");
    EXPECT_EQ(Pointer(), walking) << "in the chapter";
    gui->IsSolvingPuzzle(true);
    EXPECT_EQ(Pointer(), free) << "in a puzzle";
    // Pause and continue are laid over the puzzle: continue must go back to what was there before,
    // not simply to walking.
    gui->OnPauseButton();
    gui->OnContinueButton();
    EXPECT_EQ(Pointer(), free) << "back in the puzzle after the pause";
    gui->IsSolvingPuzzle(false);
    EXPECT_EQ(Pointer(), walking) << "out of the puzzle";
    // The next pause is asked for only after the earlier one has had 0.2 s to close.
    h->RunSeconds(0.2);
    gui->OnPauseButton();
    EXPECT_EQ(Pointer(), free) << "pause menu";
    gui->OnContinueButton();
    EXPECT_EQ(Pointer(), walking) << "after the pause";
    h->RunSeconds(0.2);
    gui->OnPauseButton();
    gui->OnQuitButton();
    ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu && !Covered(); }, 4));
    EXPECT_EQ(Pointer(), free) << "back in the main menu";
}

TEST_F(ShellTest, LeavingAChapterTakesItsOverlaysVignetteAndCinematicsAlong) {
    BootIntoMenu(1);
    EnterChapterFromMenu("Chapter1");
    CameraDirector* director = CameraDirector::Instance();
    ASSERT_NE(director, nullptr);
    engine::Transform* anchor = PlayerController::Instance()->controller->transform();
    // The overlays, the vignette and the bars are switched on by hand, without a puzzle. The
    // anchor is the player's own transform, which goes with the chapter, so an overlay left on
    // would be tied to an object that is gone.
    LaserUIController::Instance()->SetActive(true, anchor);
    StoneUIController::Instance()->SetActive(true, {anchor});
    GamepadUIController::Instance()->SetActive(true, true);
    PlayerController::Instance()->IsBlockedController = true;
    director->SetVignetteActive(true, 1, 0.1f);
    director->IsCameraCinematic(true);
    h->RunSeconds(0.5);

    // The pause menu hides the bars' canvas, and continue brings it back.
    gui->OnPauseButton();
    EXPECT_FALSE(director->_cinematicsCanvas->enabled());
    gui->OnContinueButton();
    EXPECT_TRUE(director->_cinematicsCanvas->enabled());
    h->RunSeconds(0.2);

    gui->OnPauseButton();
    gui->OnQuitButton();
    ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu && !Covered(); }, 4));
    // Read as soon as the cover is off, with no extra wait: the clearing up has to be finished
    // while the screen is still covered.
    EXPECT_FALSE(LaserUIController::Instance()->IsActive());
    EXPECT_FALSE(StoneUIController::Instance()->IsActive());
    EXPECT_FALSE(GamepadUIController::Instance()->IsActive());
    EXPECT_FALSE(PlayerController::Instance()->IsBlockedController);
    EXPECT_FALSE(director->IsCameraCinematic());
    EXPECT_FALSE(director->_vignetteGO->activeSelf()) << "the vignette has faded out";
    // The mode can be off while the bars are still moving, so each bar's position is checked as
    // well.
    for (auto& bar : director->cinematicsEffects)
        EXPECT_TRUE(bar->IsOnStart()) << "the bars are back at rest";
    EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(ShellTest, AnOfferedHintStepsAsideForThePauseAndIsDroppedWithTheChapter) {
    BootIntoMenu(1);
    EnterChapterFromMenu("Chapter1");
    HintButton* hints = HintButton::Instance();
    ASSERT_NE(hints, nullptr);
    engine::GameObject* button = hints->helpButtonEffect->gameObject();
    // The hint is only marked as ready here. Offering it is left to the chapter's polling, hence
    // the wait; index 0 is the front of the hints list.
    gui->ActiveLevel()->hints.front()->IsAvailable(true);
    ASSERT_TRUE(RunUntil([&] { return hints->activeHintIndex == 0 && button->activeSelf(); }, 3))
        << "the chapter's poll offers the ready hint";

    gui->OnPauseButton();
    // Button and index part ways here: the button is hidden while the index still names the offer,
    // so continue has something to restore.
    EXPECT_FALSE(button->activeSelf());
    EXPECT_EQ(hints->activeHintIndex, 0) << "kept for after the pause";
    gui->OnContinueButton();
    h->RunSeconds(0.2);
    EXPECT_TRUE(button->activeSelf());

    gui->OnPauseButton();
    gui->OnQuitButton();
    ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu && !Covered(); }, 4));
    EXPECT_FALSE(button->activeSelf());
    // -1 stands for no offer. An old 0 kept here would point into the next visit's hints before
    // one of them is ready.
    EXPECT_EQ(hints->activeHintIndex, -1);

    // The next visit polls afresh.
    EnterChapterFromMenu("Chapter1");
    EXPECT_FALSE(button->activeSelf());
    // ActiveLevel is asked again because the chapter was unloaded and loaded anew; a hint pointer
    // kept from the first visit would be dead.
    gui->ActiveLevel()->hints.front()->IsAvailable(true);
    EXPECT_TRUE(RunUntil([&] { return hints->activeHintIndex == 0 && button->activeSelf(); }, 3));
    EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
}

} // namespace
