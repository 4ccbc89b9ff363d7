#include "engine/ui/OnScreenJoystick.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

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
    if (!held_) PlaceAtRest();
}

void OnScreenJoystick::Release() {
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

bool OnScreenJoystick::LocalPoint(Vector2 screen, Vector2& local) const {
    auto* rect = dynamic_cast<RectTransform*>(transform());
    Canvas* canvas = GetComponentInParent<Canvas>();
    return rect && rect->ScreenPointToLocalPoint(screen, canvas ? canvas->EventCamera() : nullptr, local);
}

void OnScreenJoystick::OnPointerDown(PointerEventData& e) {
    if (held_ || !isActiveAndEnabled() || e.button != PointerButton::Left) return;
    Vector2 local;
    if (!LocalPoint(e.position, local)) return;
    held_ = true;
    finger_ = e.pointerId;
    centre_ = local;
    MoveTo(background, local);
    MoveTo(handle, local);
    value_ = {0, 0};
    secondary_ = false;
    Publish();
}

void OnScreenJoystick::OnInitializePotentialDrag(PointerEventData& e) {
    // The stick answers the first pixel of movement, not only after the drag threshold.
    e.useDragThreshold = false;
}

void OnScreenJoystick::OnDrag(PointerEventData& e) {
    if (held_ && e.pointerId == finger_) Follow(e.position);
}

void OnScreenJoystick::OnPointerUp(PointerEventData& e) {
    // The event system sends a finger's up to what it pressed; an up from another finger that pressed
    // here too is not this stick's. One sent by code carries no press and always lets go.
    if (held_ && e.pointerId != finger_ && e.pointerPress.Get() == gameObject()) return;
    Release();
}

void OnScreenJoystick::Follow(Vector2 screen) {
    Vector2 local;
    if (!LocalPoint(screen, local) || movementRange <= 0) return;
    const Vector2 offset = local - centre_;
    const float reach = glm::length(offset) / movementRange;
    Vector2 v = offset / movementRange;
    if (reach > 1) v /= reach;
    MoveTo(handle, centre_ + v * movementRange);
    value_ = reach < deadZone ? Vector2(0, 0) : v;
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
