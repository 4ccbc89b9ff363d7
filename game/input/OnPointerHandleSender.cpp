/*
 * Reports presses and releases to the puzzle bound in Awake, passing its own object so the puzzle
 * can tell which cell was touched.
 */
#include "game/input/OnPointerHandleSender.h"

#include "game/puzzles/PuzzleBase.h"

TARNEL_REGISTER(OnPointerHandleSender, Behaviour) {}

void OnPointerHandleSender::Awake() {
    _myPuzzle = GetComponentInParent<PuzzleBase>(true);
}

void OnPointerHandleSender::OnPointerDown(engine::PointerEventData& data) {
    (void)data;
    if (PuzzleBase* puzzle = _myPuzzle.Get()) puzzle->OnCellDown(gameObject());
}

// Unlike a press, a release also hands over the event data.
void OnPointerHandleSender::OnPointerUp(engine::PointerEventData& data) {
    if (PuzzleBase* puzzle = _myPuzzle.Get()) puzzle->OnCellUp(data, gameObject());
}
