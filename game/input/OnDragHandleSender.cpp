/*
 * Forwards five pointer and drag events to the puzzle bound in Awake; each callback asks Target()
 * again, and the event is dropped when that gives null.
 */
#include "game/input/OnDragHandleSender.h"

#include "game/puzzles/PuzzleBase.h"

TARNEL_REGISTER(OnDragHandleSender, Behaviour) {}

void OnDragHandleSender::Awake() {
    // The search includes this object, which is why Target() has to compare owners.
    _myPuzzle = GetComponentInParent<PuzzleBase>(true);
}

PuzzleBase* OnDragHandleSender::Target() const {
    PuzzleBase* puzzle = _myPuzzle.Get();
    // Without the owner comparison, a puzzle on this object would handle each event twice.
    return puzzle && puzzle->gameObject() != gameObject() ? puzzle : nullptr;
}

void OnDragHandleSender::OnBeginDrag(engine::PointerEventData& data) {
    if (PuzzleBase* puzzle = Target()) puzzle->OnBeginDrag(data);
}

void OnDragHandleSender::OnDrag(engine::PointerEventData& data) {
    if (PuzzleBase* puzzle = Target()) puzzle->OnDrag(data);
}

void OnDragHandleSender::OnEndDrag(engine::PointerEventData& data) {
    if (PuzzleBase* puzzle = Target()) puzzle->OnEndDrag(data);
}

void OnDragHandleSender::OnPointerDown(engine::PointerEventData& data) {
    if (PuzzleBase* puzzle = Target()) puzzle->OnPointerDown(data);
}

void OnDragHandleSender::OnPointerUp(engine::PointerEventData& data) {
    if (PuzzleBase* puzzle = Target()) puzzle->OnPointerUp(data);
}
