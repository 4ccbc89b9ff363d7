/*
 * Keeps a scene's objects in an array without fixed order, where each object knows its slot so
 * that removal needs no search, beside an ordered list of root transforms.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
std::atomic<int> nextHandle{1};
}

Scene::Scene(std::string name, int buildIndex)
    : name_(std::move(name)), buildIndex_(buildIndex), handle_(nextHandle++) {}

Scene::~Scene() {
    // Children before parents keeps transforms from pointing at freed parents while they go.
    roots_.clear();
    while (!objects_.empty()) objects_.pop_back();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (Transform* t : roots_) out.push_back(t->gameObject());
    return out;
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    go->scene_ = this;
    go->sceneSlot_ = objects_.size();
    objects_.push_back(std::move(go));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
    size_t slot = go->sceneSlot_;
    std::unique_ptr<GameObject> out = std::move(objects_[slot]);
    // The last object fills the gap and learns its new slot: releasing slot 1 of 4 moves the
    // object from slot 3 to slot 1.
    if (slot + 1 != objects_.size()) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->sceneSlot_ = slot;
    }
    objects_.pop_back();
    go->scene_ = nullptr;
    return out;
}

void Scene::AddRoot(Transform* t, int index) {
    // A negative index, or one at or past the end, appends.
    if (index < 0 || static_cast<size_t>(index) >= roots_.size()) roots_.push_back(t);
    else roots_.insert(roots_.begin() + index, t);
}

void Scene::RemoveRoot(Transform* t) { std::erase(roots_, t); }

} // namespace engine
