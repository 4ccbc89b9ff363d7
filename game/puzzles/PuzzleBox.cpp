/*
 * Counts the solved puzzles connected to a box, lights one ornament per count and opens the lid at
 * the fourth. PuzzleCompleted raises the count, picks a reaction and starts its coroutine, then
 * CheckCompleted starts the opening once the count reaches four. The coroutines overlap freely, so
 * each carries its own slot number and shares only the renderer's material list, the count and
 * _lookAtOpening. SetPuzzlesCompleted reaches the same end state from saved progress, at once or
 * by replaying the opening. Both paths need Awake to have run, because it finds the renderer and
 * the lid's rest rotation.
 */
#include "game/puzzles/PuzzleBox.h"

#include "engine/core/Log.h"
#include "engine/math/ColorUtil.h"
#include "engine/time/Clock.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/ui/CameraDirector.h"

#include <algorithm>

TARNEL_REGISTER(PuzzleBox, engine::Behaviour) {
    t.Field("hiddenPuzzle", &PuzzleBox::hiddenPuzzle)
        .Field("openCameraTarget", &PuzzleBox::openCameraTarget)
        .Field("inactiveMaterial", &PuzzleBox::inactiveMaterial)
        .Field("activeMaterial", &PuzzleBox::activeMaterial)
        .Field("boxDoorHandle", &PuzzleBox::boxDoorHandle)
        .Field("_completeDelay", &PuzzleBox::_completeDelay)
        .Field("_peekAtBox", &PuzzleBox::_peekAtBox)
        .Field("_alwaysPeek", &PuzzleBox::_alwaysPeek)
        .Field("_goToFPS", &PuzzleBox::_goToFPS);
    t.Method("SetAlwaysPeek", &PuzzleBox::SetAlwaysPeek).Method("SetGoToFPS", &PuzzleBox::SetGoToFPS);
}

namespace {

// Takes a pointer to member rather than an item, so the sound is read only after both singletons
// are known to exist; without either one the box stays silent.
void PlayBoxSound(AudioItem AudioGame::*item) {
    AudioManager* audio = AudioManager::Instance();
    AudioGame* sounds = AudioGame::Instance();
    if (audio && sounds) audio->PlayEffect(sounds->*item);
}

} // namespace

// Saturation of 1/202 leaves the channels nearly equal: the largest is 0.05 and the smallest about
// 0.0498.
engine::Color PuzzleBox::UnlitTint() {
    return engine::HSVToRGB(1.0f / 210, 1.0f / 202, 0.05f, false);
}

// lookPeek outranks dontPeek for counts 1 to 3. At count 2 with only alwaysPeek set the result is
// Glance; adding dontPeek turns it into SilentOrnament. Count 4 never gives a glance, as the
// opening moves the camera itself.
PuzzleBox::Reaction PuzzleBox::ChooseReaction(int count, bool dontPeek, bool lookPeek, bool alwaysPeek) {
    bool glance = false;
    if (count == 1)
        glance = !dontPeek || lookPeek;
    else if (count == 2 || count == 3)
        glance = lookPeek || (alwaysPeek && !dontPeek);
    if (glance) return Reaction::Glance;
    return dontPeek ? Reaction::SilentOrnament : Reaction::Ornament;
}

// Resets ornament slots 1 to 4 and hides the inner puzzle, so it would undo a restore made
// earlier. Slot 0, the lid, keeps its own material.
void PuzzleBox::Awake() {
    if (PuzzleBase* hidden = hiddenPuzzle.Get()) hidden->gameObject()->SetActive(false);
    if (engine::Transform* lid = boxDoorHandle.Get()) {
        _lidRest = lid->localRotation();
        _renderer = lid->gameObject()->GetComponentInChildren<engine::MeshRenderer>(true);
    }
    engine::MeshRenderer* renderer = _renderer.Get();
    if (!renderer || !inactiveMaterial) return;
    auto slots = renderer->sharedMaterials;
    // The second bound covers a renderer with fewer than five material slots.
    for (int slot = 1; slot <= OrnamentCount && slot < static_cast<int>(slots.size()); ++slot)
        slots[static_cast<size_t>(slot)] = inactiveMaterial;
    renderer->SetMaterials(slots);
}

// Gives the slot its own copy of the active material, so that tinting one ornament leaves the
// others and the shared material unchanged. A slot outside the renderer's list is ignored.
void PuzzleBox::LightSlot(int slot, const engine::Color& tint, bool setTint) {
    engine::MeshRenderer* renderer = _renderer.Get();
    if (!renderer || !activeMaterial || slot < 0) return;
    auto slots = renderer->sharedMaterials;
    if (slot >= static_cast<int>(slots.size())) return;
    auto copy = std::make_shared<engine::Material>(*activeMaterial);
    if (setTint && copy->HasProperty(TintProperty)) copy->SetColor(TintProperty, tint);
    slots[static_cast<size_t>(slot)] = copy;
    renderer->SetMaterials(slots);
}

// Fades the slot from the unlit tint to white, advancing by frame time: over 3 seconds, a frame of
// 0.03 seconds adds 0.01 to t. LightSlot must come first, or the colour would be written into a
// material that other slots may share.
engine::Routine PuzzleBox::TintSlot(int slot, float seconds) {
    float t = 0;
    while (t < 1) {
        t += engine::Time::DeltaTime() / seconds;
        // Looked up each frame: another slot lighting meanwhile gives the renderer new materials.
        engine::MeshRenderer* renderer = _renderer.Get();
        if (renderer && slot >= 0 && slot < static_cast<int>(renderer->sharedMaterials.size()))
            if (engine::Material* material = renderer->sharedMaterials[static_cast<size_t>(slot)].get();
                material && material->HasProperty(TintProperty))
                material->SetColor(TintProperty,
                                   engine::Color::LerpUnclamped(UnlitTint(), engine::Color::White(), t));
        co_await engine::WaitForEndOfFrame();
    }
}

// Each call counts one puzzle and does not check which, so callers must report a puzzle once. The
// _lookAtOpening of the latest call is the one the opening uses.
void PuzzleBox::PuzzleCompleted(bool lookAtOpening, bool dontPeek, bool lookPeek) {
    if (_puzzlesCompleted >= OrnamentCount) {
        engine::Log::Warning(gameObject()->name + ": a fifth puzzle counted on a box of four ornaments");
        return;
    }
    const int count = ++_puzzlesCompleted;
    _lookAtOpening = lookAtOpening;
    // The ornament is the one of this count, even when a later count comes before it lights.
    switch (ChooseReaction(count, dontPeek, lookPeek, _alwaysPeek)) {
    case Reaction::Glance:
        StartCoroutine(IE_PeekAtBox(lookPeek || _peekAtBox, count));
        break;
    case Reaction::Ornament:
        StartCoroutine(IE_ActivateOrnament(1, true, count));
        break;
    case Reaction::SilentOrnament:
        StartCoroutine(IE_ActivateOrnament(1, false, count));
        break;
    }
    // Runs for each count but acts only on the fourth, whose ornament coroutine then plays
    // alongside the opening.
    CheckCompleted(lookPeek);
}

// The ornament lights about 2 seconds after the count, against 1 second without a glance. A fourth
// puzzle solved half a second after a glancing third therefore lights first, at 1.5 seconds.
engine::Routine PuzzleBox::IE_PeekAtBox(bool peek, int slot) {
    co_await engine::WaitForSeconds(1);
    CameraDirector* director = CameraDirector::Instance();
    if (engine::Transform* target = openCameraTarget.Get(); target && director) {
        if (peek)
            director->PeekAtTarget(target, 2, 0);
        else
            director->LookAtTarget(target, 2, 1.2f, 0, nullptr, _goToFPS);
    }
    co_await engine::WaitForSeconds(1);
    co_await StartCoroutine(IE_ActivateOrnament(0, true, slot));
}

engine::Routine PuzzleBox::IE_ActivateOrnament(float delay, bool withSound, int slot) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    if (withSound) PlayBoxSound(&AudioGame::puzzleBoxOrnament);
    // The tint passed here is not applied, since setTint is false; TintSlot sets the colours from
    // its first step on.
    LightSlot(slot, UnlitTint(), false);
    co_await StartCoroutine(TintSlot(slot, 3));
    co_await engine::WaitForSeconds(1);
}

void PuzzleBox::CheckCompleted(bool lookPeek) {
    if (_puzzlesCompleted != OrnamentCount) return;
    // Listeners run before the opening coroutine is started, so the hidden puzzle is still
    // inactive for them on a first opening.
    OnCompleted.Invoke();
    _opening = StartCoroutine(IE_Complete(lookPeek));
}

// With the default delay of 1 second the steps last about 1 + 1.8 + 0.6 + 2.4 = 5.8 seconds before
// AfterCompletedAnimation is raised.
engine::Routine PuzzleBox::IE_Complete(bool lookPeek) {
    co_await engine::WaitForSeconds(_completeDelay);
    // Activated before the lid moves, so the puzzle is already in place when the box opens.
    if (PuzzleBase* hidden = hiddenPuzzle.Get()) hidden->gameObject()->SetActive(true);
    const engine::Ref<CameraDirector> director = CameraDirector::Instance();
    if (engine::Transform* target = openCameraTarget.Get(); target && director && _lookAtOpening) {
        if (lookPeek)
            director->PeekAtTarget(target, 3.3f, 1.2f);
        else
            director->LookAtTarget(target, 3.3f, 1.2f, 0, nullptr, _goToFPS);
    }
    co_await engine::WaitForSeconds(1.8f);
    PlayBoxSound(&AudioGame::puzzleBoxOpen);
    LightSlot(0, UnlitTint(), false);
    co_await StartCoroutine(TintSlot(0, 0.6f));
    float t = 0;
    while (t < 1) {
        t += engine::Time::DeltaTime() / 2.4f;
        if (engine::Transform* lid = boxDoorHandle.Get())
            lid->SetLocalRotation(engine::Slerp(_lidRest, OpenLidRotation(), t));
        co_await engine::WaitForEndOfFrame();
    }
    // With a camera target, LookAtTarget was handed _goToFPS; without one, the switch to that
    // camera has to be requested here.
    if (!openCameraTarget && _goToFPS && _lookAtOpening && director) director->GoToFPSCamera();
    AfterCompletedAnimation.Invoke();
}

// Ornaments up to the count turn white at once. A restore of 4 without animation also lights the
// lid, turns it open and shows the hidden puzzle, raising no events; with animation those steps
// are left to IE_Complete.
void PuzzleBox::SetPuzzlesCompleted(int completedCount, bool withAnimation) {
    if (completedCount > OrnamentCount || completedCount < 0) {
        engine::Log::Warning(gameObject()->name + ": restored count " + std::to_string(completedCount) +
                             " kept within 0 to 4");
        // Clamped before it is stored because the opening tests for exactly four: a saved 6
        // becomes 4 and opens the box, and -1 becomes 0.
        completedCount = std::clamp(completedCount, 0, OrnamentCount);
    }
    _puzzlesCompleted = completedCount;
    for (int slot = 1; slot <= completedCount; ++slot)
        LightSlot(slot, engine::Color::White(), true);
    if (completedCount == OrnamentCount && !withAnimation) {
        LightSlot(0, engine::Color::White(), false);
        if (engine::Transform* lid = boxDoorHandle.Get()) lid->SetLocalRotation(OpenLidRotation());
    }
    // Keeps the camera where it is if the opening is replayed.
    _lookAtOpening = false;
    if (withAnimation)
        CheckCompleted(false);
    else if (completedCount == OrnamentCount)
        if (PuzzleBase* hidden = hiddenPuzzle.Get()) hidden->gameObject()->SetActive(true);
}
