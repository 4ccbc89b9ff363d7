#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/rendering/Camera.h"
#include "engine/time/Routine.h"

// The camera sways and dips once per footstep while the player walks. Owned by the controller and
// advanced in its physics steps, so one step of the cycle matches one footstep.
class HeadBob {
public:
    // Side-to-side sway at the top of a stride and the dip at each footfall, in units.
    float swayRange = 0.04f;
    float dipRange = 0.06f;

    void Setup(const engine::Transform* camera, float stepInterval);
    // The camera's local position after moving at this speed for dt seconds.
    engine::Vector3 DoHeadBob(float speed, float dt);
    // Where in the stride cycle the bob is: one unit per footstep.
    float Phase() const { return phase_; }

    static void Reflect(engine::FieldList<HeadBob, void>& f) {
        f.Field("swayRange", &HeadBob::swayRange).Field("dipRange", &HeadBob::dipRange);
    }

private:
    engine::Vector3 origin_{0, 0, 0};
    float stepInterval_ = 1;
    float phase_ = 0;
};

// The short dip of the camera when the player lands.
class LandingBob {
public:
    float duration = 0.25f;
    float depth = 0.12f;

    // How far the camera is lowered now.
    float Offset() const { return offset_; }
    // Dips and comes back over the duration, in physics steps.
    engine::Routine IE_DoBobCycle();

    static void Reflect(engine::FieldList<LandingBob, void>& f) {
        f.Field("duration", &LandingBob::duration).Field("depth", &LandingBob::depth);
    }

private:
    float offset_ = 0;
};

// Widens the field of view while the player runs and narrows it back when walking again.
class FieldOfViewKick {
public:
    float fovIncrease = 6;
    float timeToIncrease = 0.6f;
    float timeToDecrease = 0.6f;

    void Setup(engine::Camera* camera);
    engine::Routine IE_FOVKickUp();
    engine::Routine IE_FOVKickDown();
    float OriginalFov() const { return originalFov_; }

    static void Reflect(engine::FieldList<FieldOfViewKick, void>& f) {
        f.Field("fovIncrease", &FieldOfViewKick::fovIncrease)
            .Field("timeToIncrease", &FieldOfViewKick::timeToIncrease)
            .Field("timeToDecrease", &FieldOfViewKick::timeToDecrease);
    }

private:
    engine::Ref<engine::Camera> camera_;
    float originalFov_ = 60;
};
