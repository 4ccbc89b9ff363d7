/*
 * Turns a finger's drag into two virtual axes and a button. OnFingerDown fixes the centre,
 * OnFingerMove measures every later position against it, and Release clears the state; each hands
 * value_ and secondary_ to the input system through Publish.
 */
#include "engine/ui/OnScreenJoystick.h"

#include "engine/input/Input.h"

namespace engine {

TARNEL_REGISTER(OnScreenJoystick, Behaviour) {
    t.Field("horizontalAxis", &OnScreenJoystick::horizontalAxis)
        .Field("verticalAxis", &OnScreenJoystick::verticalAxis)
        .Field("secondaryZoneButton", &OnScreenJoystick::secondaryZoneButton)
        .Field("background", &OnScreenJoystick::background)
        .Field("handle", &OnScreenJoystick::handle)
        .Field("movementRange", &OnScreenJoystick::movementRange)
        .Field("deadZone", &OnScreenJoystick::deadZone)
        .Field("secondaryZoneRadius", &OnScreenJoystick::secondaryZoneRadius)
        .Field("restPosition", &OnScreenJoystick::restPosition);
    t.Method("Release", &OnScreenJoystick::Release);
}

namespace {
void MoveTo(const Ref<RectTransform>& rect, Vector2 local) {
    if (RectTransform* r = rect.Get()) {
        r->SetLocalPosition({local, r->localPosition().z});
        r->Place();
    }
}
} // namespace

void OnScreenJoystick::SetRestPosition(Vector2 position) {
    restPosition = position;
    // While the stick is held the new position only waits in restPosition; Release applies it.
    if (!held_) PlaceAtRest();
}

void OnScreenJoystick::Release() {
    // Read before the fields are cleared, so releasing an idle stick publishes nothing.
    const bool was = held_ || value_ != Vector2(0, 0) || secondary_;
    held_ = false;
    value_ = {0, 0};
    secondary_ = false;
    PlaceAtRest();
    if (was) Publish();
}

void OnScreenJoystick::OnDisable() {
    Release();
}

void OnScreenJoystick::OnFingerDown(Vector2 local) {
    centre_ = local;
    MoveTo(background, local);
    MoveTo(handle, local);
    value_ = {0, 0};
    secondary_ = false;
    Publish();
}

void OnScreenJoystick::OnFingerMove(Vector2 local) {
    // The range divides below, so zero or less turns dragging off.
    if (movementRange <= 0) return;
    const Vector2 offset = local - centre_;
    const float reach = glm::length(offset) / movementRange;
    Vector2 v = offset / movementRange;
    // Limits the length to 1 and keeps the direction. With range 60, a drag of 120 gives reach 2,
    // and the knob stops 60 from the centre.
    if (reach > 1) v /= reach;
    MoveTo(handle, centre_ + v * movementRange);
    value_ = reach < deadZone ? Vector2(0, 0) : v;
    // Uses the unlimited reach: radius 1.6 and range 60 trigger beyond 96 units, past where the
    // knob stops.
    secondary_ = reach > secondaryZoneRadius;
    Publish();
}

void OnScreenJoystick::Publish() const {
    VirtualInputs& inputs = Input::Current().Virtual();
    inputs.SetExternalAxis(horizontalAxis, value_.x);
    inputs.SetExternalAxis(verticalAxis, value_.y);
    if (!secondaryZoneButton.empty()) inputs.SetExternalButton(secondaryZoneButton, secondary_);
}

void OnScreenJoystick::PlaceAtRest() {
    for (const Ref<RectTransform>& part : {background, handle})
        if (RectTransform* r = part.Get()) {
            r->anchoredPosition = restPosition;
            r->Place();
        }
}

} // namespace engine
