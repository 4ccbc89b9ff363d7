/*
 * Computes camera offsets for walking and landing, and moves the field of view for running.
 * HeadBob returns a position for the caller to apply and LandingBob keeps an offset to be read,
 * but FieldOfViewKick writes to the camera itself. HeadBob and FieldOfViewKick need Setup first,
 * since it records the resting value they work from.
 */
#include "game/input/PlayerCameraEffects.h"

#include <cmath>

#include "engine/time/Clock.h"

void HeadBob::Setup(const engine::Transform* camera, float stepInterval) {
    origin_ = camera->localPosition();
    // A zero or negative interval becomes 1, because DoHeadBob divides by it.
    stepInterval_ = stepInterval > 0 ? stepInterval : 1;
    phase_ = 0;
}

engine::Vector3 HeadBob::DoHeadBob(float speed, float dt) {
    // Wraps at 2, one full stride. At speed 3 with an interval of 1.5, half a second adds exactly
    // one step.
    phase_ = engine::Repeat(phase_ + speed * dt / stepInterval_, 2);
    float angle = phase_ * engine::kPi;
    // The sway takes two steps (left foot, right foot); the dip comes back at every footfall.
    float sway = std::sin(angle) * swayRange;
    // At phase 0.5 the sway is at full range and the dip at -dipRange; at phase 1 both are back at
    // zero.
    float dip = -0.5f * (1 - std::cos(2 * angle)) * dipRange;
    return origin_ + engine::Vector3(sway, dip, 0);
}

engine::Routine LandingBob::IE_DoBobCycle() {
    float t = 0;
    while (t < 1) {
        offset_ = depth * std::sin(t * engine::kPi);
        t += engine::Time::FixedDeltaTime() / duration;
        co_await engine::WaitForFixedUpdate{};
    }
    // The last sine sample can stop short of zero, so the rest position is set outright.
    offset_ = 0;
}

void FieldOfViewKick::Setup(engine::Camera* camera) {
    camera_ = camera;
    if (camera) originalFov_ = camera->fieldOfView;
}

engine::Routine FieldOfViewKick::IE_FOVKickUp() {
    float target = originalFov_ + fovIncrease;
    while (engine::Camera* camera = camera_.Get()) {
        // The step spreads the increase over the set time: 6 degrees in 0.6 seconds is 10 degrees
        // per second.
        camera->fieldOfView = engine::MoveTowards(camera->fieldOfView, target,
                                                  fovIncrease * engine::Time::DeltaTime() / timeToIncrease);
        if (camera->fieldOfView >= target) co_return;
        co_await engine::WaitForNextFrame{};
    }
}

engine::Routine FieldOfViewKick::IE_FOVKickDown() {
    while (engine::Camera* camera = camera_.Get()) {
        camera->fieldOfView = engine::MoveTowards(camera->fieldOfView, originalFov_,
                                                  fovIncrease * engine::Time::DeltaTime() / timeToDecrease);
        if (camera->fieldOfView <= originalFov_) co_return;
        co_await engine::WaitForNextFrame{};
    }
}
