/*
 * Takes a puzzle tower through its stages: sunk, raised tier by tier, turned, completed or hidden.
 * Awake sinks the body and leaves the puzzles dissolved and inactive, ready for a tier to be
 * revealed. Unlock, SetVisible, Rotate and CompleteTarnel start timed routines, while
 * SetUnlockedTier and the instant variants jump straight to a pose. The unlock and visibility
 * routines both keep the start of their move in originalPosition, so they must run one after the
 * other. Puzzle completions are only counted here; acting on a full tier is left to the caller.
 */
#include "game/world/Tarnel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/time/Clock.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/world/TarnelHubs.h"

TARNEL_REGISTER(Tarnel, Behaviour) {
    t.Field("tier1Puzzles", &Tarnel::tier1Puzzles)
        .Field("tier2Puzzles", &Tarnel::tier2Puzzles)
        .Field("tier3Puzzles", &Tarnel::tier3Puzzles)
        .Field("model", &Tarnel::model)
        .Field("modelBase", &Tarnel::modelBase)
        .Field("dust", &Tarnel::dust)
        .Field("completionCameraTarget", &Tarnel::completionCameraTarget)
        .Field("effectPivot", &Tarnel::effectPivot)
        .Field("effectMesh", &Tarnel::effectMesh)
        .Field("cutoutMesh", &Tarnel::cutoutMesh)
        .Optional()
        .Field("height", &Tarnel::height)
        .Field("tierSteps", &Tarnel::tierSteps)
        .Field("delay", &Tarnel::delay)
        .Field("unlockDuration", &Tarnel::unlockDuration)
        .Field("scalePuzzlesOnUnlock", &Tarnel::scalePuzzlesOnUnlock)
        .Field("roots", &Tarnel::roots)
        .Optional()
        .Field("rootsActive", &Tarnel::rootsActive)
        .Optional();
    t.Method("SetUnlockedTier", &Tarnel::SetUnlockedTier)
        .Method("ActivateTarnelRoots", &Tarnel::ActivateTarnelRoots)
        .Method("SetPuzzleCompleted", &Tarnel::SetPuzzleCompleted);
}

namespace {

// Taking a pointer to member lets callers name a sound without holding an AudioGame; the item is
// read from the instance only here. If either instance is missing, the call stays silent.
void PlayTowerSound(AudioItem AudioGame::*item) {
    AudioManager* audio = AudioManager::Instance();
    AudioGame* sounds = AudioGame::Instance();
    if (audio && sounds) audio->PlayEffect(sounds->*item);
}

// Multiplied on the right of a local rotation, this turns the body about its own z axis, and four
// such turns bring it back to where it began.
const engine::Quaternion QuarterTurn = engine::AngleAxis(90, engine::Vector3(0, 0, 1));

} // namespace

void Tarnel::Awake() {
    SetBodyZ(-height);
    if (model) originalPosition = model->localPosition();
    for (int tier = 1; tier <= TierCount; ++tier) {
        for (PuzzleBase* puzzle : GetTier(tier)) {
            if (!puzzle) continue;
            // Puzzles riding on the body are switched off below before the scene reaches them; they are
            // created now, so a restore before their tier shows finds them set up.
            puzzle->gameObject()->RunPendingCreation();
            // Puzzles get the tier counted from 0, so tier 1 hands over 0. SetPuzzleCompleted
            // expects the same numbering.
            puzzle->SetTarnelData(this, tier - 1);
            puzzle->ActivateDissolve(0, 0, true);
        }
    }
    // This is a second pass so that the puzzles of all tiers are set up before the first tier goes
    // inactive.
    for (int tier = 1; tier <= TierCount; ++tier)
        SetTierActiveState(tier, false);
}

// The single mapping from tier number to puzzle list. Unlock and SetUnlockedTier also use its null
// result as their range check.
std::vector<engine::Ref<PuzzleBase>>* Tarnel::TierArray(int tier) {
    switch (tier) {
    case 1:
        return &tier1Puzzles;
    case 2:
        return &tier2Puzzles;
    case 3:
        return &tier3Puzzles;
    default:
        return nullptr;
    }
}

// Empty slots stay in the result as null, so an index here matches the slot in the tier's list and
// callers must test each pointer. The const_cast only lets a const method reuse TierArray; the
// list is read, not changed.
std::vector<PuzzleBase*> Tarnel::GetTier(int tier) const {
    auto* array = const_cast<Tarnel*>(this)->TierArray(tier);
    std::vector<PuzzleBase*> out;
    if (!array) return out;
    for (const engine::Ref<PuzzleBase>& puzzle : *array)
        out.push_back(puzzle.Get());
    return out;
}

void Tarnel::SetPuzzleCompleted(int tier) {
    if (tier < 0 || tier >= TierCount) {
        engine::Log::Error("Tarnel.SetPuzzleCompleted: tier " + std::to_string(tier) + " is not 0 to 2");
        return;
    }
    // This counts calls, not distinct puzzles, so each puzzle must report once. Two reports for
    // tier 0 make GetTierProgress(0) return 2.
    ++_tiersProgress[tier];
}

int Tarnel::GetTierProgress(int tier) const {
    return tier >= 0 && tier < TierCount ? _tiersProgress[tier] : 0;
}

void Tarnel::SetTierPuzzlesCompletedAction(int tier, std::function<void(int)> action) {
    std::vector<PuzzleBase*> puzzles = GetTier(tier);
    for (int i = 0; i < 4 && i < static_cast<int>(puzzles.size()); ++i) {
        if (!puzzles[i]) continue;
        // The action and index are captured by copy because the puzzle keeps the callback after
        // this method has returned. The index is the slot, so with slot 1 empty the puzzle in slot
        // 2 still reports 2.
        puzzles[i]->afterCompletionAction.Set([action, i] {
            if (action) action(i);
        });
    }
}

void Tarnel::SetTierActiveState(int tier, bool state) {
    for (PuzzleBase* puzzle : GetTier(tier))
        if (puzzle) puzzle->gameObject()->SetActive(state);
}

void Tarnel::SetTierInteractiveState(int tier, bool state) {
    for (PuzzleBase* puzzle : GetTier(tier))
        if (puzzle) puzzle->SetColliderState(state);
}

// With forward true the puzzles dissolve away, with false they form again. SetTierDissolvedAtOnce
// uses the same direction with no duration.
void Tarnel::PlayTierTween(int tier, bool forward) {
    for (PuzzleBase* puzzle : GetTier(tier))
        if (puzzle) puzzle->ActivateDissolve(0, TierTweenDuration, forward);
}

void Tarnel::SetTierDissolvedAtOnce(int tier, bool forward) {
    for (PuzzleBase* puzzle : GetTier(tier))
        if (puzzle) puzzle->ActivateDissolve(0, 0, forward);
}

void Tarnel::SetCutoutMesh(int tier) {
    engine::MeshRenderer* mesh = cutoutMesh.Get();
    if (!mesh) return;
    std::vector<std::shared_ptr<engine::Material>> materials = mesh->materials();
    // At most the first two materials get the cutoff, which is the tier's share of three: about
    // 0.33 for tier 1, 0.67 for tier 2 and 1 for tier 3.
    for (size_t i = 0; i < 2 && i < materials.size(); ++i)
        if (materials[i]) materials[i]->SetFloat("_Cutoff", static_cast<float>(tier) / 3.0f);
    mesh->SetMaterials(materials);
}

void Tarnel::CameraShake(float intensity, float decrease) {
    TarnelHubs::CameraShake(intensity, decrease);
}

void Tarnel::PlayDust() {
    if (dust) dust->Play();
}

void Tarnel::StopDust() {
    if (dust && dust->isPlaying()) dust->Stop();
}

void Tarnel::SetBodyZ(float z) {
    if (model) model->SetLocalPosition({0, 0, z});
}

// With two steps listed, tier 2 reads entry 1 and tier 3 takes the fallback, so an unlock still
// runs its full course but keeps the body at its height.
float Tarnel::TierStep(int tier) const {
    if (tier >= 1 && tier <= static_cast<int>(tierSteps.size()))
        return tierSteps[static_cast<size_t>(tier - 1)];
    engine::Log::Error("Tarnel: no tier step for tier " + std::to_string(tier) +
                       "; the body stays where it is");
    return model ? model->localPosition().z : 0.0f;
}

void Tarnel::Unlock(int tier, float wait, bool shake) {
    if (!TierArray(tier)) {
        engine::Log::Error("Tarnel.Unlock: tier " + std::to_string(tier) + " is not 1 to 3");
        return;
    }
    // The first unlock may find the tower inactive. It is switched on and sunk before the routine
    // starts, so the body rises out of the ground and not from a pose left earlier.
    if (tier == 1 && !gameObject()->activeInHierarchy()) {
        gameObject()->SetActive(true);
        SetBodyZ(-height);
    }
    StartCoroutine(IE_Unlock(tier, wait, shake));
}

engine::Routine Tarnel::IE_Unlock(int tier, float wait, bool shake) {
    // The two waits add up: the default delay of 2 with a wait of 1 gives 3 seconds, and DustLead
    // follows before the body moves.
    if (delay > 0 || wait > 0) co_await engine::WaitForSeconds(delay + wait);
    PlayDust();
    co_await engine::WaitForSeconds(DustLead);

    // The tier's colliders stay off for the whole move and come back on after the loop.
    SetTierInteractiveState(tier, false);
    if (shake) CameraShake(0.4f, 0.0019f);
    PlayTowerSound(&AudioGame::tarnelUnlock);
    PlayTowerSound(&AudioGame::tarnelUnlockDebris);
    if (cutoutMesh) SetCutoutMesh(tier);
    // Read after the waits, so the move starts where the body stands now and not where it stood
    // when Unlock was called.
    if (model) originalPosition = model->localPosition();
    float p = 0;
    _currentTier = tier - 1;
    bool shown = !scalePuzzlesOnUnlock;
    const float step = TierStep(tier);

    // Moving down leaves the tier below behind.
    if (originalPosition.z > step && tier > 1) PlayTierTween(tier - 1, true);

    const engine::Vector3 target{0, 0, step};
    while (p < 1) {
        co_await engine::WaitForEndOfFrame();
        p += engine::Time::DeltaTime() / unlockDuration;
        if (model) model->SetLocalPosition(engine::Lerp(originalPosition, target, p));
        // With the default duration this comes about 3 seconds into the move. The tier is made
        // active and set fully dissolved before the tween forms it, otherwise it could start from
        // whatever state it was left in. The flag keeps this to a single run.
        if (p > 0.75f && !shown) {
            shown = true;
            SetTierActiveState(tier, true);
            SetTierDissolvedAtOnce(tier, true);
            PlayTierTween(tier, false);
        }
    }
    SetTierInteractiveState(tier, true);
    // Invoked last, so listeners find the colliders on and CurrentTier already at the new tier.
    _afterUnlockAction.Invoke();
}

// Lower tiers are left as they are, and neither sound nor _afterUnlockAction is triggered. For
// tier 2, CurrentTier becomes 1 and the body goes to tierSteps[1].
void Tarnel::SetUnlockedTier(int tier) {
    if (!TierArray(tier)) {
        engine::Log::Error("Tarnel.SetUnlockedTier: tier " + std::to_string(tier) + " is not 1 to 3");
        return;
    }
    SetTierActiveState(tier, true);
    SetTierInteractiveState(tier, true);
    if (cutoutMesh) SetCutoutMesh(tier);
    _currentTier = tier - 1;
    SetBodyZ(TierStep(tier));
    SetTierDissolvedAtOnce(tier, false);
}

void Tarnel::SetVisible(bool state, float wait, bool instant, bool keepBaseVisible) {
    // The instant path sets the body to 0 for either state and does not invoke
    // _afterVisibleAction, so a caller must not wait for that action here.
    if (instant) {
        gameObject()->SetActive(state);
        SetBodyZ(0);
        return;
    }
    if (state) gameObject()->SetActive(true);
    if (!gameObject()->activeInHierarchy()) {
        // Nothing can move on a hidden tower; whoever waits for the move is told at once.
        _afterVisibleAction.Invoke();
        return;
    }
    StartCoroutine(IE_SetVisible(state, wait, keepBaseVisible));
}

engine::Routine Tarnel::IE_SetVisible(bool state, float wait, bool keepBaseVisible) {
    if (state) {
        gameObject()->SetActive(true);
        // The body is sunk before the first wait, so the tower does not stand in full view until
        // the dust starts.
        SetBodyZ(-height);
    }
    if (wait > 0) co_await engine::WaitForSeconds(wait);
    PlayDust();
    co_await engine::WaitForSeconds(DustLead);

    CameraShake(0.4f, 0.0019f);
    PlayTowerSound(&AudioGame::tarnelUnlock);
    PlayTowerSound(&AudioGame::tarnelUnlockDebris);
    if (!state)
        for (int tier = 1; tier <= TierCount; ++tier)
            PlayTierTween(tier, true);
    if (model) originalPosition = model->localPosition();
    const engine::Vector3 baseStart = modelBase ? modelBase->localPosition() : engine::kVectorZero;
    const engine::Vector3 target{0, 0, state ? 0.0f : -height};
    float p = 0;
    while (p < 1) {
        co_await engine::WaitForEndOfFrame();
        p += engine::Time::DeltaTime() / unlockDuration;
        if (model) model->SetLocalPosition(engine::Lerp(originalPosition, target, p));
        // The last 15 percent of the move, from about 3.4 of the default 4 seconds, runs without
        // new dust.
        if (p >= 0.85f) {
            StopDust();
            if (!state && modelBase && !keepBaseVisible)
                modelBase->SetLocalPosition(
                    engine::Lerp(baseStart, engine::Vector3(0, 0, BaseHideDepth), (p - 0.85f) * 4));
        }
    }
    // Listeners hear that the move is over 1.7 seconds before anything is switched off, so the
    // objects are still active when they run.
    _afterVisibleAction.Invoke();
    co_await engine::WaitForSeconds(1.7f);
    // Switching off the whole object would take the base along, so only the model's object goes
    // when the base is to stay.
    if (!state && keepBaseVisible) {
        if (model) model->gameObject()->SetActive(false);
    } else {
        gameObject()->SetActive(state);
    }
}

void Tarnel::Rotate(bool instant) {
    if (instant) {
        if (model) model->SetLocalRotation(model->localRotation() * QuarterTurn);
        return;
    }
    StartCoroutine(IE_Rotate());
}

engine::Routine Tarnel::IE_Rotate() {
    PlayDust();
    co_await engine::WaitForSeconds(DustLead);
    CameraShake(0.35f, 0.003f);
    PlayTowerSound(&AudioGame::tarnelRotate);
    // Start and target are fixed once, so frame-by-frame rounding cannot build up and the turn
    // amounts to 90 degrees.
    const engine::Quaternion start = model ? model->localRotation() : engine::QuaternionIdentity();
    const engine::Quaternion target = start * QuarterTurn;
    // _currentTier counts from 0 and the tier helpers from 1. At -1 no tier has been unlocked, so
    // there are no colliders to switch.
    const int tier = _currentTier + 1;
    if (_currentTier >= 0) SetTierInteractiveState(tier, false);
    float p = 0;
    while (p < 1) {
        co_await engine::WaitForEndOfFrame();
        p += engine::Time::DeltaTime() / RotateDuration;
        if (model) model->SetLocalRotation(engine::Slerp(start, target, p));
        if (p >= 0.85f) StopDust();
    }
    co_await engine::WaitForSeconds(0.3f);
    if (_currentTier >= 0) SetTierInteractiveState(tier, true);
}

void Tarnel::CompleteTarnel(bool goBackToFPS) {
    StartCoroutine(IE_CompleteTarnel(goBackToFPS));
}

// The camera gets 1 second, of which 0.8 is its transition, before sound, shake and
// _completeAction come together. The glow then grows and fades over 0.6 seconds, so listeners run
// before it has finished.
engine::Routine Tarnel::IE_CompleteTarnel(bool goBackToFPS) {
    co_await engine::WaitForSeconds(0.63f);
    TarnelHubs::LookAtTarget(completionCameraTarget.Get(), 3, 0.8f, goBackToFPS);
    co_await engine::WaitForSeconds(1);

    AudioManager* audio = AudioManager::Instance();
    AudioGame* sounds = AudioGame::Instance();
    if (audio && sounds && !sounds->tarnelCompleted.empty()) audio->PlayRandomEffect(sounds->tarnelCompleted);
    CameraShake(0.4f, 0.01f);
    _completeAction.Invoke();
    if (effectMesh) effectMesh->SetEnabled(true);

    const engine::Vector3 fromScale{1, 1, 1}, toScale{1.23f, 1.23f, 1.05f};
    const engine::Color opaque{1, 1, 1, 1}, clear{1, 1, 1, 0};
    float p = 0;
    while (p < 1) {
        co_await engine::WaitForNextFrame();
        p += engine::Time::DeltaTime() / 0.6f;
        if (effectPivot) effectPivot->SetLocalScale(engine::Slerp(fromScale, toScale, p));
        if (effectMesh)
            if (engine::Material* glow = effectMesh->material())
                glow->SetColor("_Color", engine::Color::Lerp(opaque, clear, p));
    }
    // The glow has faded to zero alpha by now, so switching the mesh off causes no visible jump.
    if (effectMesh) effectMesh->SetEnabled(false);
}

void Tarnel::ActivateTarnelRoots(int index) {
    engine::MeshRenderer* renderer = roots.Get();
    if (!renderer || !rootsActive) return;
    std::vector<std::shared_ptr<engine::Material>> materials = renderer->materials();
    if (index < 0 || index >= static_cast<int>(materials.size())) {
        engine::Log::Error("Tarnel.ActivateTarnelRoots: no root set " + std::to_string(index));
        return;
    }
    // The slot gets its own copy of rootsActive, so later changes to this root set do not reach
    // the material that other slots are copied from.
    materials[static_cast<size_t>(index)] = std::make_shared<engine::Material>(*rootsActive);
    renderer->SetMaterials(materials);
}
