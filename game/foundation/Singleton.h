#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

// Base of every manager: one live object of T among the loaded scenes, found on first use and cached.
// Nothing is ever created on demand.
template <class T> class Singleton : public engine::Behaviour {
public:
    // The cached object, else the first active one of T (or a subtype) in load and hierarchy order;
    // null when there is none.
    static T* Instance() {
        if (T* cached = Live()) return cached;
        T* found = engine::Engine::Exists() ? engine::Engine::Current().FindObjectOfType<T>() : nullptr;
        instance = found;
        return found;
    }
    // Test the cache only; safe while scenes are torn down.
    static bool IsCreated() { return Live() != nullptr; }
    static bool IsNull() { return Live() == nullptr; }

    void OnDestroy() override { instance = nullptr; }

private:
    static T* Live() {
        T* cached = instance.Get();
        return cached && !cached->IsBeingDestroyed() ? cached : nullptr;
    }
    static inline engine::Ref<T> instance;
};
