// The pause menu inside a chapter, the settings panel's close, and the quit question of the main menu.
#include "engine/platform/Application.h"
#include "engine/time/Clock.h"
#include "game/effects/AudioManager.h"
#include "game/effects/AudioMenu.h"
#include "game/foundation/Analytics.h"
#include "game/foundation/GameSettings.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerController.h"
#include "game/ui/CustomCursor.h"
#include "game/ui/GameGUI.h"
#include "game/ui/HintButton.h"
#include "game/ui/UIAlpha.h"

namespace {

void DefaultClick() {
    if (AudioMenu* menu = AudioMenu::Instance()) menu->PlayDefaultClick();
}

void SaveRecord() {
    if (GameSettings* settings = GameSettings::Instance()) settings->SaveAll();
}

void SetControls(bool state, bool setCamera) {
    if (PlayerController* player = PlayerController::Instance()) player->SetControlsState(state, setCamera);
}

} // namespace

// The plain form for an ordinary press, which lets the first touch just bring back a faded button.
void GameGUI::OnPauseButton() {
    OnPauseButton(false);
}

void GameGUI::OnPauseButton(bool instant) {
    // Only a chapter in play pauses; while it is being entered or left the cover is up and the leave
    // would freeze under a paused clock. The same holds for a chapter's own fade to black at its end:
    // the pause panel would open under the cover.
    if (isPaused || _currentScreen != ActiveScreen::game || _inTransition) return;
    // Fade switches the cover's object off when an uncovering ends, so pausing becomes possible
    // again once the cover is entirely gone.
    if (UIAlpha* cover = fade.Get(); cover && cover->gameObject()->activeInHierarchy()) return;

    InputManager* input = InputManager::Instance();
    // On touch, a button at the end of its fade needs two taps: the first plays the fade backwards
    // and returns, the second pauses. The instant form skips this.
    if (input && input->CurrentInput() == InputTypes::Touch && !instant)
        if (UIEffect* faded = pauseButtonFadeEffect.Get(); faded && faded->IsOnEnd()) {
            faded->PlayBackwards();
            return;
        }

    // Paused first: the click plays on a source that ignores the pause and is heard now.
    if (AudioManager* audio = AudioManager::Instance()) audio->Pause();
    if (AudioMenu* menu = AudioMenu::Instance()) menu->PlayPauseClick();
    OnPaused.Invoke();
    // Stops scaled time. Each way out of the pause has to set it back to 1 before starting a
    // routine that waits in seconds, or that wait would not end.
    engine::Time::SetTimeScale(0);
    SetCursor(true, false);
    SetCinematicsCanvasEnabled(false);
    if (engine::Canvas* hud = gameCanvas.Get()) hud->gameObject()->SetActive(false);
    if (Analytics* analytics = Analytics::Instance()) analytics->LogPauseButton();
    SetControls(false, false);

    SetActive(pauseButton, false);
    SetActive(pauseGOs, true);
    InitSettingValues();
    isPaused = true;
    if (engine::CanvasGroup* group = pauseCanvasGroup.Get()) group->interactable = true;
    SetActive(pauseGO, true);
    // The main menu's settings use this same panel with these two buttons the other way round, so
    // both are set at each opening. The same goes for the title and button texts below.
    if (engine::Button* privacy = privacyButton.Get()) privacy->gameObject()->SetActive(false);
    if (engine::Button* quit = quitButton.Get()) quit->gameObject()->SetActive(true);
    SetActive(resetContainerGO, false);
    SetActive(settingsContainerGO, true);
    SetActive(privacyContainerGO, false);
    SetActive(helpContainer, false);
    SetActive(qualityReloadNotice, false);

    // A negative index means no hint is active. The index itself is kept, and
    // IE_DeactivatePauseGUI uses it to show the button again.
    if (HintButton* hint = HintButton::Instance(); hint && hint->activeHintIndex >= 0)
        HideHintButton(true, true);

    if (engine::Localize* term = titleLocalize.Get()) term->SetTerm("menu/paused");
    if (engine::Localize* term = continueLocalize.Get()) term->SetTerm("buttons/continue");
    if (engine::Localize* term = resetLocalize.Get()) term->SetTerm("buttons/reset_level");
    if (engine::Localize* term = resetHeaderLocalize.Get()) term->SetTerm("buttons/reset_level");

    for (auto& tween : pauseTweens)
        if (UIEffect* effect = tween.Get()) effect->PlayForward();
    // With the screen no longer set to game, another pause request is turned away at the top.
    SetScreen(ActiveScreen::settings);
}

// Closes three things: the pause menu in a chapter, and the settings panel and quit question of
// the main menu. isInGame picks the branch, and the clock is restarted first because the chapter
// branch goes on to wait in seconds.
void GameGUI::OnContinueButton() {
    engine::Time::SetTimeScale(1);
    if (AudioManager* audio = AudioManager::Instance()) audio->Resume();
    DefaultClick();
    if (engine::CanvasGroup* group = pauseCanvasGroup.Get()) group->interactable = false;
    isPaused = false;
    SetCinematicsCanvasEnabled(true);
    OnUnpaused.Invoke();
    if (isInGame) {
        for (auto& tween : pauseTweens)
            if (UIEffect* effect = tween.Get()) effect->PlayBackwards();
        SetScreen(ActiveScreen::game);
        // A puzzle that uses the pointer keeps it after the pause; otherwise it is hidden for
        // play.
        if (!_puzzlePointer) SetCursor(false, true);
        StartCoroutine(IE_DeactivatePauseGUI());
    } else {
        ShowMenu();
        SetActive(quitCanvasGO, false);
        SetActive(pauseGO, false);
        // The tween is stopped before it is reset, so it cannot carry on from the start value by
        // itself.
        if (UIEffect* scale = settingsScale.Get()) {
            scale->Stop();
            scale->ResetToStart();
        }
        SetActive(menuSettingsGOs, true);
    }
    // The slider handlers change the options in memory without calling SaveAll, so closing the
    // panel is what stores them.
    SaveRecord();
}

// Brings back what OnPauseButton took away, after 0.1 seconds in which the closing tweens can be
// seen.
engine::Routine GameGUI::IE_DeactivatePauseGUI() {
    co_await engine::WaitForSeconds(0.1f);
    isPaused = false;
    SetActive(pauseGO, false);
    SetActive(pauseButton, true);
    GameSettings* settings = GameSettings::Instance();
    if (settings && settings->saveData.currentLevel > 0)
        if (UIEffect* faded = pauseButtonFadeEffect.Get()) faded->PlayForward();
    if (HintButton* hint = HintButton::Instance(); hint && hint->activeHintIndex >= 0)
        ShowHintButton(hint->activeHintIndex);
    SetActive(pauseGOs, false);
    SetActive(helpContainer, true);
    // A puzzle or a camera sequence holds the controls itself, so resuming must not hand them to
    // the player in the middle of one.
    if (!isSolvingPuzzle && !IsCameraCinematic()) SetControls(true, false);
    if (engine::Canvas* hud = gameCanvas.Get()) hud->gameObject()->SetActive(true);
}

void GameGUI::ShowQuitPopup() {
    HideMenu();
    SetScreen(ActiveScreen::quit);
    SetActive(quitCanvasGO, true);
}

void GameGUI::OnQuitYes() {
    DefaultClick();
    // Saved before the request to quit, while the record can still be written.
    SaveRecord();
    engine::Application::Quit();
}

// Shares the main menu branch of OnContinueButton, which hides the quit canvas and shows the menu
// again.
void GameGUI::OnQuitNo() {
    OnContinueButton();
}

void GameGUI::OnQuitButton() {
    DefaultClick();
    if (isInGame) {
        // GoToMenu starts a routine that waits 1.7 seconds, so the clock must be running before it
        // is called.
        engine::Time::SetTimeScale(1);
        // Sounds held by the pause would otherwise stay held for good.
        if (AudioManager* audio = AudioManager::Instance()) {
            audio->Resume();
            audio->StopMusic(1);
        }
        SetActive(settingsContainerGO, false);
        SetActive(pauseGO, false);
        // The pause had switched the display off, and this path does not pass through
        // IE_DeactivatePauseGUI, which would otherwise switch it on.
        if (engine::Canvas* hud = gameCanvas.Get()) hud->gameObject()->SetActive(true);
        if (CustomCursor* cursor = CustomCursor::Instance()) cursor->Visible(false);
        GoToMenu();
    }
    SaveRecord();
}

// Losing the focus of the platform opens the pause menu, but coming back does not close it; the
// player has to continue. The tutorial is left running.
void GameGUI::OnApplicationPause(bool pauseStatus) {
    if (!pauseStatus) return;
    if (!isInGame || !isLevelLoaded || isPaused || !ActiveLevel()) return;
    if (IsTutorialLevel()) return;
    // Instant, because a faded touch button would otherwise use up this one call by merely
    // becoming visible.
    OnPauseButton(true);
}
