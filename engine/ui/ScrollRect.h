#pragma once
#include "engine/core/DesignerEvent.h"
#include "engine/ui/EventSystem.h"

namespace engine {

// Moves a content rect inside a viewport by dragging, clamped so the content covers the viewport.
// The drag handlers are public so forwarders on other elements can pass their drags on.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    TARNEL_OBJECT(ScrollRect)
public:
    Ref<RectTransform> content;
    // None: the scroll rect's own rect.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    DesignerEventOf<> onValueChanged;

    // 0 shows the content's left (bottom) edge, 1 its right (top) edge.
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float t) { SetNormalizedPosition(t, 0); }
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float t) { SetNormalizedPosition(t, 1); }
    bool dragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData&) override {}
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    RectTransform* View() const;
    // Content bounds in the viewport's local space.
    UIRect ContentBounds() const;
    float NormalizedPosition(int axis);
    void SetNormalizedPosition(float t, int axis);
    bool LocalPointer(const PointerEventData& e, Vector2& local) const;
    void Clamp();

    bool dragging_ = false;
    Vector2 pointerStart_{0, 0};
    Vector2 contentStart_{0, 0};
};

} // namespace engine
