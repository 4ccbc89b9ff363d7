#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"

enum class ScrollDirection { Horizontal = 0, Vertical = 1 };

// Measures a swipe along one axis from the drag callbacks of its element; pointer positions are
// screen pixels with y up.
class SwipeGesture : public engine::Behaviour {
    TARNEL_OBJECT(SwipeGesture)
public:
    ScrollDirection direction = ScrollDirection::Horizontal;
    int FastSwipeThreshold = 100;
    // True for a swipe to the left (horizontal) or upwards (vertical).
    engine::Event<bool> OnSwipePerformed;
    // Whether the last finished drag counted as a swipe.
    bool fastSwipe = false;

    void OnBeginDrag(engine::Vector2 position);
    void OnDrag(engine::Vector2 position);
    void OnEndDrag(engine::Vector2 position);

private:
    bool _startDrag = true;
    engine::Vector2 _positionOnDragStart{0, 0};
};
