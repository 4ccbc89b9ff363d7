/*
 * Connects a behaviour's enabled flag and its coroutines to the current engine, whose scheduler
 * records the behaviour as owner so that all its coroutines can be stopped together.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    GameObject* go = gameObject();
    // The new flag is already stored; the engine is told only if the behaviour is awake on an
    // active object and not being destroyed.
    if (!go || !go->activeInHierarchy() || !IsAwake() || IsBeingDestroyed()) return;
    if (value) Engine::Current().EnableBehaviour(this);
    else Engine::Current().DisableBehaviour(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy() && !IsBeingDestroyed();
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    // enabled_ is not consulted, so a disabled behaviour on an active object can still start
    // coroutines.
    if (!gameObject() || !gameObject()->activeInHierarchy() || IsBeingDestroyed()) {
        Log::Warning("Coroutine couldn't be started because the game object '" + (gameObject() ? gameObject()->name : name) +
                     "' is inactive");
        return {};
    }
    return Engine::Current().scheduler().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(const Coroutine& c) { Engine::Current().scheduler().Stop(c); }

void Behaviour::StopAllCoroutines() { Engine::Current().scheduler().StopOwner(this); }

} // namespace engine
