/*
 * Turns left-button drags and normalized positions into movement of a content rect inside a view
 * rect. OnBeginDrag records where the pointer and the content started, OnDrag places the content
 * from those two records and then calls Clamp, and OnEndDrag ends the gesture. Clamp measures with
 * NormalizedPosition and corrects with SetNormalizedPosition, and both work on the content's
 * bounds in the view's local space.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine {

TARNEL_REGISTER(ScrollRect, Behaviour) {
    t.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("onValueChanged", &ScrollRect::onValueChanged);
    t.Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
    t.Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
}

RectTransform* ScrollRect::View() const {
    return viewport ? viewport.Get() : ObjectCast<RectTransform>(transform());
}

UIRect ScrollRect::ContentBounds() const {
    RectTransform* view = View();
    RectTransform* c = content.Get();
    if (!view || !c) return {};
    const auto corners = c->GetWorldCorners();
    // The huge starting values give way to the first corner. Taking the extremes over the
    // converted corners yields an upright box even when the content is rotated against the view.
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vector3& w : corners) {
        const Vector2 p = Vector2(view->InverseTransformPoint(w));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return UIRect::MinMax(lo, hi);
}

float ScrollRect::NormalizedPosition(int axis) {
    RectTransform* view = View();
    if (!view || !content) return 0.0f;
    view->PlaceChain();
    const UIRect b = ContentBounds(), v = view->rect();
    const float slack = b.size()[axis] - v.size()[axis];
    // Without slack there is no range to divide by, so the answer is just 0 or 1.
    if (slack <= 0) return v.min()[axis] > b.min()[axis] ? 1.0f : 0.0f;
    return (v.min()[axis] - b.min()[axis]) / slack;
}

float ScrollRect::horizontalNormalizedPosition() {
    return NormalizedPosition(0);
}
float ScrollRect::verticalNormalizedPosition() {
    return NormalizedPosition(1);
}

void ScrollRect::SetNormalizedPosition(float t, int axis) {
    RectTransform* view = View();
    RectTransform* c = content.Get();
    if (!view || !c) return;
    view->PlaceChain();
    c->PlaceChain();
    const UIRect b = ContentBounds(), v = view->rect();
    const float slack = b.size()[axis] - v.size()[axis];
    // t is not clamped here. With a view from 0 to 100 and content 300 wide, slack is 200, so t =
    // 0.25 wants the content's minimum at -50.
    const float wantMin = v.min()[axis] - t * slack;
    const float shift = wantMin - b.min()[axis];
    // A shift this small counts as already there: nothing moves and no event goes out.
    if (std::abs(shift) < 1e-4f) return;
    // The shift is in the viewport's units; the content moves in its parent's.
    Vector3 d{0, 0, 0};
    d[axis] = shift;
    const Vector3 world = view->TransformVector(d);
    const Vector3 inParent = c->parent() ? c->parent()->InverseTransformVector(world) : world;
    c->anchoredPosition += Vector2(inParent);
    c->Place();
    onValueChanged.Invoke();
}

bool ScrollRect::LocalPointer(const PointerEventData& e, Vector2& local) const {
    RectTransform* view = View();
    Canvas* canvas = GetComponentInParent<Canvas>();
    return view && view->ScreenPointToLocalPoint(e.position, canvas ? canvas->EventCamera() : nullptr, local);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
    // From the press, so the content keeps under the finger through the drag threshold too.
    PointerEventData press = e;
    press.position = e.pressPosition;
    if (!LocalPointer(press, pointerStart_)) return;
    content->PlaceChain();
    contentStart_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
    Vector2 local;
    if (!LocalPointer(e, local)) return;
    // Measured from the start of the drag, not from the previous event, so rounding does not build
    // up and the content meets the pointer again after being held at an edge.
    Vector3 d{local - pointerStart_, 0};
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    const Vector3 world = View()->TransformVector(d);
    const Vector3 inParent = content->parent() ? content->parent()->InverseTransformVector(world) : world;
    content->anchoredPosition = contentStart_ + Vector2(inParent);
    content->Place();
    Clamp();
    onValueChanged.Invoke();
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::Clamp() {
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        const float t = NormalizedPosition(axis);
        // Content 300 wide dragged to begin at 20 in a view from 0 to 100 gives t = -20 / 200 =
        // -0.1, which is put back to 0.
        if (t < 0.0f || t > 1.0f) SetNormalizedPosition(std::clamp(t, 0.0f, 1.0f), axis);
    }
}

} // namespace engine
