#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class TypeInfo;

// A named node of a scene with a transform and components. Owned by its scene.
class GameObject : public Object {
    TARNEL_OBJECT(GameObject)
public:
    ~GameObject() override;

    // Creates an active object in the active scene (or in the given one). transformType, a registered
    // subtype of Transform (the UI's rect transform), replaces the plain transform.
    static GameObject* Create(const std::string& name, Scene* scene = nullptr,
                              const TypeInfo* transformType = nullptr);

    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    // Runs, at once, the creation step still owed to this object and its active descendants, without
    // their OnEnable. For an owner that switches objects off during its own creation: those objects are
    // then created with their scene like the rest, not only at their first activation.
    void RunPendingCreation();
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <class T> T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Adds a component of a registered type; null when the type is not a component type.
    Component* AddComponent(const TypeInfo& type);

    template <class T> T* GetComponent() const {
        if constexpr (RegisteredType<std::remove_const_t<T>>) {
            return static_cast<T*>(FindComponent(std::remove_const_t<T>::StaticType()));
        } else {
            for (auto& c : components_)
                if (auto* t = ObjectCast<T>(c.get())) return t;
            return nullptr;
        }
    }
    // The first component of the type or a subtype, remembered until the components change.
    Component* FindComponent(const TypeInfo& type) const;
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = ObjectCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // Searches this object, then its children depth first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&](const GameObject& g) {
            found = g.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk(includeInactive, [&](const GameObject& g) {
            for (T* t : g.GetComponents<T>())
                out.push_back(t);
            return true;
        });
        return out;
    }
    // Searches this object, then its parents.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->Parent())
            if (includeInactive || g->activeInHierarchy_)
                if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Changes whenever a component is added or removed, so per-frame code can keep what it found.
    uint64_t ComponentsVersion() const { return componentsVersion_; }

    // The first active object with this name, or with this path from a root ("a/b/c").
    static GameObject* Find(const std::string& nameOrPath);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Object;
    GameObject* Parent() const;
    void Attach(std::unique_ptr<Component> c);
    // Visits this object and its descendants in hierarchy order while fn returns true.
    template <class F> bool Walk(bool includeInactive, F&& fn) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!fn(*this)) return false;
        for (Transform* child : ChildTransforms())
            if (!ObjectOf(child)->Walk(includeInactive, fn)) return false;
        return true;
    }
    // Out of line, so this header needs no complete Transform.
    const std::vector<Transform*>& ChildTransforms() const;
    static GameObject* ObjectOf(const Transform* t);
    void Activate();
    void Deactivate();
    void UpdateActiveInHierarchy();
    void RemoveComponent(Component* c);

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t componentsVersion_ = 0;
    // What FindComponent answered (null included) while the components were at foundVersion_: an
    // index into components_, so a pointer here is never read after its component has left.
    mutable std::vector<std::pair<const TypeInfo*, Component*>> found_;
    mutable uint64_t foundVersion_ = ~uint64_t(0);
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
    bool destroying_ = false;
    size_t sceneSlot_ = 0;
};

inline Transform* Component::transform() const {
    return gameObject_->transform();
}

template <class T> T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

} // namespace engine
