/*
 * Turns look input into two target rotations, yaw for the body and pitch for the camera, and
 * applies them. Init copies the current rotations into the targets and has to come first, or
 * turning starts from identity. LookRotation then brings each device's input to degrees, adds it
 * to the targets, limits the pitch and writes the transforms, at once or smoothed.
 */
#include "game/input/MouseLook.h"

#include <cmath>

#include "engine/time/Clock.h"
#include "game/foundation/GameSettings.h"
#include "game/input/InputManager.h"

namespace {

float Sensitivity() {
    GameSettings* settings = GameSettings::Instance();
    return settings ? settings->saveData.options.sensitivity : Options{}.sensitivity;
}

// Degrees this frame per unit of sensitivity-scaled stick.
float StickFrameShare() {
    return MouseLook::StickDegreesPerSecond * engine::Time::DeltaTime();
}

} // namespace

void MouseLook::Init(const engine::Transform* character, const engine::Transform* camera) {
    m_CharacterTargetRot = character->localRotation();
    m_CameraTargetRot = camera->localRotation();
}

void MouseLook::LookRotation(engine::Transform* character, engine::Transform* camera) {
    InputManager* input = InputManager::Instance();
    if (!input) return;
    float yRot = input->GetLookAxisX();
    float xRot = input->GetLookAxisY();
    switch (input->CurrentInput()) {
    case InputTypes::Gamepad:
        // The axis already holds sensitivity: a full stick at 0.45 and 60 frames a second gives
        // 0.45 x 300 / 60 = 2.25 degrees.
        yRot *= StickFrameShare();
        xRot *= StickFrameShare();
        break;
    case InputTypes::Touch:
        if (useBothSticks) {
            if (std::fabs(yRot) < IdleLookThreshold)
                yRot = input->GetMoveAxisX() * Sensitivity() * StickFrameShare();
            if (std::fabs(xRot) < IdleLookThreshold)
                xRot = input->GetMoveAxisY() * Sensitivity() * StickFrameShare();
        }
        // A touch pad jumps when a finger lands after a quiet frame; damp that first value.
        if (_lastXRot < 1 && std::fabs(xRot) > 10) xRot *= 0.1f;
        if (_lastYRot < 1 && std::fabs(yRot) > 10) yRot *= 0.1f;
        // Stores the damped value: after a quiet frame 40 becomes 4, and a 40 in the next frame
        // passes whole.
        _lastXRot = std::fabs(xRot);
        _lastYRot = std::fabs(yRot);
        break;
    case InputTypes::KeyboardAndMouse:
        break;
    }

    m_CharacterTargetRot = m_CharacterTargetRot * engine::AngleAxis(yRot, engine::kVectorUp);
    m_CameraTargetRot = m_CameraTargetRot * engine::AngleAxis(flipY ? xRot : -xRot, engine::kVectorRight);
    if (clampVerticalRotation) m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot);

    if (smooth) {
        // At smoothTime 5 and 60 frames a second, each frame covers about a twelfth of the
        // remaining turn.
        float t = smoothTime * engine::Time::DeltaTime();
        character->SetLocalRotation(engine::Slerp(character->localRotation(), m_CharacterTargetRot, t));
        camera->SetLocalRotation(engine::Slerp(camera->localRotation(), m_CameraTargetRot, t));
    } else {
        character->SetLocalRotation(m_CharacterTargetRot);
        camera->SetLocalRotation(m_CameraTargetRot);
    }
}

engine::Quaternion MouseLook::ClampRotationAroundXAxis(engine::Quaternion q) const {
    // A half turn has no pitch to measure; it cannot be reached from inside the limits anyway.
    if (std::fabs(q.w) < 1e-6f) return q;
    // Dividing by w leaves the tangent of half the pitch in x. For 120 degrees x is 1.732; the
    // angle is clamped to 90, x becomes 1, and normalizing restores unit length.
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1;
    float angleX = 2 * engine::kRad2Deg * std::atan(q.x);
    angleX = engine::Clamp(angleX, MinimumX, MaximumX);
    q.x = std::tan(0.5f * engine::kDeg2Rad * angleX);
    return engine::NormalizeSafe(q);
}
