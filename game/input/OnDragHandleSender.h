#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"

class PuzzleBase;

// Sits on a handle of a puzzle's interface and passes its drag and pointer callbacks, unchanged, to
// the puzzle that owns it.
class OnDragHandleSender : public engine::Behaviour,
                           public engine::IBeginDragHandler,
                           public engine::IDragHandler,
                           public engine::IEndDragHandler,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler {
    TARNEL_OBJECT(OnDragHandleSender)
public:
    // Binds to the nearest puzzle on this element or above it, once.
    void Awake() override;

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

    PuzzleBase* Puzzle() const { return _myPuzzle.Get(); }

private:
    // None when there is no puzzle above, or when the puzzle sits on this very object and so takes
    // the events itself.
    PuzzleBase* Target() const;

    engine::Ref<PuzzleBase> _myPuzzle;
};
