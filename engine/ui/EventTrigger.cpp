/*
 * Keeps calls grouped by event type and runs the matching groups when a pointer event arrives;
 * listeners added from code share those groups with the bindings read from content.
 */
#include "engine/ui/EventTrigger.h"

namespace engine {

TARNEL_REGISTER(EventTrigger, Behaviour) {
    t.Field("triggers", &EventTrigger::triggers);
}

void EventTrigger::AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn) {
    for (Entry& e : triggers)
        if (e.eventID == type) {
            e.listeners.Add(std::move(fn));
            return;
        }
    triggers.emplace_back();
    triggers.back().eventID = type;
    triggers.back().listeners.Add(std::move(fn));
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
    // By index: a call may add entries.
    for (size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i].eventID != type) continue;
        // Both are copied before either runs: a call that adds an entry can reallocate triggers
        // and leave a reference into it dangling.
        const DesignerEvent callback = triggers[i].callback;
        const Event<PointerEventData&> listeners = triggers[i].listeners;
        callback.Invoke();
        listeners.Invoke(e);
    }
}

} // namespace engine
