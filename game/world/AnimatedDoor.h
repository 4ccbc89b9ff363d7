#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/time/Routine.h"

// A door opened by its animation once the camera looks at it; restored by switching it off.
class AnimatedDoor : public engine::Behaviour {
    TARNEL_OBJECT(AnimatedDoor)
public:
    static constexpr float LookTransition = 0.7f;

    engine::Ref<engine::Animator> _myAnimator;
    float _animatorDelay = 0;
    float _lookDuration = 0;
    engine::Ref<engine::Transform> cameraTarget;

    void Awake() override;

    void Open(float delay = 0);
    void SetOpened() { gameObject()->SetActive(false); }
    void TestOpen() { Open(1); }

private:
    engine::Routine IE_Open(float delay);

    engine::Ref<engine::Collider> _myCollider;
};

// Rewinds an animator to the start of its default clip and holds it there until it is enabled again.
void HoldAnimatorAtStart(engine::Animator* animator);
// After the wait: the animator plays and the stones shift.
engine::Routine IE_StartAnimator(engine::Ref<engine::Animator> animator, float delay);
