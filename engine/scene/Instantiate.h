#pragma once
#include "engine/core/GameObject.h"
#include "engine/scene/Prefab.h"

namespace engine {

class DocumentContext;

// Copies an object with its children and components. References inside the copy point into the copy;
// references to outside objects and assets are kept. The copy is created and enabled at once when it is
// active; Start follows before its first frame, so fields set right after this call are seen there.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

template <class T> T* Instantiate(const T& component, Transform* parent = nullptr) {
    GameObject* go = Instantiate(*component.gameObject(), parent);
    return go ? go->template GetComponent<T>() : nullptr;
}

// Writes an object tree in the content format; used for copies and for tests.
Json SerializeObjects(const GameObject& root, DocumentContext* cloneTables = nullptr);

} // namespace engine
