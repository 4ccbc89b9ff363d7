/*
 * Listens for scene loads and chooses a set-up by the scene's name. A menu scene gets the saved
 * quality level; any other has its Crepuscular switched off and then goes through UpdateQuality.
 * That method only forwards to a hook in RenderPathLinks, so without the hook it does nothing.
 */
#include "game/effects/FXManager.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/QualitySettings.h"
#include "game/effects/Crepuscular.h"
#include "game/effects/RenderPathLinks.h"
#include "game/foundation/GameSettings.h"

TARNEL_REGISTER(FXManager, engine::Behaviour) {
    t.Method("UpdateQuality", &FXManager::UpdateQuality);
}

void FXManager::Awake() {
    // Subscribed for as long as it lives, enabled or not.
    if (auto* scenes = engine::Engine::Current().GetSystem<engine::SceneManager>())
        scenes->sceneLoaded.Add(this, &FXManager::OnSceneLoaded);
}

void FXManager::OnDestroy() {
    // The handler has to be removed before this object goes, or a later load would call into a
    // dead one. The engine itself may already be gone at shutdown.
    if (engine::Engine::Exists())
        if (auto* scenes = engine::Engine::Current().GetSystem<engine::SceneManager>())
            scenes->sceneLoaded.Remove(this, &FXManager::OnSceneLoaded);
    Singleton<FXManager>::OnDestroy();
}

void FXManager::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode) {
    std::string name = scene.name();
    // Taken as unsigned char because tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name.find("mainmenu") != std::string::npos) {
        if (auto* settings = GameSettings::Instance())
            engine::QualitySettings::SetQualityLevel(settings->saveData.options.qualitySettings, true);
        return;
    }
    if (auto* crepuscular = Crepuscular::Instance()) crepuscular->SetEnabled(false);
    _crepuscularActive = Crepuscular::Instance() && Crepuscular::Instance()->enabled();
    UpdateQuality();
}

void FXManager::UpdateQuality() {
    if (RenderPathLinks::levelUpdateQuality) RenderPathLinks::levelUpdateQuality();
}

void FXManager::SetPuzzleSolvingFX(bool, float) {}
