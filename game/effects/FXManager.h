#pragma once
#include "engine/core/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/foundation/Singleton.h"

// Applies the render set-up after every scene load: the saved quality level in the menu; in a
// chapter the light-shaft effect off and the chapter's own bloom set up for the quality level.
//
// The engine has no post-processing stack, so no volume is ever in force: what the set-up does with
// one (per-quality effect switches, the depth of field while solving a puzzle) never happens.
class FXManager : public Singleton<FXManager> {
    TARNEL_OBJECT(FXManager)
public:
    void Awake() override;
    void OnDestroy() override;

    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    // Applies the current quality level; the settings screen calls it after each change.
    void UpdateQuality();
    // Depth of field while solving a puzzle; with no volume in force the view stays as it is.
    void SetPuzzleSolvingFX(bool state, float duration);

    bool CrepuscularActive() const { return _crepuscularActive; }

private:
    bool _crepuscularActive = false;
};
