/*
 * Declares a two-state stone whose flag, position and colour change together, either over
 * MoveDuration or at once through SetState.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/time/Routine.h"

// A floor stone that toggles on every step onto it, pulling its connected stones along.
class Switch : public engine::Behaviour {
    TARNEL_OBJECT(Switch)
public:
    static constexpr float MoveDuration = 0.6f;

    std::string triggerTag = "Player";
    engine::Ref<engine::Transform> targetTransition;
    engine::Ref<engine::ParticleSystem> _particles;
    // The moving part; the switch itself when unset.
    engine::Ref<engine::Transform> _graphics;
    std::vector<engine::Ref<Switch>> _connectedSwitches;

    engine::Action OnSwitched;

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;

    // switchConnected marks the stone that was stepped on: only such a call spreads to the
    // connections, plays the sound and raises OnSwitched.
    void SwitchState(bool switchConnected = true, bool muted = false);
    void SetState(bool state);
    // Completion blocks OnTriggerEnter only; a connected stone can still toggle this one through
    // SwitchState.
    void SetCompleted(bool state) { _isCompleted = state; }
    bool IsOn() const { return _isOn; }
    bool IsCompleted() const { return _isCompleted; }

private:
    engine::Routine IE_Switch(bool on);
    engine::Transform* MovingPart() const;

    engine::Ref<engine::Collider> _collider;
    engine::Ref<engine::MeshRenderer> _myRenderer;
    engine::Vector3 originalPosition{0, 0, 0};
    engine::Vector3 targetPosition{0, 0, 0};
    bool _isOn = false;
    bool _isCompleted = false;
    // The latest move, kept so that a new toggle can stop it before two routines write the same
    // transform.
    engine::Coroutine _switchRoutine;
};
