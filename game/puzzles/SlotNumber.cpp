/*
 * Keeps a dial's angle apart from the body that shows it: dragging changes the angle at once, and
 * FrameStep eases the body after it. Releasing moves the angle to the nearest face, and the same
 * easing carries the body there.
 */
#include "game/puzzles/SlotNumber.h"

#include "engine/math/Math.h"

#include <cmath>

namespace {
engine::Quaternion BodyRotation(float degrees) {
    return engine::Euler(-degrees, 0, 0);
}
} // namespace

bool SlotNumber::Rotate(float delta) {
    currentRotation += delta * DegreesPerPixel;
    if (currentRotation > 360) currentRotation -= 360;
    if (currentRotation < 0) currentRotation += 360;
    const int face = GetNumber();
    if (face == lastNumber) return false;
    lastNumber = face;
    return true;
}

int SlotNumber::GetNumber() const {
    return static_cast<int>(std::abs(std::nearbyint(std::fmod(currentRotation, 360.f) / FaceDegrees)));
}

float SlotNumber::GetDecimal() const {
    const float faces = std::fmod(currentRotation, 360.f) / FaceDegrees;
    return faces - std::trunc(faces);
}

// Numbers count from 1 here but from 0 in GetNumber: SetNumber(1) gives angle 0, which reads back
// as 0. The body jumps without easing.
void SlotNumber::SetNumber(int number) {
    currentRotation = static_cast<float>(number - 1) * FaceDegrees;
    if (auto* t = myTransform.Get()) t->SetLocalRotation(BodyRotation(currentRotation));
}

void SlotNumber::StartDrag() {
    isDragging = true;
    isSnapping = false;
}

void SlotNumber::EndDrag() {
    isDragging = false;
    isSnapping = true;
    // Face and remainder are taken before the angle is overwritten, as snapping discards the
    // remainder.
    targetNumber = GetNumber();
    lastDecimal = GetDecimal();
    currentRotation = static_cast<float>(targetNumber) * FaceDegrees;
}

// The body covers a fixed share of the remaining turn per call, so its speed follows the call
// rate. Snapping is not ended here; it lasts until the next drag starts.
void SlotNumber::FrameStep() {
    if (!isDragging && !isSnapping) return;
    if (auto* t = myTransform.Get())
        t->SetLocalRotation(engine::Slerp(t->localRotation(), BodyRotation(currentRotation), BodyEase));
}
