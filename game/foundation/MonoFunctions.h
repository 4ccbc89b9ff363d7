#pragma once
#include <functional>

#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "game/foundation/Singleton.h"

// The lasting object on which delayed one-shot actions wait, so that they outlive whoever asked for them.
class MonoFunctions : public Singleton<MonoFunctions> {
    TARNEL_OBJECT(MonoFunctions)
public:
    // Runs action once after wait seconds of scaled time (always on a later frame, frozen while paused).
    // The action also runs when the caller has been destroyed meanwhile: it must capture handles
    // (engine::Ref), never raw pointers to scene objects. Dropped unfired if this object goes away.
    void WaitAndDo(float wait, std::function<void()> action);
    // As above, but the action is skipped when the requester is gone by then.
    void WaitAndDo(float wait, engine::Ref<engine::Object> requester, std::function<void()> action);

private:
    static engine::Routine IE_WaitAndDo(float wait, std::function<void()> action);
};
