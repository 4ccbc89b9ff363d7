#pragma once
#include <cstddef>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

// A weak handle to a scene. Scenes carry no liveness cell as objects do, so the handle keeps the scene's
// handle number and finds it among the engine's scenes: it reads as none once the scene is forgotten,
// even when a later scene is given the same memory.
template <> class Ref<Scene> {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(Scene* scene) : handle_(scene ? scene->handle() : 0) {}

    Scene* Get() const {
        if (handle_ == 0 || !Engine::Exists()) return nullptr;
        for (const auto& scene : Engine::Current().Scenes())
            if (scene->handle() == handle_) return scene.get();
        return nullptr;
    }
    Scene* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator Scene*() const { return Get(); }
    bool operator==(const Scene* scene) const { return Get() == scene; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    int handle_ = 0;
};

} // namespace engine
