/*
 * Separates ownership from order: one list owns every game object of the scene, the other only
 * points at the roots, and both are changed by the friend classes.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// A loaded scene: owns its game objects and keeps its root objects in order.
class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return isLoaded_; }
    std::string path;

    const std::vector<Transform*>& Roots() const { return roots_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    size_t ObjectCount() const { return objects_.size(); }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    void Adopt(std::unique_ptr<GameObject> go);
    // Passes ownership to the caller; dropping the result destroys the object.
    std::unique_ptr<GameObject> Release(GameObject* go);
    void AddRoot(Transform* t, int index = -1);
    void RemoveRoot(Transform* t);

    std::string name_;
    int buildIndex_;
    // Counted up from 1 across scenes, which leaves 0 free to mean no scene in Ref<Scene>.
    int handle_;
    bool isLoaded_ = false;
    bool activated_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    // Not owned; the order is the sibling order of the roots.
    std::vector<Transform*> roots_;
};

} // namespace engine
