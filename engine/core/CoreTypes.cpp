// Registration of the engine's own object types.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

// Built by hand because Object is the root and has no parent type to register under, so its
// isInstance accepts any object. The static is filled on the first call, which lets the
// registration below use it during start-up.
const TypeInfo& Object::StaticType() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = "Object";
        t.isInstance = [](const Object*) { return true; };
        return t;
    }();
    return info;
}
[[maybe_unused]] static const bool objectRegistered = TypeRegistry::Add(Object::StaticType());

TARNEL_REGISTER(Component, Object) {}

TARNEL_REGISTER(Behaviour, Component) {
    t.Method("SetEnabled", &Behaviour::SetEnabled);
}

TARNEL_REGISTER(GameObject, Object) {
    t.Method("SetActive", &GameObject::SetActive);
}

TARNEL_REGISTER(Transform, Component) {}

Component* GameObject::AddComponent(const TypeInfo& type) {
    // A type without a create function cannot be made by name; the object is left as it was.
    if (!type.create) return nullptr;
    auto c = type.create();
    // Taken before the move, which leaves c empty.
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

} // namespace engine
