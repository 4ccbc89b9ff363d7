#pragma once
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

// Turns a body about the up axis and its camera about the right axis from the look input. A plain
// record: the first-person controller owns one and so does the laser cannon.
class MouseLook {
public:
    // A stick held fully over turns this many degrees a second at sensitivity 1 (135 at the stored
    // default of 0.45), at any frame rate. Mouse and touch-pad deltas already cover the whole frame.
    static constexpr float StickDegreesPerSecond = 300;
    static constexpr float IdleLookThreshold = 0.0001f;

    bool clampVerticalRotation = true;
    float MinimumX = -90;
    float MaximumX = 90;
    bool smooth = false;
    float smoothTime = 5;
    bool flipY = false;
    bool useBothSticks = false;

    engine::Quaternion m_CharacterTargetRot{1, 0, 0, 0};
    engine::Quaternion m_CameraTargetRot{1, 0, 0, 0};
    float _lastXRot = 0;
    float _lastYRot = 0;

    void Init(const engine::Transform* character, const engine::Transform* camera);
    void LookRotation(engine::Transform* character, engine::Transform* camera);

    // Limits the pitch of a rotation about the right axis, measured as 2 x atan(x / w).
    engine::Quaternion ClampRotationAroundXAxis(engine::Quaternion q) const;

    static void Reflect(engine::FieldList<MouseLook, void>& f) {
        f.Field("clampVerticalRotation", &MouseLook::clampVerticalRotation)
            .Field("MinimumX", &MouseLook::MinimumX)
            .Field("MaximumX", &MouseLook::MaximumX)
            .Field("smooth", &MouseLook::smooth)
            .Field("smoothTime", &MouseLook::smoothTime)
            .Field("flipY", &MouseLook::flipY)
            .Field("useBothSticks", &MouseLook::useBothSticks);
    }
};
