#include "game/foundation/DelayEvent.h"

#include "engine/core/Log.h"
#include "game/foundation/MonoFunctions.h"

TARNEL_REGISTER(DelayEvent, Behaviour) {
    t.Field("_delay", &DelayEvent::_delay)
        .Field("_activateOnEnable", &DelayEvent::_activateOnEnable)
        .Field("_event", &DelayEvent::_event);
    t.Method("Execute", &DelayEvent::Execute);
}

void DelayEvent::OnEnable() {
    if (_activateOnEnable) Execute();
}

void DelayEvent::Execute() {
    MonoFunctions* mono = MonoFunctions::Instance();
    if (!mono) {
        engine::Log::Error("DelayEvent on '" + gameObject()->name +
                           "': no MonoFunctions is loaded, the event is not fired");
        return;
    }
    // The event is copied so that the firing does not depend on this component still existing; its
    // bindings skip targets that are gone by then.
    mono->WaitAndDo(_delay, [event = _event] { event.Invoke(); });
}
