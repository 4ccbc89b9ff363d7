#include "engine/ui/TouchPad.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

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

bool TouchPad::LocalPoint(Vector2 screen, Vector2& local) const {
    auto* rect = dynamic_cast<RectTransform*>(transform());
    Canvas* canvas = GetComponentInParent<Canvas>();
    return rect && rect->ScreenPointToLocalPoint(screen, canvas ? canvas->EventCamera() : nullptr, local);
}

void TouchPad::OnPointerDown(PointerEventData& e) {
    if (held_ || !isActiveAndEnabled() || e.button != PointerButton::Left) return;
    if (!LocalPoint(e.position, last_)) return;
    held_ = true;
    finger_ = e.pointerId;
}

void TouchPad::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

void TouchPad::OnDrag(PointerEventData& e) {
    if (!held_ || e.pointerId != finger_) return;
    Vector2 local;
    if (!LocalPoint(e.position, local)) return;
    moved_ += local - last_;
    last_ = local;
}

void TouchPad::OnPointerUp(PointerEventData& e) {
    if (held_ && e.pointerId != finger_ && e.pointerPress.Get() == gameObject()) return;
    // Movement of the lifting frame still counts.
    held_ = false;
}

void TouchPad::Publish(Vector2 value) {
    if (value == published_) return;
    published_ = value;
    VirtualInputs& inputs = Input::Current().Virtual();
    inputs.SetExternalAxis(horizontalAxis, value.x);
    inputs.SetExternalAxis(verticalAxis, value.y);
}

} // namespace engine
