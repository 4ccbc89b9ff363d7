/*
 * Opens the gate either as a timed sequence or at once. Open runs IE_Open as a coroutine: optional
 * delay, camera look, sound and particles, then a per-frame turn of the pivot that ends with the
 * collider change and OnAfterOpen. SetOpened applies only the end pose and the collider state.
 * Both use the components cached in Awake, and absent ones are skipped.
 */
#include "game/world/WoodGate.h"

#include <algorithm>

#include "engine/time/Clock.h"
#include "game/ui/CameraDirector.h"
#include "game/world/WorldSounds.h"

TARNEL_REGISTER(WoodGate, engine::Behaviour) {
    t.Field("_cameraTarget", &WoodGate::_cameraTarget)
        .Field("_pivot", &WoodGate::_pivot)
        .Field("_openedRotation", &WoodGate::_openedRotation)
        .Field("_openCurve", &WoodGate::_openCurve)
        .Field("_openDuration", &WoodGate::_openDuration)
        .Field("_keepColliderActive", &WoodGate::_keepColliderActive);
    t.Method("Open", &WoodGate::Open).Method("SetOpened", &WoodGate::SetOpened);
}

void WoodGate::Awake() {
    myCollider = GetComponent<engine::Collider>();
    myParticles = GetComponentInChildren<engine::ParticleSystem>();
}

void WoodGate::Open(float delay) {
    StartCoroutine(IE_Open(delay));
}

engine::Routine WoodGate::IE_Open(float delay) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    // The turn below starts from zero angles, so the pivot is put there first.
    if (_pivot) _pivot->SetLocalRotation(engine::QuaternionIdentity());
    if (CameraDirector* director = CameraDirector::Instance(); director && _cameraTarget)
        director->LookAtTarget(_cameraTarget.Get(), LookDuration, LookTransition, 0, nullptr, true);
    // Runs even when no camera moves, so the drop starts equally late either way.
    co_await engine::WaitForSeconds(LookTransition);
    WorldSounds::Play(&AudioGame::woodGateDrop);
    if (myParticles) myParticles->Play();
    float t = 0;
    while (t < 1) {
        co_await engine::WaitForEndOfFrame();
        // Progress is a fraction of _openDuration: with 2 seconds, a 0.5 second frame adds 0.25.
        t += engine::Time::DeltaTime() / _openDuration;
        const engine::Vector3 angles =
            engine::Lerp(engine::kVectorZero, _openedRotation, _openCurve.Evaluate(t));
        if (_pivot) _pivot->SetLocalRotation(engine::Euler(angles));
    }
    // Left until the turn ends, so the collider keeps its state while the gate is dropping.
    if (myCollider) myCollider->SetEnabled(_keepColliderActive);
    OnAfterOpen.Invoke();
}

void WoodGate::SetOpened() {
    if (myCollider) myCollider->SetEnabled(_keepColliderActive);
    if (_pivot) _pivot->SetLocalRotation(engine::Euler(_openedRotation));
}
