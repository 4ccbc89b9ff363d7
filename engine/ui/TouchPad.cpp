/*
 * Adds up a finger's drag between frames and publishes the sum once in LateUpdate as two virtual
 * input axes, then starts again from zero.
 */
#include "engine/ui/TouchPad.h"

#include "engine/input/Input.h"

namespace engine {

TARNEL_REGISTER(TouchPad, Behaviour) {
    t.Field("horizontalAxis", &TouchPad::horizontalAxis)
        .Field("verticalAxis", &TouchPad::verticalAxis)
        .Field("Sensitivity", &TouchPad::Sensitivity)
        .Field("scale", &TouchPad::scale);
    t.Method("Release", &TouchPad::Release);
}

void TouchPad::Release() {
    held_ = false;
    moved_ = {0, 0};
    Publish({0, 0});
}

void TouchPad::LateUpdate() {
    Publish(moved_ * (scale * Sensitivity));
    moved_ = {0, 0};
}

void TouchPad::OnDisable() {
    Release();
}

void TouchPad::OnFingerMove(Vector2 local) {
    moved_ += local - last_;
    last_ = local;
}

void TouchPad::Publish(Vector2 value) {
    // An unchanged value is not sent again: a finger that comes to rest sets both axes to 0 once
    // and then leaves them alone.
    if (value == published_) return;
    published_ = value;
    VirtualInputs& inputs = Input::Current().Virtual();
    inputs.SetExternalAxis(horizontalAxis, value.x);
    inputs.SetExternalAxis(verticalAxis, value.y);
}

} // namespace engine
