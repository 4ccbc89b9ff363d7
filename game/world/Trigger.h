#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/time/Routine.h"

// A pressure plate: the first body of the right tag presses it; after a delay it removes its blockers,
// tells the chapter script and sinks and darkens over a second, optionally turning the camera toward
// what it started and flying the camera there at the end.
class Trigger : public engine::Behaviour {
    TARNEL_OBJECT(Trigger)
public:
    static constexpr float SinkDuration = 1;
    static constexpr float CameraTurnDuration = 0.7f;
    static constexpr float CameraFlightDuration = 0.7f;

    engine::Ref<engine::ParticleSystem> activationParticles;
    engine::Ref<engine::Transform> activationCameraTarget;
    engine::Ref<engine::Transform> completionCameraTarget;
    std::string triggerTag = "Player";
    engine::Ref<engine::Transform> targetTransition;
    bool _noAnimations = false;
    engine::Ref<engine::BoxCollider> _triggerCollider;
    std::vector<engine::Ref<engine::GameObject>> blockers;
    // Counts down from the press; the plate activates once it falls below zero.
    float triggerDelay = 0;

    engine::Action TriggerAction;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

    // Restores a pressed plate at once: no action, sound or camera. False does nothing.
    void SetTriggerCompleted(bool state);
    bool IsCompleted() const { return isCompleted; }
    bool IsTriggered() const { return isTriggered; }

private:
    engine::Routine IE_LookCamera(engine::Ref<engine::Transform> target);
    engine::Routine IE_PanCamera(engine::Ref<engine::Transform> target, bool startSelf);
    void RemoveBlockers();

    engine::Ref<engine::MeshRenderer> _myRenderer;
    engine::Vector3 originalPosition{0, 0, 0};
    engine::Vector3 targetPosition{0, 0, 0};
    float timer = 0;
    bool isTriggered = false;
    bool isCompleted = false;
    bool triggerSound = false;
    bool isUpdatingActivationCamera = false;
    bool isUpdatingCompletionCamera = false;
};
