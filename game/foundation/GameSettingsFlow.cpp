// The scene side of the game's flow: chapters and the credits loaded on top of the host scene, the
// unload of the one held, and the consent wait of the start sequence.
#include "engine/core/Log.h"
#include "game/effects/AudioManager.h"
#include "game/foundation/AchievementsManager.h"
#include "game/foundation/Analytics.h"
#include "game/foundation/GameSettings.h"
#include "game/input/PlayerController.h"
#include "game/ui/GameGUI.h"

namespace {

constexpr float ActivationProgress = 0.9f;
constexpr float MusicStopFade = 0.3f;
constexpr const char* CreditsScene = "Credits";

// Null when there is no engine or it has no scene manager; the callers then treat the load or
// unload as not possible.
engine::SceneManager* Scenes() {
    return engine::Engine::Exists() ? engine::Engine::Current().GetSystem<engine::SceneManager>() : nullptr;
}

} // namespace

void GameSettings::LoadLevel(int level) {
    // Resolved before the loading check so that the warning names the real chapter.
    if (level < 0) level = saveData.currentLevel;
    if (_isLoading) {
        engine::Log::Warning("Chapter " + std::to_string(level) +
                             " was asked for while another scene is loading; the request is ignored");
        return;
    }
    // Set before the coroutine starts, so a second request is refused even while the first is
    // still waiting for the old scene to unload. Each path through IE_LoadGame has to clear it, or
    // no scene could be loaded again.
    _isLoading = true;
    StartCoroutine(IE_LoadGame(level));
}

void GameSettings::LoadCredits() {
    if (_isLoading) {
        engine::Log::Warning(
            "The credits were asked for while another scene is loading; the request is ignored");
        return;
    }
    _isLoading = true;
    StartCoroutine(IE_LoadCredits());
}

// Only starts the unload; IE_WaitForUnload waits for it to end.
std::shared_ptr<engine::AsyncOperation> GameSettings::UnloadLevel() {
    engine::SceneManager* scenes = Scenes();
    if (!scenes || !levelScene || !levelScene->isLoaded()) return nullptr;
    return scenes->UnloadSceneAsync(levelScene);
}

engine::Routine GameSettings::CheckGDPR() {
    co_await engine::WaitForSeconds(0.2f);
    if (saveData.gdprAccepted) {
        if (GameGUI* gui = GameGUI::Instance()) gui->ClearGDPR();
        co_return;
    }
    if (GameGUI* gui = GameGUI::Instance()) gui->ShowGDPR();
    // Polls the record, so whatever takes the player's answer only has to set gdprAccepted.
    while (!saveData.gdprAccepted)
        co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForSeconds(1);
}

engine::Routine GameSettings::IE_WaitForUnload() {
    std::shared_ptr<engine::AsyncOperation> unload = UnloadLevel();
    while (unload && !unload->isDone)
        co_await engine::WaitForNextFrame();
}

// Waits in two stages: until progress reaches 0.9 with activation held, then until the released
// operation is done. The caller keeps the same operation and checks its scene afterwards, so a
// failure is not reported here.
engine::Routine GameSettings::IE_LoadAdditive(std::shared_ptr<engine::SceneLoadOperation> operation) {
    if (!operation) co_return;
    // Has to be set before the first wait, or the scene could activate as soon as it is loaded.
    operation->allowSceneActivation = false;
    while (!operation->isDone && operation->progress < ActivationProgress)
        co_await engine::WaitForNextFrame();
    operation->allowSceneActivation = true;
    while (!operation->isDone)
        co_await engine::WaitForNextFrame();
}

engine::Routine GameSettings::IE_LoadGame(int level) {
    // The old chapter must be gone before the new one loads, because OnSceneLoaded points
    // levelScene at the new scene and the old one could then no longer be unloaded through it.
    co_await StartCoroutine(IE_WaitForUnload());

    engine::SceneManager* scenes = Scenes();
    std::shared_ptr<engine::SceneLoadOperation> load =
        scenes ? scenes->LoadSceneAsync(level + 2, engine::LoadSceneMode::Additive) : nullptr;
    if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(MusicStopFade);
    co_await StartCoroutine(IE_LoadAdditive(load));

    if (!load || !load->scene) {
        engine::Log::Error("Chapter " + std::to_string(level) + " cannot be loaded (build index " +
                           std::to_string(level + 2) + "); back to the main menu");
        // Cleared before the GUI is told, so that its handler may ask for another load.
        _isLoading = false;
        if (GameGUI* gui = GameGUI::Instance()) gui->OnLevelLoadFailed();
        co_return;
    }
    if (level == 2)
        if (Analytics* analytics = Analytics::Instance()) analytics->LogEvent("first_level_loaded");
    if (PlayerController* player = PlayerController::Instance()) player->Init();
    if (GameGUI* gui = GameGUI::Instance()) gui->DeactivateLoading(0, 0.5f);
    // Loading counts as running for these 0.5 s too, the same length as passed to
    // DeactivateLoading, so requests during that time are still refused.
    co_await engine::WaitForSeconds(0.5f);
    _isLoading = false;
}

engine::Routine GameSettings::IE_LoadCredits() {
    // Turned on before the unload starts, so the menu camera is already active while the chapter's
    // scene goes away.
    if (GameGUI* gui = GameGUI::Instance())
        if (engine::Camera* camera = gui->menuCamera.Get()) camera->gameObject()->SetActive(true);
    co_await StartCoroutine(IE_WaitForUnload());

    engine::SceneManager* scenes = Scenes();
    std::shared_ptr<engine::SceneLoadOperation> load =
        scenes ? scenes->LoadSceneAsync(CreditsScene, engine::LoadSceneMode::Additive) : nullptr;
    co_await StartCoroutine(IE_LoadAdditive(load));
    // Cleared ahead of the check, which covers success and failure alike. Another load can
    // therefore begin during the 3.5 s wait before the achievement.
    _isLoading = false;
    if (!load || !load->scene) {
        engine::Log::Error("The credits cannot be loaded; back to the main menu");
        if (GameGUI* gui = GameGUI::Instance()) gui->OnLevelLoadFailed();
        co_return;
    }
    co_await engine::WaitForSeconds(3.5f);
    if (AchievementsManager* achievements = AchievementsManager::Instance())
        achievements->Unlock(Achievement::ACH_GAME_COMPLETED);
}
