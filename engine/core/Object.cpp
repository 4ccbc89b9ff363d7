/*
 * Gives each object a unique id and a shared cell pointing back to it, and passes destruction
 * requests to the engine, ignoring null.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Engine.h"

namespace engine {

namespace {
std::atomic<uint64_t> nextInstanceId{1};
}

Object::Object()
    : type_(&StaticType()), cell_(std::make_shared<Object*>(this)), instanceId_(nextInstanceId++) {}

// The cell may outlive the object; whoever still holds it reads null from here on.
Object::~Object() {
    *cell_ = nullptr;
}

void Object::Destroy(Object* obj, float delay) {
    if (obj) Engine::Current().DestroyDeferred(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
    if (obj) Engine::Current().DestroyNow(obj);
}

} // namespace engine
