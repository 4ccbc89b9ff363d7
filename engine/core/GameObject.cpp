/*
 * Creates scene objects, wakes and stops their components as activity changes, and finds objects
 * and components. activeSelf_ is the object's own switch; activeInHierarchy_ combines it with the
 * parent's state, or with the scene's for a root. Create and SetActive both lead to
 * UpdateActiveInHierarchy, which recomputes the second flag and hands a change to Activate or
 * Deactivate for the subtree. Awake can be reached from Attach, Activate or RunPendingCreation,
 * with awake_ guarding against a repeat. Adding or removing a component raises componentsVersion_,
 * which makes FindComponent drop its remembered answers.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::~GameObject() {
    // Components go in reverse order so the transform, the first, goes last.
    while (!components_.empty()) {
        // Raised before the pop, so a lookup made from a component's destructor discards pointers
        // remembered earlier.
        ++componentsVersion_;
        components_.pop_back();
    }
}

Component* GameObject::FindComponent(const TypeInfo& type) const {
    if (foundVersion_ != componentsVersion_) {
        found_.clear();
        foundVersion_ = componentsVersion_;
    }
    for (const auto& [t, c] : found_)
        if (t == &type) return c;
    Component* match = nullptr;
    for (const auto& c : components_)
        if (c->GetTypeInfo()->IsA(type)) {
            match = c.get();
            break;
        }
    found_.emplace_back(&type, match);
    return match;
}

GameObject* GameObject::Create(const std::string& name, Scene* scene, const TypeInfo* transformType) {
    Engine& engine = Engine::Current();
    if (!scene) scene = engine.activeScene();
    if (!scene) {
        scene = engine.CreateScene("Untitled");
        engine.ActivateScene(scene);
    }
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject* go = owned.get();
    go->name = name;
    std::unique_ptr<Transform> t;
    if (transformType && transformType->create) {
        std::unique_ptr<Component> made = transformType->create();
        // release() comes only after the cast succeeds; a component of another type stays in made
        // and is freed, and the plain Transform below takes its place.
        if (ObjectCast<Transform>(made.get())) t.reset(static_cast<Transform*>(made.release()));
    }
    if (!t) t = std::make_unique<Transform>();
    // The transform is wired by hand instead of through Attach: it is marked awake, so no later
    // pass calls its Awake, and it is pushed first, which the destructor's order relies on.
    t->name = name;
    go->transform_ = t.get();
    t->gameObject_ = go;
    t->awake_ = true;
    go->components_.push_back(std::move(t));
    ++go->componentsVersion_;
    scene->Adopt(std::move(owned));
    scene->AddRoot(go->transform_);
    // Must follow Adopt and AddRoot: a root becomes active only through a non-null scene_ whose
    // activated_ is set. In a scene not yet activated the object stays inactive.
    go->UpdateActiveInHierarchy();
    return go;
}

const std::vector<Transform*>& GameObject::ChildTransforms() const {
    return transform_->Children();
}

GameObject* GameObject::ObjectOf(const Transform* t) {
    return t->gameObject();
}

GameObject* GameObject::Parent() const {
    Transform* p = transform_->parent();
    return p ? p->gameObject() : nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->name = name;
    if (auto* b = ObjectCast<Behaviour>(raw)) b->sequence_ = Engine::Current().nextSequence_++;
    components_.push_back(std::move(c));
    ++componentsVersion_;
    // On an inactive object the component waits with awake_ false until Activate or
    // RunPendingCreation wakes it.
    if (!activeInHierarchy_) return;
    raw->awake_ = true;
    raw->Awake();
    // Awake may have disabled the component, switched the object off or begun destruction, so the
    // conditions are read after it.
    if (auto* b = ObjectCast<Behaviour>(raw); b && b->enabled_ && activeInHierarchy_ && !raw->destroying_)
        Engine::Current().EnableBehaviour(b);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    UpdateActiveInHierarchy();
}

void GameObject::UpdateActiveInHierarchy() {
    GameObject* parent = Parent();
    // A child switched on under an inactive parent still yields false, equal to its current flag,
    // so nothing runs; the parent's own Activate picks it up later.
    bool shouldBe =
        activeSelf_ && !destroying_ && (parent ? parent->activeInHierarchy_ : scene_ && scene_->activated_);
    if (shouldBe == activeInHierarchy_) return;
    if (shouldBe)
        Activate();
    else
        Deactivate();
}

namespace {
// Visits parents before children. With onlyActiveSelf, a child whose own switch is off is skipped
// with everything below it, while the starting object is visited regardless. The child list is
// copied, so the loop does not depend on the live list while fn runs.
template <class F> void ForSubtree(GameObject* go, bool onlyActiveSelf, F&& fn) {
    fn(go);
    for (Transform* c : std::vector<Transform*>(go->transform()->Children()))
        if (!onlyActiveSelf || c->gameObject()->activeSelf()) ForSubtree(c->gameObject(), onlyActiveSelf, fn);
}
} // namespace

void GameObject::Activate() {
    // Flags first, so a creation call already sees its children as active.
    // Handles, since a creation call may destroy an object further down at once.
    std::vector<Ref<GameObject>> order;
    ForSubtree(this, true, [&](GameObject* g) {
        if (!g->activeInHierarchy_) {
            g->activeInHierarchy_ = true;
            order.emplace_back(g);
        }
    });
    Engine& engine = Engine::Current();
    for (GameObject* g : order) {
        if (!g) continue;
        // Index and size are read afresh because Awake may add components and reallocate the
        // vector. Attach has already woken those, since the active flag is set, and awake_ keeps
        // this loop from waking them twice.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            if (!g->activeInHierarchy_) break; // switched off again by one of its own calls
            Component* c = g->components_[i].get();
            if (c->destroying_) continue;
            if (!c->awake_) {
                c->awake_ = true;
                c->Awake();
                if (!g->activeInHierarchy_) break;
            }
            if (auto* b = ObjectCast<Behaviour>(c); b && b->enabled_ && !b->enabledCalled_)
                engine.EnableBehaviour(b);
        }
    }
}

void GameObject::RunPendingCreation() {
    if (!activeInHierarchy_) return;
    std::vector<Ref<GameObject>> order;
    ForSubtree(this, true, [&](GameObject* g) {
        if (g->activeInHierarchy_) order.emplace_back(g);
    });
    for (GameObject* g : order) {
        if (!g) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            if (!g->activeInHierarchy_) break;
            Component* c = g->components_[i].get();
            if (c->destroying_ || c->awake_) continue;
            c->awake_ = true;
            c->Awake();
        }
    }
}

void GameObject::Deactivate() {
    std::vector<Ref<GameObject>> order;
    // The flags of the whole branch drop before the first DisableBehaviour, so code run from there
    // sees the children inactive too. Objects already inactive stay out of order.
    ForSubtree(this, false, [&](GameObject* g) {
        if (g->activeInHierarchy_) {
            g->activeInHierarchy_ = false;
            order.emplace_back(g);
        }
    });
    Engine& engine = Engine::Current();
    for (GameObject* g : order) {
        if (!g) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            if (auto* b = ObjectCast<Behaviour>(g->components_[i].get())) {
                engine.DisableBehaviour(b);
                // Routines end with their object's activity, not with the component's enabled flag.
                engine.scheduler().StopOwner(b);
            }
        }
    }
}

GameObject* GameObject::Find(const std::string& nameOrPath) {
    GameObject* found = nullptr;
    size_t slash = nameOrPath.find('/');
    if (slash != std::string::npos) {
        // "a/b/c" splits into first "a" and rest "b/c". Roots may share a name: when one lacks the
        // rest or holds it inactive, the search moves on to the next.
        std::string first = nameOrPath.substr(0, slash), rest = nameOrPath.substr(slash + 1);
        for (auto& s : Engine::Current().Scenes())
            for (Transform* root : s->Roots())
                if (root->gameObject()->name == first && root->gameObject()->activeInHierarchy())
                    if (Transform* t = root->Find(rest); t && t->gameObject()->activeInHierarchy())
                        return t->gameObject();
        return nullptr;
    }
    Engine::Current().ForEachGameObject([&](GameObject& g) {
        if (g.name != nameOrPath) return true;
        found = &g;
        return false;
    });
    return found;
}

GameObject* GameObject::FindWithTag(const std::string& t) {
    GameObject* found = nullptr;
    Engine::Current().ForEachGameObject([&](GameObject& g) {
        if (g.tag != t) return true;
        found = &g;
        return false;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& t) {
    std::vector<GameObject*> out;
    Engine::Current().ForEachGameObject([&](GameObject& g) {
        if (g.tag == t) out.push_back(&g);
        return true;
    });
    return out;
}

// components_ owns the component, so erase destroys it and c dangles afterwards. A pointer not in
// the list changes nothing, not even the version.
void GameObject::RemoveComponent(Component* c) {
    for (auto it = components_.begin(); it != components_.end(); ++it)
        if (it->get() == c) {
            components_.erase(it);
            ++componentsVersion_;
            return;
        }
}

} // namespace engine
