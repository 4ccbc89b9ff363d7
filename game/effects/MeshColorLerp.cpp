/*
 * Drives a colour change from one timer: below 1, Update advances it and writes the blended
 * colour; at 1 it idles. LerpColor starts a coroutine that waits out the delay, then sets the end
 * colours and puts the timer at 0, from where Update takes over. The resets cancel that wait,
 * write an end colour and park the timer at 1. Derived classes supply the renderers through
 * Targets, and the writes go to the materials through MaterialSlots.
 */
#include "game/effects/MeshColorLerp.h"

#include "engine/math/Math.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/effects/MaterialSlots.h"

TARNEL_REGISTER(MeshColorLerpBase, engine::Behaviour) {
    t.Field("_materialIndex", &MeshColorLerpBase::_materialIndex)
        .Field("_materialProperty", &MeshColorLerpBase::_materialProperty)
        .Field("_from", &MeshColorLerpBase::_from)
        .Field("_to", &MeshColorLerpBase::_to)
        .Field("_duration", &MeshColorLerpBase::_duration)
        .Field("_resetOnStart", &MeshColorLerpBase::_resetOnStart)
        .Field("_pulse", &MeshColorLerpBase::_pulse)
        .Field("_modifierPulse", &MeshColorLerpBase::_modifierPulse)
        .Field("_modifierPulseFrom", &MeshColorLerpBase::_modifierPulseFrom)
        .Field("_modifierPulseTo", &MeshColorLerpBase::_modifierPulseTo);
    t.Method("ResetToStart", &MeshColorLerpBase::ResetToStart)
        .Method("ResetToEnd", &MeshColorLerpBase::ResetToEnd)
        .Method("SetResetOnStart", &MeshColorLerpBase::SetResetOnStart);
}

TARNEL_REGISTER(MeshColorLerp, MeshColorLerpBase) {
    t.Field("_renderer", &MeshColorLerp::_renderer);
    t.Method("SetLerpValue", &MeshColorLerp::SetLerpValue);
}

TARNEL_REGISTER(MultiMeshColorLerp, MeshColorLerpBase) {
    t.Field("_renderers", &MultiMeshColorLerp::_renderers);
}

void MeshColorLerpBase::Awake() {
    if (_pulse) {
        // A pulse runs from creation; its first half goes from _from to _to like every later forward
        // half, rather than between two unset colours.
        _startColor = _from;
        _targetColor = _to;
        _startModifier = _modifierPulseFrom;
        _targetModifier = _modifierPulseTo;
        _timer = 0;
    }
    // This comes after the pulse set-up and puts the timer back to 1, so with both flags set
    // nothing moves until LerpColor starts a run.
    if (_resetOnStart) ResetToStart();
}

void MeshColorLerpBase::Update() {
    if (_timer >= 1) return;
    // The sum can pass 1, for example 0.98 + 0.05 = 1.03, which is why the end is tested with >=
    // and not for equality.
    _timer += MaterialSlots::TimerStep(_duration);
    engine::Color color = engine::Color::Lerp(_startColor, _targetColor, _timer);
    // Scales the blended colour: with modifiers 1 and 3, a timer of 0.5 doubles it. It applies to
    // a single lerp as well as to a pulse, but not to the colours that the resets write.
    if (_modifierPulse) color = color * engine::Lerp(_startModifier, _targetModifier, _timer);
    Write(color);
    // The end colour has been written by now, so the next half starts from the colour this one
    // reached. Clearing _pulse during a half lets that half finish and then stops. Time beyond 1
    // is dropped, not carried into the next half.
    if (_timer >= 1 && _pulse) {
        if (_pulseForward) {
            _startColor = _to;
            _targetColor = _from;
            _startModifier = _modifierPulseTo;
            _targetModifier = _modifierPulseFrom;
        } else {
            _startColor = _from;
            _targetColor = _to;
            _startModifier = _modifierPulseFrom;
            _targetModifier = _modifierPulseTo;
        }
        _pulseForward = !_pulseForward;
        _timer = 0;
    }
}

void MeshColorLerpBase::LerpColor(bool toEnd, float delay, bool withSound, bool startColorFromMaterial) {
    if (!CanLerp()) return;
    // Only one delayed start is kept: a second call during the wait replaces the first. A call
    // refused by CanLerp returns earlier and leaves a waiting one alone.
    CancelDelayedStart();
    _delayedStart = StartCoroutine(IE_LerpColor(toEnd, delay, withSound, startColorFromMaterial));
}

engine::Routine MeshColorLerpBase::IE_LerpColor(bool toEnd, float delay, bool withSound,
                                                bool startColorFromMaterial) {
    // The lerp before this one, if any, runs on while this waits.
    co_await engine::WaitForSeconds(delay);
    // From here on everything runs after the delay, so colours set through SetColors during the
    // wait are the ones used. They are copied into the start and target fields, and a later
    // SetColors does not bend the run in progress.
    _timer = 0;
    if (startColorFromMaterial) {
        // The first renderer that is there gives the colour.
        engine::MeshRenderer* first = nullptr;
        // Missing renderers stay in the list as null and are passed over. If none is there, first
        // stays null and GetColor answers with transparent black.
        for (engine::MeshRenderer* r : Targets())
            if (r && !first) first = r;
        _startColor = MaterialSlots::GetColor(first, _materialIndex, _materialProperty);
    } else {
        _startColor = toEnd ? _from : _to;
    }
    _targetColor = toEnd ? _to : _from;
    // The modifiers follow the direction of the colours, so a run towards _from also goes back
    // from _modifierPulseTo to _modifierPulseFrom.
    _startModifier = toEnd ? _modifierPulseFrom : _modifierPulseTo;
    _targetModifier = toEnd ? _modifierPulseTo : _modifierPulseFrom;
    // A missing audio manager or sound bank only leaves out the sound; the lerp has already been
    // set up.
    if (withSound)
        if (auto* audio = AudioManager::Instance())
            if (auto* bank = AudioGame::Instance()) audio->PlayEffect(bank->buzz);
}

void MeshColorLerpBase::ResetToStart() {
    CancelDelayedStart();
    Write(_from);
    // Ends a running lerp or pulse too; with the timer below 1 the next Update would overwrite the
    // colour just written.
    _timer = 1;
}

void MeshColorLerpBase::ResetToEnd() {
    CancelDelayedStart();
    Write(_to);
    _timer = 1;
}

void MeshColorLerpBase::SetColors(const engine::Color& from, const engine::Color& to) {
    // Takes effect when a lerp next starts or a pulse next turns round; the half in progress keeps
    // its copies.
    _from = from;
    _to = to;
}

void MeshColorLerpBase::SetEndColor(const engine::Color& color) {
    _to = color;
}

void MeshColorLerpBase::Write(const engine::Color& color) {
    for (engine::MeshRenderer* renderer : Targets())
        MaterialSlots::SetColor(renderer, _materialIndex, _materialProperty, color);
}

void MeshColorLerpBase::CancelDelayedStart() {
    if (_delayedStart.IsRunning()) StopCoroutine(_delayedStart);
    // Clears the handle so that it no longer refers to a finished or stopped coroutine.
    _delayedStart = {};
}

void MeshColorLerp::SetLerpValue(float t) {
    Write(engine::Color::Lerp(_from, _to, t));
}

std::vector<engine::MeshRenderer*> MultiMeshColorLerp::Targets() const {
    std::vector<engine::MeshRenderer*> targets;
    targets.reserve(_renderers.size());
    for (const auto& r : _renderers)
        targets.push_back(r.Get());
    return targets;
}
