/*
 * Opens a door in timed steps: the animator is rewound and held, the camera turns to the door,
 * then the animation, sound and collider follow. The two free functions take the animator as an
 * argument and keep no state, so another opening sequence can share them.
 */
#include "game/world/AnimatedDoor.h"

#include "game/ui/CameraDirector.h"
#include "game/world/WorldSounds.h"

TARNEL_REGISTER(AnimatedDoor, engine::Behaviour) {
    t.Field("_myAnimator", &AnimatedDoor::_myAnimator)
        .Field("_animatorDelay", &AnimatedDoor::_animatorDelay)
        .Field("_lookDuration", &AnimatedDoor::_lookDuration)
        .Field("cameraTarget", &AnimatedDoor::cameraTarget);
    t.Method("Open", &AnimatedDoor::Open)
        .Method("SetOpened", &AnimatedDoor::SetOpened)
        .Method("TestOpen", &AnimatedDoor::TestOpen);
}

void HoldAnimatorAtStart(engine::Animator* animator) {
    if (!animator) return;
    animator->Rebind();
    animator->SetEnabled(false);
}

engine::Routine IE_StartAnimator(engine::Ref<engine::Animator> animator, float delay) {
    co_await engine::WaitForSeconds(delay);
    // The animator is looked up again after the wait because it may have been destroyed meanwhile;
    // the sound plays either way.
    if (engine::Animator* a = animator.Get()) a->SetEnabled(true);
    WorldSounds::Play(&AudioGame::shiftingStones);
}

void AnimatedDoor::Awake() {
    _myCollider = GetComponentInChildren<engine::Collider>();
}

void AnimatedDoor::Open(float delay) {
    HoldAnimatorAtStart(_myAnimator.Get());
    StartCoroutine(IE_Open(delay));
}

engine::Routine AnimatedDoor::IE_Open(float delay) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    if (CameraDirector* director = CameraDirector::Instance(); director && cameraTarget)
        director->LookAtTarget(cameraTarget.Get(), _lookDuration, LookTransition, 0, nullptr, true);
    co_await engine::WaitForSeconds(LookTransition);
    StartCoroutine(IE_StartAnimator(_myAnimator, _animatorDelay));
    WorldSounds::Play(&AudioGame::gateOpen);
    // The way clears without waiting for _animatorDelay: TestOpen's delay of 1 plus the 0.7 look
    // gives about 1.7 seconds.
    if (_myCollider) _myCollider->SetEnabled(false);
}
