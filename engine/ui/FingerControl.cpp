#include "engine/ui/FingerControl.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool FingerControl::LocalPoint(Vector2 screen, Vector2& local) const {
    auto* rect = ObjectCast<RectTransform>(transform());
    Canvas* canvas = GetComponentInParent<Canvas>();
    return rect && rect->ScreenPointToLocalPoint(screen, canvas ? canvas->EventCamera() : nullptr, local);
}

void FingerControl::OnPointerDown(PointerEventData& e) {
    if (held_ || !isActiveAndEnabled() || e.button != PointerButton::Left) return;
    Vector2 local;
    if (!LocalPoint(e.position, local)) return;
    held_ = true;
    finger_ = e.pointerId;
    OnFingerDown(local);
}

void FingerControl::OnInitializePotentialDrag(PointerEventData& e) {
    // The control answers the first pixel of movement, not only after the drag threshold.
    e.useDragThreshold = false;
}

void FingerControl::OnDrag(PointerEventData& e) {
    if (!held_ || e.pointerId != finger_) return;
    Vector2 local;
    if (LocalPoint(e.position, local)) OnFingerMove(local);
}

void FingerControl::OnPointerUp(PointerEventData& e) {
    // The event system sends a finger's up to what it pressed; an up from another finger that pressed
    // here too is not this control's. One sent by code carries no press and always lets go.
    if (held_ && e.pointerId != finger_ && e.pointerPress.Get() == gameObject()) return;
    OnFingerUp();
}

} // namespace engine
