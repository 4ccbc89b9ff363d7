/*
 * Moves one material float between two values on a timer that runs from 0 to 1 and idles at 1.
 * Dissolve starts a coroutine that waits, then sets the two ends and zeroes the timer; Update does
 * the rest and calls OnDissolveEnd when the run completes. The resets cancel a waiting start and
 * jump straight to an end value. Derived classes choose the renderers and may react to the end.
 */
#include "game/effects/MeshDissolve.h"

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/effects/MaterialSlots.h"

TARNEL_REGISTER(MeshDissolveBase, engine::Behaviour) {
    t.Field("_materialIndex", &MeshDissolveBase::_materialIndex)
        .Field("_materialProperty", &MeshDissolveBase::_materialProperty)
        .Field("_from", &MeshDissolveBase::_from)
        .Field("_to", &MeshDissolveBase::_to)
        .Field("_duration", &MeshDissolveBase::_duration)
        .Field("_resetOnStart", &MeshDissolveBase::_resetOnStart);
    t.Method("ResetToStart", &MeshDissolveBase::ResetToStart)
        .Method("ResetToEnd", &MeshDissolveBase::ResetToEnd);
}

TARNEL_REGISTER(MeshDissolve, MeshDissolveBase) {
    t.Field("_renderer", &MeshDissolve::_renderer);
}

TARNEL_REGISTER(MultiMeshDissolve, MeshDissolveBase) {
    t.Field("_renderers", &MultiMeshDissolve::_renderers)
        .Field("_disableOnEnd", &MultiMeshDissolve::_disableOnEnd);
}

void MeshDissolveBase::Start() {
    if (_resetOnStart) ResetToStart();
}

void MeshDissolveBase::Update() {
    if (_timer >= 1) return;
    _timer += MaterialSlots::TimerStep(_duration);
    Write(engine::Lerp(_startValue, _targetValue, _timer));
    // Comes after the write, so the final value is on the materials before the hook can deactivate
    // the object. The timer then stays at 1 or more, so the hook runs once per run.
    if (_timer >= 1) OnDissolveEnd();
}

void MeshDissolveBase::Dissolve(bool toEnd, float delay, float duration, bool withSound) {
    // The new duration stays for later calls and takes effect at once, so it also changes the pace
    // of a dissolve still running during the delay. A value of 0 passes the test and makes the
    // change finish in one update.
    if (duration > -1) _duration = duration;
    CancelDelayedStart();
    _delayedStart = StartCoroutine(IE_Dissolve(toEnd, delay, withSound));
}

engine::Routine MeshDissolveBase::IE_Dissolve(bool toEnd, float delay, bool withSound) {
    co_await engine::WaitForSeconds(delay);
    // An earlier dissolve runs on until this point. The new one then begins at its own start
    // value, not at the value reached so far, and reads _from and _to only now.
    _timer = 0;
    _startValue = toEnd ? _from : _to;
    _targetValue = toEnd ? _to : _from;
    if (withSound)
        if (auto* audio = AudioManager::Instance())
            if (auto* bank = AudioGame::Instance()) audio->PlayEffect(bank->buzz);
}

void MeshDissolveBase::ResetToStart() {
    CancelDelayedStart();
    Write(_from);
    _timer = 1;
}

void MeshDissolveBase::ResetToEnd() {
    CancelDelayedStart();
    Write(_to);
    // Update returns early at 1, so jumping to the end this way does not call OnDissolveEnd.
    _timer = 1;
}

void MeshDissolveBase::CancelDelayedStart() {
    if (_delayedStart.IsRunning()) StopCoroutine(_delayedStart);
    _delayedStart = {};
}

void MeshDissolveBase::Write(float value) {
    for (engine::MeshRenderer* renderer : Targets())
        MaterialSlots::SetFloat(renderer, _materialIndex, _materialProperty, value);
}

void MeshDissolve::OnEnable() {
    // A renderer that is already set is kept; while there is none, the lookup is repeated each
    // time the object is enabled.
    if (!_renderer) _renderer = GetComponent<engine::MeshRenderer>();
}

std::vector<engine::MeshRenderer*> MultiMeshDissolve::Targets() const {
    std::vector<engine::MeshRenderer*> targets;
    targets.reserve(_renderers.size());
    for (const auto& r : _renderers)
        targets.push_back(r.Get());
    return targets;
}

void MultiMeshDissolve::OnDissolveEnd() {
    if (_disableOnEnd) gameObject()->SetActive(false);
}
