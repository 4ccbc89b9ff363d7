/*
 * Declares the gate's tunable fields and its two ways to open, Open over time and SetOpened at
 * once, with OnAfterOpen raised only by the timed one.
 */
#pragma once
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Curve.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/time/Routine.h"

// A wooden drawbridge gate that drops about its pivot along a designer curve.
class WoodGate : public engine::Behaviour {
    TARNEL_OBJECT(WoodGate)
public:
    static constexpr float LookDuration = 2.2f;
    static constexpr float LookTransition = 0.7f;

    engine::Ref<engine::Transform> _cameraTarget;
    engine::Ref<engine::Transform> _pivot;
    engine::Vector3 _openedRotation{0, 0, 0};
    // Maps the elapsed fraction of _openDuration to the fraction of _openedRotation; with the
    // linear default, half the time gives half the angles.
    engine::AnimationCurve _openCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float _openDuration = 1;
    bool _keepColliderActive = false;

    engine::Action OnAfterOpen;

    void Awake() override;

    void Open(float delay = 0);
    void SetOpened();

private:
    engine::Routine IE_Open(float delay);

    engine::Ref<engine::Collider> myCollider;
    engine::Ref<engine::ParticleSystem> myParticles;
};
