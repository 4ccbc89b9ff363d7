#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"

class PuzzleBase;

// Sits on a grid cell of a puzzle's interface and tells the puzzle that owns it when the cell is
// pressed and released; the puzzle knows the cell by its name ("CELL_" and the index).
class OnPointerHandleSender : public engine::Behaviour,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler {
    TARNEL_OBJECT(OnPointerHandleSender)
public:
    // Binds to the nearest puzzle on this element or above it, once.
    void Awake() override;

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

    PuzzleBase* Puzzle() const { return _myPuzzle.Get(); }

private:
    engine::Ref<PuzzleBase> _myPuzzle;
};
