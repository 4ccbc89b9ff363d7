/*
 * Flips a stone between two positions and two colours when a tagged collider enters it.
 * OnTriggerEnter leads to SwitchState, which flips the flag, hands the toggle to the connected
 * stones and starts IE_Switch for the visible move. SetState reaches the same end state at once,
 * without particles, sound or OnSwitched. Awake has to run first, since both paths use the
 * positions and renderer it stores.
 */
#include "game/world/Switch.h"

#include "engine/time/Clock.h"
#include "game/world/SceneColor.h"
#include "game/world/WorldSounds.h"

TARNEL_REGISTER(Switch, engine::Behaviour) {
    t.Field("triggerTag", &Switch::triggerTag)
        .Field("targetTransition", &Switch::targetTransition)
        .Field("_particles", &Switch::_particles)
        .Field("_graphics", &Switch::_graphics)
        .Field("_connectedSwitches", &Switch::_connectedSwitches);
    t.Method("SetState", &Switch::SetState).Method("SetCompleted", &Switch::SetCompleted);
}

void Switch::Awake() {
    _collider = GetComponent<engine::Collider>();
    _myRenderer = GetComponentInChildren<engine::MeshRenderer>();
    originalPosition = transform()->position();
    targetPosition = targetTransition ? targetTransition->position() : originalPosition;
}

void Switch::OnTriggerEnter(engine::Collider* other) {
    if (_isCompleted || !other->CompareTag(triggerTag)) return;
    SwitchState(true, false);
}

void Switch::SwitchState(bool switchConnected, bool muted) {
    _isOn = !_isOn;
    // Passing false keeps the toggle one link deep, so two stones that list each other do not call
    // back and forth without end. With A off and B on, a step on A leaves A on and B off.
    if (switchConnected)
        for (const auto& connected : _connectedSwitches)
            if (connected) connected->SwitchState(false, muted);
    // One stone sound for the whole group.
    if (switchConnected && !muted) WorldSounds::PlayStoneTrigger();
    // The connected flags are flipped by now, so a listener reads the new IsOn values.
    if (switchConnected) OnSwitched.Invoke();
    if (_switchRoutine.IsRunning()) StopCoroutine(_switchRoutine);
    _switchRoutine = StartCoroutine(IE_Switch(_isOn));
}

void Switch::SetState(bool state) {
    // A move still running would overwrite the state set here on its next frame.
    if (_switchRoutine.IsRunning()) StopCoroutine(_switchRoutine);
    _isOn = state;
    MovingPart()->SetPosition(state ? targetPosition : originalPosition);
    SceneColor::Set(_myRenderer.Get(), 1, state ? engine::Color::White() : engine::Color::Black());
}

engine::Transform* Switch::MovingPart() const {
    return _graphics ? _graphics.Get() : transform();
}

engine::Routine Switch::IE_Switch(bool on) {
    if (_particles) _particles->Play();
    const engine::Vector3 from = on ? originalPosition : targetPosition;
    const engine::Vector3 to = on ? targetPosition : originalPosition;
    const engine::Color end = on ? engine::Color::White() : engine::Color::Black();
    float t = 0;
    while (t < 1) {
        co_await engine::WaitForEndOfFrame();
        t += engine::Time::DeltaTime() / MoveDuration;
        const float p = std::min(t, 1.0f);
        MovingPart()->SetPosition(engine::Slerp(from, to, p));
        // Each frame blends from the colour already shown, so the colour runs ahead of the move; p
        // = 1 still lands on end.
        SceneColor::Set(_myRenderer.Get(), 1,
                        engine::Color::Lerp(SceneColor::Get(_myRenderer.Get(), 1), end, p));
    }
}
