#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/DesignerEvent.h"

// Fires a designer event a set time after it is enabled, or after Execute.
class DelayEvent : public engine::Behaviour {
    TARNEL_OBJECT(DelayEvent)
public:
    float _delay = 0;
    bool _activateOnEnable = true;
    engine::DesignerEvent _event;

    void OnEnable() override;
    // Schedules one more firing; earlier ones stay scheduled.
    void Execute();
};
