#include "game/world/OnTriggerAnalyticsLogEvent.h"

#include "game/foundation/Analytics.h"

TARNEL_REGISTER(OnTriggerAnalyticsLogEvent, engine::Behaviour) {
    t.Field("_eventName", &OnTriggerAnalyticsLogEvent::_eventName);
}

void OnTriggerAnalyticsLogEvent::OnTriggerEnter(engine::Collider* other) {
    if (_isTriggered || !other->CompareTag("Player")) return;
    _isTriggered = true;
    // An unknown name is reported by the hook table.
    if (auto* analytics = Analytics::Instance()) analytics->InvokeHook(_eventName);
}
