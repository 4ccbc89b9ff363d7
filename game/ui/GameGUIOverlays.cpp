// The full-screen cover, the loading overlay, the main menu canvas and the in-chapter display.
#include "engine/scene/SceneManager.h"
#include "engine/ui/TouchPad.h"
#include "game/foundation/Functions.h"
#include "game/foundation/GameSettings.h"
#include "game/input/PlayerController.h"
#include "game/ui/GameGUI.h"

namespace {

// Answers false when there is no engine or no active scene, so callers then behave as in an
// ordinary scene.
bool ActiveSceneNamed(const char* name) {
    engine::Scene* scene = engine::Engine::Exists() ? engine::Engine::Current().activeScene() : nullptr;
    return scene && scene->name() == name;
}

// Builds the end-of-fade callback. It holds a checked reference, since the object may be destroyed
// while the fade is still running.
UIEffect::Callback Deactivate(engine::GameObject* object) {
    engine::Ref<engine::GameObject> target(object);
    return [target] {
        if (engine::GameObject* go = target.Get()) go->SetActive(false);
    };
}

} // namespace

// Forward covers the screen and backward uncovers it. A finished uncovering also switches the
// cover's object off, which OnPauseButton relies on: it refuses to pause while that object is
// active.
void GameGUI::Fade(float delay, bool forward, bool instant) {
    UIAlpha* cover = fade.Get();
    if (!cover) return;
    // Fading in a cover that is already fully on would first uncover the screen for a moment.
    const float alpha = cover->_image ? cover->_image->color.a : cover->Value();
    // Full alpha alone is not enough: a fade-out that has just begun is still at 1 but is playing
    // and not at its end, so it does not count as covered and the new fade-in is allowed to
    // replace it.
    const bool covered =
        cover->gameObject()->activeSelf() && (cover->IsOnEnd() || !cover->IsPlaying()) && alpha >= 1;
    if (forward && !instant && covered) return;
    cover->gameObject()->SetActive(true);
    if (forward && instant) {
        // A fade-out still running would otherwise uncover the screen again and switch the cover off.
        cover->Stop();
        cover->ResetToEnd();
    } else if (forward) {
        cover->Play(delay, true, nullptr, nullptr, false);
    } else {
        cover->Play(delay, false, nullptr, Deactivate(cover->gameObject()), false);
    }
}

// The delay holds back the fade-in, not the activation. Resetting the alpha first keeps the last
// run's value from showing during the wait, such as the 1.5 seconds that IE_Load asks for.
void GameGUI::ActivateLoading(float delay) {
    SetActive(pauseGO, false);
    SetActive(loadingGO, true);
    if (UIAlpha* alpha = loadingAlpha.Get()) {
        alpha->ResetToStart();
        alpha->Play(delay, true, nullptr, nullptr, false);
    }
}

// The two delays are separate: the first is for the loading overlay, the second for the cover
// behind it. The overlay is faded and switched off only if some of it is visible.
void GameGUI::DeactivateLoading(float delay, float fadeDelay) {
    if (UIAlpha* alpha = loadingAlpha.Get(); alpha && alpha->Value() > 0)
        alpha->Play(delay, false, nullptr, Deactivate(loadingGO.Get()), false);
    // The teaser scene stays covered.
    if (!ActiveSceneNamed("FutureLevels")) Fade(fadeDelay, false, false);
}

// Prepares the in-chapter display from the stored options. The credits scene leaves early, before
// the pause button and the player's controls are switched on.
void GameGUI::InitSettings() {
    if (engine::GameObject* pad = lookPad.Get())
        if (auto* touchPad = pad->GetComponent<engine::TouchPad>(); touchPad && GameSettings::Instance())
            touchPad->Sensitivity = GameSettings::Instance()->saveData.options.sensitivity;
    SetActive(resetContainerGO, false);
    if (ActiveSceneNamed("Credits")) return;
    SetActive(pauseButton, true);
    GameSettings* settings = GameSettings::Instance();
    PlayerController* player = PlayerController::Instance();
    // Past the first chapter, or in the tutorial, the pause button starts to fade after 0.3
    // seconds. Forward is towards the faded state, which the first tap in OnPauseButton undoes.
    if ((settings && settings->saveData.currentLevel > 0) || IsTutorialLevel()) {
        if (UIEffect* faded = pauseButtonFadeEffect.Get()) faded->Play(0.3f, true, nullptr, nullptr, false);
        if (player) player->SetBlockStateTrigger(false);
    }
    if (player) player->SetControlsState(true, true);
}

void GameGUI::HideGameGUI() {
    SetActive(pauseButton, false);
    SetActive(lookPad, false);
    SetActive(moveJoy, false);
}

void GameGUI::ShowPauseButton() {
    SetActive(pauseButton, true);
    if (UIEffect* faded = pauseButtonFadeEffect.Get()) faded->Play(0.7f, false, nullptr, nullptr, false);
}

// Also releases _blockedInput, which the chapter list sets when it opens or closes, so the menu
// never appears with its input still blocked.
void GameGUI::ShowMenu() {
    if (engine::Canvas* menu = _menuCanvas.Get()) menu->gameObject()->SetActive(true);
    SetScreen(ActiveScreen::menu);
    _blockedInput = false;
}

// Leaves _currentScreen as it was; the caller sets the screen that follows.
void GameGUI::HideMenu() {
    if (engine::Canvas* menu = _menuCanvas.Get()) menu->gameObject()->SetActive(false);
}

void GameGUI::OnInstagramButton() {
    Functions::ShowInstagram();
}

void GameGUI::OnTwitterButton() {
    Functions::ShowTwitter();
}
