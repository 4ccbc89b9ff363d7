#pragma once
#include "engine/core/DesignerEvent.h"
#include "engine/core/Event.h"
#include "engine/physics/PhysicsComponents.h"

// Passes every contact of its trigger on, whatever the body: to code and to content-bound calls.
class OnTriggerEvent : public engine::Behaviour {
    TARNEL_OBJECT(OnTriggerEvent)
public:
    engine::Event<engine::Collider*> TriggerEntered;
    engine::Event<engine::Collider*> TriggerExited;
    engine::DesignerEvent TriggerEnterEvent;
    engine::DesignerEvent TriggerExitEvent;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};
