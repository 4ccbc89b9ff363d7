/*
 * Runs an action after a wait; the requester variant wraps the action in a check made when it
 * fires.
 */
#include "game/foundation/MonoFunctions.h"

TARNEL_REGISTER(MonoFunctions, Behaviour) {}

void MonoFunctions::WaitAndDo(float wait, std::function<void()> action) {
    StartCoroutine(IE_WaitAndDo(wait, std::move(action)));
}

void MonoFunctions::WaitAndDo(float wait, engine::Ref<engine::Object> requester,
                              std::function<void()> action) {
    WaitAndDo(wait, [requester, action = std::move(action)] {
        if (requester && action) action();
    });
}

// Both parameters are by value, so the suspended coroutine owns them after the caller returns.
engine::Routine MonoFunctions::IE_WaitAndDo(float wait, std::function<void()> action) {
    co_await engine::WaitForSeconds(wait);
    if (action) action();
}
