#include "game/world/OnTriggerEvent.h"

TARNEL_REGISTER(OnTriggerEvent, engine::Behaviour) {
    t.Field("TriggerEnterEvent", &OnTriggerEvent::TriggerEnterEvent)
        .Field("TriggerExitEvent", &OnTriggerEvent::TriggerExitEvent);
}

void OnTriggerEvent::OnTriggerEnter(engine::Collider* other) {
    TriggerEntered.Invoke(other);
    TriggerEnterEvent.Invoke();
}

void OnTriggerEvent::OnTriggerExit(engine::Collider* other) {
    TriggerExited.Invoke(other);
    TriggerExitEvent.Invoke();
}
