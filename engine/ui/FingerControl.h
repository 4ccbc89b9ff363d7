#pragma once
#include "engine/ui/EventSystem.h"

namespace engine {

// An on-screen control that one finger works at a time: the first press in its rect takes hold, the
// drag of that finger alone moves it, and other fingers pressing it are ignored. Positions reach the
// control in its rect's local space.
class FingerControl : public Behaviour,
                      public IPointerDownHandler,
                      public IInitializePotentialDragHandler,
                      public IDragHandler,
                      public IPointerUpHandler {
public:
    bool IsHeld() const { return held_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    bool LocalPoint(Vector2 screen, Vector2& local) const;
    // The holding finger went down, moved, or let go.
    virtual void OnFingerDown(Vector2 local) = 0;
    virtual void OnFingerMove(Vector2 local) = 0;
    virtual void OnFingerUp() = 0;

    bool held_ = false;

private:
    int finger_ = 0;
};

} // namespace engine
