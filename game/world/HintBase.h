#pragma once
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsComponents.h"

// One in-level hint: whether it may be offered now, whether it no longer applies, and what happens when
// the player asks for it. The plain kind leaves the showing to the handlers that the level hangs on
// OnShow and never reports back by itself.
class HintBase : public engine::Behaviour {
    TARNEL_OBJECT(HintBase)
public:
    using Callback = std::function<void()>;

    engine::Action OnShow;
    // Received with the last ShowHint; the camera-moving kinds call it when they are done.
    Callback OnHintCompleted;
    // Switched on and off with the availability, when set.
    engine::Ref<engine::Collider> _myCollider;
    std::string _hintID;
    // The hint button's poll may offer the hint whenever it is available; otherwise only a trigger zone.
    bool IsActiveWhenAvailable = false;
    bool IsCompleted = false;

    bool IsAvailable() const { return _isAvailable; }
    void IsAvailable(bool value);

    virtual void ShowHint(Callback onCompleted);

protected:
    bool _isAvailable = false;
};
