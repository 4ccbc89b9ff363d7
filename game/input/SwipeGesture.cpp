#include "game/input/SwipeGesture.h"

#include <cmath>

TARNEL_REGISTER(SwipeGesture, Behaviour) {
    t.Field("direction", &SwipeGesture::direction)
        .Field("FastSwipeThreshold", &SwipeGesture::FastSwipeThreshold);
}

void SwipeGesture::OnBeginDrag(engine::Vector2 position) {
    _positionOnDragStart = position;
}

// The first drag of each swipe starts it again where the drag is, so a swipe whose begin went to
// another element is still measured.
void SwipeGesture::OnDrag(engine::Vector2 position) {
    if (!_startDrag) return;
    OnBeginDrag(position);
    _startDrag = false;
}

void SwipeGesture::OnEndDrag(engine::Vector2 position) {
    _startDrag = true;
    float d = direction == ScrollDirection::Horizontal ? _positionOnDragStart.x - position.x
                                                       : position.y - _positionOnDragStart.y;
    fastSwipe = false;
    if (std::abs(d) > static_cast<float>(FastSwipeThreshold)) {
        fastSwipe = true;
        OnSwipePerformed.Invoke(d > 0);
    }
}
