#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/time/Routine.h"

class PuzzleBase;

// The chapter's puzzle tower: a body that rises out of the ground and carries up to three tiers of
// four puzzles. Its puzzles tell it when they are solved; the chapter script unlocks the next tier
// or plays the completion when a tier is full, and restores reached tiers at once on resume.
//
// Tiers are 1..3 for Unlock, SetUnlockedTier, GetTier, SetTierPuzzlesCompletedAction and
// SetCutoutMesh, and 0..2 for CurrentTier, SetPuzzleCompleted, GetTierProgress and the puzzles.
class Tarnel : public engine::Behaviour {
    TARNEL_OBJECT(Tarnel)
public:
    static constexpr int TierCount = 3;
    static constexpr float DustLead = 0.7f;
    static constexpr float TierTweenDuration = 1.1f;
    static constexpr float RotateDuration = 2.7f;
    static constexpr float BaseHideDepth = -1.3f;

    std::vector<engine::Ref<PuzzleBase>> tier1Puzzles;
    std::vector<engine::Ref<PuzzleBase>> tier2Puzzles;
    std::vector<engine::Ref<PuzzleBase>> tier3Puzzles;
    // The moving body: sunk at local z = -height, shown at 0, a tier at its step; turns about local z.
    engine::Ref<engine::Transform> model;
    engine::Ref<engine::Transform> modelBase;
    engine::Ref<engine::ParticleSystem> dust;
    engine::Ref<engine::Transform> completionCameraTarget;
    engine::Ref<engine::Transform> effectPivot;
    engine::Ref<engine::MeshRenderer> effectMesh;
    engine::Ref<engine::MeshRenderer> cutoutMesh;
    float height = 8.8f;
    // The body's local z per tier, entry tier - 1.
    std::vector<float> tierSteps;
    float delay = 2;
    float unlockDuration = 4;
    bool scalePuzzlesOnUnlock = true;
    engine::Ref<engine::MeshRenderer> roots;
    std::shared_ptr<engine::Material> rootsActive;

    engine::Vector3 originalPosition{0, 0, 0};

    int CurrentTier() const { return _currentTier; }
    engine::Action& AfterUnlockAction() { return _afterUnlockAction; }
    engine::Action& AfterVisibleAction() { return _afterVisibleAction; }
    engine::Action& CompleteAction() { return _completeAction; }

    void Awake() override;

    // The puzzles of tier 1..3; empty for any other number.
    std::vector<PuzzleBase*> GetTier(int tier) const;
    void Unlock(int tier, float wait = 0, bool shake = true);
    // Instant restore of a reached tier.
    void SetUnlockedTier(int tier);
    void SetVisible(bool state, float wait = 0, bool instant = false, bool keepBaseVisible = false);
    void Rotate(bool instant = false);
    void CompleteTarnel(bool goBackToFPS = true);
    void ActivateTarnelRoots(int index);
    // tier 0..2.
    void SetPuzzleCompleted(int tier);
    int GetTierProgress(int tier) const;
    // The tier's puzzles 0..3 call the action with their index when completed, in place of their own.
    void SetTierPuzzlesCompletedAction(int tier, std::function<void(int)> action);

private:
    std::vector<engine::Ref<PuzzleBase>>* TierArray(int tier);
    void SetTierActiveState(int tier, bool state);
    void SetTierInteractiveState(int tier, bool state);
    void PlayTierTween(int tier, bool forward);
    void SetTierDissolvedAtOnce(int tier, bool forward);
    void SetCutoutMesh(int tier);
    void CameraShake(float intensity, float decrease);
    void PlayDust();
    void StopDust();
    void SetBodyZ(float z);
    // The body's local z for tier 1..3; where it stands now when the tower has no step for it.
    float TierStep(int tier) const;

    engine::Routine IE_Unlock(int tier, float wait, bool shake);
    engine::Routine IE_SetVisible(bool state, float wait, bool keepBaseVisible);
    engine::Routine IE_Rotate();
    engine::Routine IE_CompleteTarnel(bool goBackToFPS);

    int _currentTier = -1;
    int _tiersProgress[TierCount] = {0, 0, 0};
    engine::Action _afterUnlockAction;
    engine::Action _afterVisibleAction;
    engine::Action _completeAction;
};
