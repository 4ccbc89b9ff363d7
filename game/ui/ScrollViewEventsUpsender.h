#pragma once
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"

// Sits on a chapter tile and passes its drags on to the list's scroll view; a press dragged for a moment
// counts as a drag, so the tile does not open on release.
class ScrollViewEventsUpsender : public engine::Behaviour,
                                 public engine::IBeginDragHandler,
                                 public engine::IDragHandler,
                                 public engine::IEndDragHandler {
    TARNEL_OBJECT(ScrollViewEventsUpsender)
public:
    engine::Ref<engine::ScrollRect> parentScrollRect;
    bool isDragging = false;
    float _dragDelay = 0.05f;

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void Update() override;

private:
    float _timer = 0;
    bool _checkDrag = false;
};
