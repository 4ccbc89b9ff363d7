#pragma once
#include <string>

#include "engine/physics/PhysicsComponents.h"

// Reports the player's first visit to a place through the analytics hook it names.
class OnTriggerAnalyticsLogEvent : public engine::Behaviour {
    TARNEL_OBJECT(OnTriggerAnalyticsLogEvent)
public:
    // A hook of Analytics without arguments, such as "LogBeforeStairs".
    std::string _eventName;

    void OnTriggerEnter(engine::Collider* other) override;
    bool IsTriggered() const { return _isTriggered; }

private:
    bool _isTriggered = false;
};
