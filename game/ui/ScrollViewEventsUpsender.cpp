/*
 * Hands begin, drag and end events on to the parent scroll view and times the drag alongside. The
 * begin event starts the clock, Update raises isDragging once the delay has passed, and the end
 * event clears both flags.
 */
#include "game/ui/ScrollViewEventsUpsender.h"

#include "engine/time/Clock.h"

TARNEL_REGISTER(ScrollViewEventsUpsender, Behaviour) {
    t.Field("parentScrollRect", &ScrollViewEventsUpsender::parentScrollRect)
        .Field("_dragDelay", &ScrollViewEventsUpsender::_dragDelay);
}

void ScrollViewEventsUpsender::OnBeginDrag(engine::PointerEventData& e) {
    // Restarting from 0 makes each drag earn the flag anew; with a delay of 0.05, a drag of 0.03
    // seconds does not set it.
    _timer = 0;
    _checkDrag = true;
    if (engine::ScrollRect* scroll = parentScrollRect.Get()) scroll->OnBeginDrag(e);
}

void ScrollViewEventsUpsender::OnDrag(engine::PointerEventData& e) {
    if (engine::ScrollRect* scroll = parentScrollRect.Get()) scroll->OnDrag(e);
}

void ScrollViewEventsUpsender::OnEndDrag(engine::PointerEventData& e) {
    _checkDrag = false;
    isDragging = false;
    if (engine::ScrollRect* scroll = parentScrollRect.Get()) scroll->OnEndDrag(e);
}

void ScrollViewEventsUpsender::Update() {
    if (!_checkDrag) return;
    _timer += engine::Time::DeltaTime();
    if (_timer >= _dragDelay) isDragging = true;
}
