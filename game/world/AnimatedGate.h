#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/time/Routine.h"
#include "game/effects/MeshColorLerp.h"

// A gate opened by its animation while its material colours run through a chain of timed transitions;
// it stops blocking when the chain ends. Restored by switching it off.
class AnimatedGate : public engine::Behaviour {
    TARNEL_OBJECT(AnimatedGate)
public:
    static constexpr float LookTransition = 0.7f;

    engine::Ref<engine::MeshRenderer> _myRenderer;
    engine::Ref<MeshColorLerp> _symbolColorLerp;
    // Colour properties of the renderer's material, each with its brightness modifier.
    std::vector<std::string> _materialColorProperties;
    std::vector<float> _colorModifiers;
    engine::Ref<engine::Animator> _myAnimator;
    // One colour, duration and following wait per transition.
    std::vector<engine::Color> _colorTransitions;
    std::vector<float> _colorTransitionDurations;
    std::vector<float> _colorTransitionDelays;
    float _animatorDelay = 0;
    float _lookDuration = 0;
    engine::Ref<engine::Transform> cameraTarget;

    void Awake() override;

    void Open(float delay = 0);
    void SetOpened() { gameObject()->SetActive(false); }
    void TestOpen() { Open(1); }
    // Called from the gate's animation.
    void TriggerSound();

private:
    engine::Routine IE_Open(float delay);
    std::vector<engine::Color> ReadColors() const;

    engine::Ref<engine::Collider> _myCollider;
    engine::Ref<engine::ParticleSystem> _myParticles;
};
