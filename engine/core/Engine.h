#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/time/Clock.h"
#include "engine/time/Scheduler.h"

namespace engine {

// A service that takes part in the frame: input, physics, scene loading, audio, rendering.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Platform events are pumped and input is snapshot.
    virtual void BeginFrame() {}
    // One physics step and its contact callbacks.
    virtual void FixedStep(float) {}
    // Scene loads and unloads progress; scene-loaded handlers run.
    virtual void SceneOperations() {}
    virtual void Render() {}
    // After the end-of-frame routines, before deferred destroys.
    virtual void EndFrame() {}
    // Called before a game object's components are destroyed.
    virtual void OnGameObjectDestroyed(GameObject&) {}
};

// The running engine: clock, routines, loaded scenes, the behaviours it calls and the frame loop.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool Exists();

    Clock& clock() { return clock_; }
    Scheduler& scheduler() { return scheduler_; }

    // Runs one frame that took realDelta seconds.
    void Frame(double realDelta);
    bool InFrame() const { return inFrame_; }

    template <class T> T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systems_.push_back(std::move(system));
        return raw;
    }
    template <class T> T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Scenes, in load order.
    Scene* CreateScene(const std::string& name, int buildIndex = -1);
    // Destroys every object of the scene (with their disable and destroy calls) and forgets it.
    void UnloadScene(Scene* scene);
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    Scene* activeScene() const { return activeScene_; }
    bool SetActiveScene(Scene* scene);
    Scene* FindScene(const std::string& name) const;
    // Activates the objects of a freshly built scene: creation and OnEnable of the active ones.
    void ActivateScene(Scene* scene);

    // Queued Start calls run now (before fixed steps and Update, and after a scene activates).
    void FlushStarts();
    void ProcessDestroys();
    void DestroyDeferred(Object* obj, float delay);
    void DestroyNow(Object* obj);

    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    // Calls fn for every behaviour the engine runs (enabled, active in hierarchy), in update order.
    void ForEachActiveBehaviour(const std::function<void(Behaviour&)>& fn);

    // Every component of type T (or a subtype) across loaded scenes in load order, then hierarchy order.
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& s : scenes_)
            for (Transform* root : s->Roots())
                root->gameObject()->Walk(includeInactive, [&](const GameObject& g) {
                    for (auto& c : g.Components())
                        if (auto* t = ObjectCast<T>(c.get()); t && !c->IsBeingDestroyed()) {
                            if constexpr (std::is_base_of_v<Behaviour, T>)
                                if (!includeInactive && !static_cast<Behaviour*>(t)->enabled()) continue;
                            out.push_back(t);
                        }
                    return true;
                });
        return out;
    }
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        for (auto& s : scenes_) {
            for (Transform* root : s->Roots()) {
                root->gameObject()->Walk(includeInactive, [&](const GameObject& g) {
                    for (auto& c : g.Components())
                        if (auto* t = ObjectCast<T>(c.get()); t && !c->IsBeingDestroyed()) {
                            if constexpr (std::is_base_of_v<Behaviour, T>)
                                if (!includeInactive && !static_cast<Behaviour*>(t)->enabled()) continue;
                            found = t;
                            return false;
                        }
                    return true;
                });
                if (found) return found;
            }
        }
        return found;
    }
    void ForEachGameObject(const std::function<bool(GameObject&)>& fn, bool includeInactive = false) const;

    // Raised with the object's scene before it is destroyed (systems drop their state for it).
    Event<GameObject&> onGameObjectDestroyed;

private:
    friend class GameObject;
    friend class Behaviour;
    void EnableBehaviour(Behaviour* b);
    void DisableBehaviour(Behaviour* b);
    void SortBehaviours();
    void CompactBehaviours();
    template <class F> void CallBehaviours(F&& call);

    Clock clock_;
    Scheduler scheduler_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;

    std::vector<Behaviour*> behaviours_;
    bool behavioursDirty_ = false;
    size_t deadBehaviours_ = 0;
    int iterating_ = 0;
    uint64_t nextSequence_ = 0;

    std::vector<Ref<Behaviour>> startQueue_;
    struct PendingDestroy {
        Ref<Object> object;
        double at;
    };
    std::vector<PendingDestroy> destroyQueue_;
    double fixedAccumulator_ = 0;
    bool inFrame_ = false;
    Engine* previous_ = nullptr;
};

} // namespace engine
