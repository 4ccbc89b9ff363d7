/*
 * Drives the frame loop and owns the lifetime of scenes, objects and behaviours. Enabling a
 * behaviour adds it to behaviours_ and queues its Start; FlushStarts drains that queue, and
 * CallBehaviours then runs the started ones in execution order. Callbacks may enable, disable or
 * destroy things in the middle of a pass, so removal from behaviours_ leaves a null slot, and
 * sorting or compacting waits until iterating_ is back to zero. Deferred destroys collect in
 * destroyQueue_ and are carried out by DestroyNow at the end of the frame.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"

namespace engine {

namespace {
Engine* currentEngine = nullptr;
}

// The engine that was current is remembered so the destructor can make it, its clock and its
// scheduler current again. scheduler_ is built from clock_, so clock_ must stay declared before
// it.
Engine::Engine() : scheduler_(clock_), previous_(currentEngine) {
    currentEngine = this;
    Time::SetCurrent(&clock_);
    Scheduler::SetCurrent(&scheduler_);
}

Engine::~Engine() {
    // Routines stop first, then scenes go while systems_ is still filled, because DestroyNow
    // notifies the systems of each object it destroys.
    scheduler_.StopAll();
    while (!scenes_.empty())
        UnloadScene(scenes_.back().get());
    systems_.clear();
    currentEngine = previous_;
    Time::SetCurrent(previous_ ? &previous_->clock_ : nullptr);
    Scheduler::SetCurrent(previous_ ? &previous_->scheduler_ : nullptr);
}

Engine& Engine::Current() {
    assert(currentEngine && "no engine is running");
    return *currentEngine;
}

bool Engine::Exists() {
    return currentEngine != nullptr;
}

template <class F> void Engine::CallBehaviours(F&& call) {
    // Sorting moves entries, so a nested pass must not do it while an outer one is walking the
    // list by index.
    if (behavioursDirty_ && iterating_ == 0) SortBehaviours();
    ++iterating_;
    // The count is fixed up front: behaviours enabled during the pass are appended past n and wait
    // for a later pass.
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_) call(*b);
    }
    --iterating_;
    // Null slots are tolerated until they are both numerous and over a quarter of the list: 100
    // dead of 300 are compacted, 100 of 500 are not.
    if (iterating_ == 0 && deadBehaviours_ > 64 && deadBehaviours_ * 4 > behaviours_.size())
        CompactBehaviours();
}

void Engine::Frame(double realDelta) {
    Engine* outer = currentEngine;
    // Makes Current() return this engine for callbacks during the frame, even if another engine
    // was made current since; the earlier one is put back at the end.
    currentEngine = this;
    inFrame_ = true;
    clock_.BeginFrame(realDelta);
    for (auto& s : systems_)
        s->BeginFrame();

    fixedAccumulator_ += clock_.deltaTime;
    // Runs as many fixed steps as the saved-up time covers: with a step of 0.02 and a delta of
    // 0.05, two run and 0.01 carries over. The small tolerance keeps rounding from delaying a step
    // that is due.
    while (fixedAccumulator_ >= clock_.fixedDeltaTime - 1e-7) {
        fixedAccumulator_ -= clock_.fixedDeltaTime;
        clock_.BeginFixedStep();
        FlushStarts();
        CallBehaviours([](Behaviour& b) { b.FixedUpdate(); });
        for (auto& s : systems_)
            s->FixedStep(clock_.fixedDeltaTime);
        scheduler_.ResumeFixedStep();
        clock_.EndFixedStep();
    }

    FlushStarts();
    CallBehaviours([](Behaviour& b) { b.Update(); });
    scheduler_.ResumeUpdate();

    // Behaviours enabled by Update or routines start next frame; only what a scene operation brought in
    // starts now, before its first LateUpdate.
    std::vector<Ref<Behaviour>> startNextFrame;
    startNextFrame.swap(startQueue_);
    for (auto& s : systems_)
        s->SceneOperations();
    FlushStarts();
    // FlushStarts returns with an empty queue, so this assignment drops no entries.
    startQueue_ = std::move(startNextFrame);
    scheduler_.ResumeOperations();

    CallBehaviours([](Behaviour& b) { b.LateUpdate(); });
    for (auto& s : systems_)
        s->Render();
    scheduler_.ResumeEndOfFrame();
    for (auto& s : systems_)
        s->EndFrame();
    // Last, so objects marked for destruction during the frame still exist for LateUpdate, Render
    // and the end-of-frame routines.
    ProcessDestroys();
    inFrame_ = false;
    currentEngine = outer;
}

Scene* Engine::CreateScene(const std::string& name, int buildIndex) {
    scenes_.push_back(std::make_unique<Scene>(name, buildIndex));
    Scene* s = scenes_.back().get();
    // The first scene becomes active at once, without the isLoaded_ test that SetActiveScene
    // applies.
    if (!activeScene_) activeScene_ = s;
    return s;
}

void Engine::ActivateScene(Scene* scene) {
    scene->isLoaded_ = true;
    scene->activated_ = true;
    // Walks a copy of the roots, since callbacks during activation may add or remove some.
    for (Transform* root : std::vector<Transform*>(scene->Roots()))
        root->gameObject()->UpdateActiveInHierarchy();
}

void Engine::UnloadScene(Scene* scene) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == scene; });
    if (it == scenes_.end()) return;
    // A copy again, because DestroyNow takes each root out of the scene's own list.
    for (Transform* root : std::vector<Transform*>(scene->Roots()))
        DestroyNow(root->gameObject());
    scene->isLoaded_ = false;
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(std::find(scenes_.begin(), scenes_.end(), nullptr));
    // If the active scene goes, the earliest loaded of the remaining ones replaces it, or null
    // when none is left.
    if (activeScene_ == scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

bool Engine::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded_) return false;
    activeScene_ = scene;
    return true;
}

// With duplicate names, the scene created first is found.
Scene* Engine::FindScene(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

void Engine::EnableBehaviour(Behaviour* b) {
    // enabledCalled_ pairs OnEnable with OnDisable: a repeated enable does nothing until
    // DisableBehaviour has cleared it.
    if (b->enabledCalled_) return;
    b->enabledCalled_ = true;
    b->slot_ = behaviours_.size();
    behaviours_.push_back(b);
    behavioursDirty_ = true;
    // Start runs once per behaviour, so enabling it again queues nothing once it has started or is
    // already waiting.
    if (!b->started_ && !b->startQueued_) {
        b->startQueued_ = true;
        startQueue_.emplace_back(b);
    }
    // Called after the bookkeeping, so an OnEnable that disables its own behaviour finds a valid
    // slot to clear.
    b->OnEnable();
}

void Engine::DisableBehaviour(Behaviour* b) {
    if (!b->enabledCalled_) return;
    b->enabledCalled_ = false;
    // The slot is nulled, not erased, which keeps the indexes of a pass in progress and the other
    // behaviours' slot_ values right.
    if (b->slot_ < behaviours_.size() && behaviours_[b->slot_] == b) {
        behaviours_[b->slot_] = nullptr;
        ++deadBehaviours_;
    }
    b->slot_ = static_cast<size_t>(-1);
    b->OnDisable();
}

void Engine::SortBehaviours() {
    behavioursDirty_ = false;
    std::erase(behaviours_, nullptr);
    deadBehaviours_ = 0;
    std::stable_sort(behaviours_.begin(), behaviours_.end(), [](const Behaviour* a, const Behaviour* b) {
        int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
        // Equal execution orders fall back to sequence_, so the place in the list does not depend
        // on when a behaviour was last enabled.
        return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
    });
    for (size_t i = 0; i < behaviours_.size(); ++i)
        behaviours_[i]->slot_ = i;
}

void Engine::CompactBehaviours() {
    std::erase(behaviours_, nullptr);
    deadBehaviours_ = 0;
    for (size_t i = 0; i < behaviours_.size(); ++i)
        behaviours_[i]->slot_ = i;
}

void Engine::FlushStarts() {
    // Start may enable further behaviours. Swapping the batch out keeps the loop's vector
    // unchanged, and the outer loop repeats until those are started too.
    while (!startQueue_.empty()) {
        std::vector<Ref<Behaviour>> batch;
        batch.swap(startQueue_);
        for (auto& ref : batch) {
            Behaviour* b = ref.Get();
            if (!b) continue;
            // Cleared before the checks below, otherwise a behaviour disabled while waiting could
            // not be queued again.
            b->startQueued_ = false;
            if (b->started_) continue;
            if (!b->enabledCalled_) continue; // queued again when it is next enabled
            b->started_ = true;
            b->Start();
        }
    }
}

void Engine::DestroyDeferred(Object* obj, float delay) {
    if (auto* go = ObjectCast<GameObject>(obj)) {
        // A second immediate request for the same game object is dropped. A delayed request sets
        // no flag, so an immediate one can still overtake it.
        if (go->pendingDestroy_ && delay <= 0) return;
        if (delay <= 0) go->pendingDestroy_ = true;
    } else if (auto* c = ObjectCast<Component>(obj)) {
        if (ObjectCast<Transform>(c)) {
            Log::Error("Destroying a transform is not allowed; destroy its game object instead");
            return;
        }
        if (delay <= 0) c->pendingDestroy_ = true;
    }
    // Held as a Ref, so an entry whose object dies before its time resolves to null in
    // ProcessDestroys and is skipped.
    destroyQueue_.push_back({Ref<Object>(obj), clock_.time + delay});
}

void Engine::ProcessDestroys() {
    if (destroyQueue_.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& p : destroyQueue_)
        (p.at <= clock_.time + 1e-9 ? due : later).push_back(std::move(p));
    // The queue is replaced before anything is destroyed, so requests made by OnDestroy join the
    // new queue and wait for the next call.
    destroyQueue_ = std::move(later);
    for (auto& p : due)
        if (Object* o = p.object.Get()) DestroyNow(o);
}

void Engine::DestroyNow(Object* obj) {
    if (auto* go = ObjectCast<GameObject>(obj)) {
        // Stops a callback from destroying an object whose destruction is already under way.
        if (go->destroying_) return;
        std::vector<GameObject*> subtree;
        go->Walk(true, [&](const GameObject& g) {
            subtree.push_back(const_cast<GameObject*>(&g));
            return true;
        });
        if (go->activeInHierarchy_) go->Deactivate();
        // The whole subtree is marked before the first OnDestroy, so a callback that tries to
        // destroy another object or component in it returns early.
        for (GameObject* g : subtree) {
            g->destroying_ = true;
            for (auto& c : g->components_)
                c->destroying_ = true;
        }
        for (GameObject* g : subtree) {
            for (auto& s : systems_)
                s->OnGameObjectDestroyed(*g);
            onGameObjectDestroyed.Invoke(*g);
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                if (auto* b = ObjectCast<Behaviour>(c)) {
                    // Still enabled when its object was switched off but not yet told so.
                    DisableBehaviour(b);
                    scheduler_.StopOwner(b);
                }
                // Components that were not woken get no OnDestroy.
                if (c->awake_) c->OnDestroy();
            }
        }
        Transform* t = go->transform_;
        // Unlinks the top object from its parent or from the scene's roots; the objects below go
        // with it and need no unlinking of their own.
        if (Transform* p = t->parent())
            std::erase(p->children_, t);
        else if (go->scene_)
            go->scene_->RemoveRoot(t);
        t->parent_ = nullptr;
        t->MarkWorldStale();
        // Deepest first, so no transform outlives the objects below it.
        for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
            GameObject* g = *it;
            if (Scene* s = g->scene_) s->Release(g).reset();
        }
        return;
    }
    if (auto* c = ObjectCast<Component>(obj)) {
        // A transform goes only with its game object, so a request for one alone is ignored.
        if (c->destroying_ || ObjectCast<Transform>(c)) return;
        c->destroying_ = true;
        if (auto* b = ObjectCast<Behaviour>(c)) {
            DisableBehaviour(b);
            scheduler_.StopOwner(b);
        }
        if (c->awake_) c->OnDestroy();
        // Must come last, since c is used up to this point and the object gives it up here.
        c->gameObject_->RemoveComponent(c);
    }
}

// Unlike CallBehaviours, this also reaches behaviours whose Start has not run yet, and it leaves
// compacting to the next CallBehaviours.
void Engine::ForEachActiveBehaviour(const std::function<void(Behaviour&)>& fn) {
    if (behavioursDirty_ && iterating_ == 0) SortBehaviours();
    ++iterating_;
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = behaviours_[i]) fn(*b);
    --iterating_;
}

void Engine::SendApplicationPause(bool paused) {
    ForEachActiveBehaviour([&](Behaviour& b) { b.OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    ForEachActiveBehaviour([&](Behaviour& b) { b.OnApplicationFocus(focused); });
}

void Engine::SendApplicationQuit() {
    ForEachActiveBehaviour([](Behaviour& b) { b.OnApplicationQuit(); });
}

void Engine::ForEachGameObject(const std::function<bool(GameObject&)>& fn, bool includeInactive) const {
    for (auto& s : scenes_)
        for (Transform* root : s->Roots()) {
            // A false from fn ends the search across the remaining roots and scenes, not just
            // within this root.
            bool more = root->gameObject()->Walk(
                includeInactive, [&](const GameObject& g) { return fn(const_cast<GameObject&>(g)); });
            if (!more) return;
        }
}

} // namespace engine
