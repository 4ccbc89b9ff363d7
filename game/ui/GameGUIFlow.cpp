// Entering a chapter, leaving it at its end through the story interlude, and leaving it on request.
#include "engine/core/Log.h"
#include "game/effects/AudioManager.h"
#include "game/effects/AudioMenu.h"
#include "game/foundation/Analytics.h"
#include "game/foundation/GameSettings.h"
#include "game/input/PlayerController.h"
#include "game/levels/StoryManager.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"
#include "game/ui/GamepadUIController.h"
#include "game/ui/HintButton.h"
#include "game/ui/LaserUIController.h"
#include "game/ui/StoneUIController.h"

namespace {

constexpr float LeaveCoverWait = 1.7f;

void PlayMenuMusic() {
    if (AudioManager* audio = AudioManager::Instance())
        if (AudioMenu* menu = AudioMenu::Instance()) audio->PlayMusic(menu->music, 0.5f);
}

engine::Routine WaitForChapterUnload() {
    GameSettings* settings = GameSettings::Instance();
    std::shared_ptr<engine::AsyncOperation> unload = settings ? settings->UnloadLevel() : nullptr;
    do
        co_await engine::WaitForNextFrame();
    while (unload && !unload->isDone);
}

} // namespace

void GameGUI::OnTapToPlayClicked() {
    if (tapToPlayClicked || _inTransition) return;
    tapToPlayClicked = true;
    if (Analytics* analytics = Analytics::Instance()) analytics->LogEvent("gameplay_start");
    StartCoroutine(IE_Load(-1));
}

engine::Routine GameGUI::IE_Load(int level) {
    _inTransition = true;
    if (AudioManager* audio = AudioManager::Instance())
        audio->FadeSource(AudioManager::SourceType::music, 0, 1, 0);
    Fade(0, true, false);
    ActivateLoading(1.5f);
    co_await engine::WaitForSeconds(2);
    SetActive(pauseButton, false);
    if (_currentScreen == ActiveScreen::chapters) SetActive(chaptersCanvasGO, false);
    if (GameSettings* settings = GameSettings::Instance()) settings->LoadLevel(level);
    SetScreen(ActiveScreen::game);
}

void GameGUI::EndLevel() {
    // A leave already under way (quit or reset from the pause menu, or a second call) owns the flow.
    if (_inTransition) {
        engine::Log::Warning("The chapter's end came while the chapter is already being left; ignored");
        return;
    }
    _inTransition = true;
    // Nothing of the finished chapter (hint poll, camera moves, overlays) may run into the next screen.
    CleanupGame();
    if (_shouldReturnToMenu) {
        LoadLevel();
        return;
    }
    GameSettings* settings = GameSettings::Instance();
    StartCoroutine(IE_ShowStory(settings ? settings->saveData.currentLevel : 0, false));
}

engine::Routine GameGUI::IE_ShowStory(int level, bool preRoll) {
    GameSettings* settings = GameSettings::Instance();
    std::shared_ptr<engine::AsyncOperation> unload = settings ? settings->UnloadLevel() : nullptr;
    while (unload && !unload->isDone)
        co_await engine::WaitForNextFrame();

    if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(0.3f);
    DeactivateLoading(0, 0);
    // Nothing in a story is clicked, so the pointer stays out of the pictures; the mouse is left free
    // to leave the window. The next screen with controls brings the pointer back.
    SetCursor(false, false);
    co_await engine::WaitForNextFrame();

    if (level >= 0)
        if (StoryManager* story = StoryManager::Instance()) story->PlayStory(level);
    while (StoryManager::Instance() && StoryManager::Instance()->IsStoryActive)
        co_await engine::WaitForNextFrame();

    settings = GameSettings::Instance();
    if (!settings) co_return;
    const int sceneCount = engine::SceneManager::Current().sceneCountInBuildSettings();
    if (level > 7) {
        settings->saveData.completedGame = true;
        // Nothing after the credits saves, and the game is often closed during them.
        settings->SaveAll();
        LoadCredits();
    } else if (level >= sceneCount - 2) {
        _shouldReturnToMenu = true;
        LoadLevel();
    } else if (preRoll) {
        settings->LoadLevel(-1);
    } else {
        Fade(0, true, true);
        ActivateLoading(0);
        co_await engine::WaitForSeconds(2);
        if (GameSettings* current = GameSettings::Instance()) current->LoadLevel(-1);
    }
}

void GameGUI::LoadLevel() {
    if (!_shouldReturnToMenu) {
        if (GameSettings* settings = GameSettings::Instance()) settings->LoadLevel(-1);
        return;
    }
    _shouldReturnToMenu = false;
    SetActive(menuGOs, true);
    // The cover stays up over a finished chapter: the way to the list lifts it once the chapter is
    // unloaded and the list is there.
    if (isLevelLoaded) Fade(0, true, true);
    SetScreen(ActiveScreen::chapters);
    StartCoroutine(IE_GoToChapters());
}

void GameGUI::GoToChapters() {
    SetScreen(ActiveScreen::chapters);
    StartCoroutine(IE_GoToChapters());
}

engine::Routine GameGUI::IE_GoToChapters() {
    PlayMenuMusic();
    co_await StartCoroutine(WaitForChapterUnload());
    // The chapter's pause controls do not belong over the chapter list.
    SetActive(pauseButton, false);
    SetActive(pauseGOs, false);
    RestoreContinueLevel();
    InitChapters();
    SetActive(chaptersCanvasGO, true);
    SetHintContainerVisible(false);
    HideHintButton(true, false);
    Fade(0, false, false);
    SetCursor(true, false);
    isInGame = false;
    isPaused = false;
    _inTransition = false;
}

void GameGUI::GoToMenu() {
    SetScreen(ActiveScreen::game);
    _inTransition = true;
    Fade(0, true, false);
    CleanupGame();
    StartCoroutine(IE_GoToMenu());
}

engine::Routine GameGUI::IE_GoToMenu() {
    co_await engine::WaitForSeconds(LeaveCoverWait);
    // The music of the last story loops on into the credits; the menu has its own.
    if (StoryManager* story = StoryManager::Instance())
        if (SoundSource* music = story->_storyMusic.Get(); music && music->Source().IsPlaying())
            story->ForceFadeMusic();
    PlayMenuMusic();
    Fade(0, false, false);
    if (CameraDirector* director = CameraDirector::Instance()) director->ResetCinematics();
    co_await StartCoroutine(WaitForChapterUnload());
    SetCursor(true, false);
    HideHintButton(true, false);
    SetHintContainerVisible(false);
    isInGame = false;
    isPaused = false;
    _shouldReturnToMenu = false;
    RestoreContinueLevel();
    InitChapters();
    SetActive(pauseButton, false);
    SetActive(pauseGO, false);
    SetActive(pauseGOs, false);
    HideHintButton(true, false);
    SetActive(menuGOs, true);
    ShowMenu();
    tapToPlayClicked = false;
    SetScreen(ActiveScreen::menu);
    _inTransition = false;
}

void GameGUI::ReloadLevel() {
    _inTransition = true;
    // Asked for from the pause menu: sounds held by the pause would otherwise stay held for good.
    if (AudioManager* audio = AudioManager::Instance()) audio->Resume();
    Fade(0, true, false);
    StartCoroutine(IE_ReloadLevel());
}

engine::Routine GameGUI::IE_ReloadLevel() {
    co_await engine::WaitForSeconds(LeaveCoverWait);
    SetActive(pauseGOs, false);
    SetActive(pauseGO, false);
    SetMenuCameraActive(true);
    if (GameSettings* settings = GameSettings::Instance()) settings->LoadLevel(-1);
}

void GameGUI::LoadCredits() {
    if (GameSettings* settings = GameSettings::Instance()) settings->LoadCredits();
}

void GameGUI::CleanupGame() {
    StopAllCoroutines();
    if (HintButton* hint = HintButton::Instance()) hint->StopHintPoll();
    IsSolvingPuzzle(false);
    // The pause belongs to the chapter: once the cover lifts, a story or the menu shows without it.
    SetActive(pauseButton, false);
    SetActive(resetContainerGO, false);
    if (UIEffect* scale = resetScale.Get()) scale->ResetToStart();
    SetActive(pauseGO, false);
    if (engine::Canvas* hud = gameCanvas.Get()) hud->gameObject()->SetActive(true);
    // The pause menu took the hint container's object away; leaving from there never gave it back.
    SetActive(helpContainer, true);
    if (LaserUIController* laser = LaserUIController::Instance()) laser->SetActive(false, nullptr);
    if (StoneUIController* stones = StoneUIController::Instance()) stones->SetActive(false);
    if (GamepadUIController* gamepad = GamepadUIController::Instance()) gamepad->SetActive(false, false);
    if (PlayerController* player = PlayerController::Instance()) player->IsBlockedController = false;
    SetHintContainerVisible(false);
    if (CameraDirector* director = CameraDirector::Instance()) {
        // Also shows the hint container again. It ends the director's routines, so the vignette's
        // fade-out starts after it.
        director->ResetCinematics();
        director->SetVignetteActive(false, 1, 1);
    }
}

void GameGUI::OnLevelLoadFailed() {
    if (engine::GameObject* loading = loadingGO.Get()) loading->SetActive(false);
    GoToMenu();
}

engine::Routine GameGUI::IE_AutoStartGame() {
    co_await engine::WaitForSeconds(3);
    if (!tapToPlayClicked) OnTapToPlayClicked();
}
