#pragma once
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ControllerColliderHit;

// A part of a game object. Components are created by their game object and live as long as it does.
class Component : public Object {
    TARNEL_OBJECT(Component)
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Creation: once, when the game object is first active in the hierarchy.
    virtual void Awake() {}
    virtual void OnDestroy() {}

    bool IsAwake() const { return awake_; }
    bool IsBeingDestroyed() const { return destroying_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool awake_ = false;
    bool destroying_ = false;
    bool pendingDestroy_ = false;
};

} // namespace engine

// The component lookups are templates defined with the game object; any file that sees Component sees them.
#include "engine/core/GameObject.h"
