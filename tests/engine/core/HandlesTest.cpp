/*
 * Checks that Ref handles read as none once their target is destroyed, whether that happens at
 * once, at the end of a frame, after a delay or from inside a callback. Tests build objects with
 * Make, advance the engine with Frames and compare the handles with what the scene still lists.
 * Callback order is read from the journal that Recorder components write. Take empties that
 * journal, so an expectation covers the calls since the previous Take.
 */
#include <gmock/gmock.h>

#include "engine/core/SceneRef.h"
#include "tests/engine/core/EngineFixture.h"

using namespace engine;
using namespace enginetest;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

class HandlesTest : public EngineTest {};

// Handles to an object, to its component and to its transform all read as none as soon as
// DestroyImmediate returns, with no frame in between.
TEST_F(HandlesTest, RefReadsNoneAfterDestroyImmediate) {
    GameObject* a = Make("a");
    auto* r = a->AddComponent<Recorder>();
    Ref<GameObject> go(a);
    Ref<Recorder> comp(r);
    Ref<Transform> t(a->transform());
    Object::DestroyImmediate(a);
    EXPECT_FALSE(go);
    EXPECT_FALSE(comp);
    EXPECT_FALSE(t);
    EXPECT_EQ(go.Get(), nullptr);
    // WasSet stays true although Get now gives null, so a handle whose target died can be told
    // from one that was never assigned.
    EXPECT_TRUE(go.WasSet());
    EXPECT_TRUE(scene->Roots().empty());
}

TEST_F(HandlesTest, ASceneRefReadsNoneOnceTheSceneIsGoneEvenWhenALaterSceneTakesItsPlace) {
    Ref<Scene> none;
    EXPECT_FALSE(none);
    Scene* first = engine.CreateScene("Chapter");
    Ref<Scene> ref(first);
    EXPECT_EQ(ref, first);
    engine.UnloadScene(first);
    EXPECT_FALSE(ref);
    // Scenes made and forgotten in turn are often given the same memory.
    for (int i = 0; i < 4; ++i) {
        // The later scene has the same name and perhaps the same address, so neither is enough to
        // identify a target. A new handle must work while the old one stays dead.
        Scene* later = engine.CreateScene("Chapter");
        EXPECT_EQ(Ref<Scene>(later), later);
        EXPECT_FALSE(ref) << "a later scene is not the one the handle named";
        engine.UnloadScene(later);
    }
}

TEST_F(HandlesTest, DeferredDestroyKeepsObjectListedUntilEndOfFrame) {
    GameObject* parent = Make("p");
    GameObject* child = Make("c", parent);
    Make("other", parent);
    Ref<GameObject> ref(child);

    // Destroy only schedules the removal. Until the frame ends the handle, the child count, the
    // index and the lookup by name must all agree that the child is still there.
    Object::Destroy(child);
    EXPECT_TRUE(ref);
    EXPECT_EQ(parent->transform()->childCount(), 2);
    EXPECT_EQ(parent->transform()->GetChild(0), child->transform());
    EXPECT_EQ(parent->transform()->Find("c"), child->transform());

    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(parent->transform()->childCount(), 1);
    // The sibling that was at index 1 has moved down to index 0.
    EXPECT_EQ(parent->transform()->GetChild(0)->gameObject()->name, "other");
}

// Requests the destruction in Update and samples the handle in LateUpdate of the same frame, which
// shows whether the target outlives the rest of that frame.
class DestroysDuringUpdate : public Behaviour {
public:
    Ref<GameObject> victim;
    // Starts false, so the test also fails if LateUpdate does not run.
    bool stillListedAtLateUpdate = false;
    void Update() override {
        if (victim) Destroy(victim.Get());
    }
    void LateUpdate() override { stillListedAtLateUpdate = static_cast<bool>(victim); }
};

TEST_F(HandlesTest, DestroyInsideFrameTakesEffectAtItsEnd) {
    GameObject* victim = Make("victim");
    auto* d = Make("d")->AddComponent<DestroysDuringUpdate>();
    d->victim = victim;
    Frames(1);
    EXPECT_TRUE(d->stillListedAtLateUpdate);
    EXPECT_FALSE(d->victim);
}

TEST_F(HandlesTest, DestroyingParentDestroysChildrenWithOnDestroyForAwakeComponents) {
    GameObject* parent = Make("p");
    GameObject* child = Make("c", parent);
    GameObject* sleeping = Make("s", child);
    sleeping->SetActive(false);
    GameObject* grandchild = Make("g", child);
    parent->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    grandchild->AddComponent<Recorder>();
    sleeping->AddComponent<Recorder>(); // never awake, so no OnDestroy
    Ref<GameObject> refs[] = {parent, child, sleeping, grandchild};
    // One frame lets the pending Start calls run, and Take then drops the creation lines, leaving
    // the teardown calls alone to be compared.
    Frames(1);
    Take();

    Object::Destroy(parent);
    Frames(1);
    for (auto& r : refs)
        EXPECT_FALSE(r);
    Lines lines = Take();
    // The order between the objects is left open here; what counts is one OnDisable and one
    // OnDestroy for the three awake recorders and nothing from the sleeping one.
    EXPECT_THAT(lines, UnorderedElementsAre("p.OnDisable", "c.OnDisable", "g.OnDisable", "p.OnDestroy",
                                            "c.OnDestroy", "g.OnDestroy"));
    EXPECT_TRUE(scene->Roots().empty());
    // An empty root list would not reveal descendants left behind, so the object count is checked
    // too.
    EXPECT_EQ(scene->ObjectCount(), 0u);
}

TEST_F(HandlesTest, DestroyWithDelayWaitsGameTime) {
    GameObject* a = Make("a");
    Ref<GameObject> ref(a);
    Object::Destroy(a, 0.5f);
    Frames(25); // 0.42 s
    EXPECT_TRUE(ref);
    // 31 frames in all make about 0.517 s, just past the 0.5 s delay.
    Frames(6);
    EXPECT_FALSE(ref);
}

TEST_F(HandlesTest, DelayedDestroyIsFrozenWhilePaused) {
    GameObject* a = Make("a");
    Ref<GameObject> ref(a);
    Object::Destroy(a, 0.1f);
    // At scale 0, thirty frames last half a second of real time, five times the delay, yet add no
    // game time. Seven frames at scale 1 then add about 0.117 s, which passes 0.1.
    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(1);
    Frames(7);
    EXPECT_FALSE(ref);
}

TEST_F(HandlesTest, DestroyTwiceAndDestroyOfDeadObjectAreHarmless) {
    GameObject* a = Make("a");
    a->AddComponent<Recorder>();
    Object::Destroy(a);
    Object::Destroy(a);
    // The second frame runs after the object is gone, so a leftover second request would show up
    // as extra lines. Start is journalled because the object lives until the end of the first
    // frame.
    Frames(2);
    EXPECT_THAT(Take(), ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.OnDisable", "a.OnDestroy"));
}

// Destroys the object held in other from its own OnDestroy, so one DestroyImmediate runs nested
// inside another.
class DestroysSelfInOnDestroyOfOther : public Recorder {
public:
    Ref<GameObject> other;
    void OnDestroy() override {
        Recorder::OnDestroy();
        if (other) DestroyImmediate(other.Get());
    }
};

TEST_F(HandlesTest, OnDestroyMayDestroyAnotherObject) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    b->AddComponent<Recorder>();
    a->AddComponent<DestroysSelfInOnDestroyOfOther>()->other = b;
    Ref<GameObject> rb(b);
    Object::DestroyImmediate(a);
    EXPECT_FALSE(rb);
    EXPECT_TRUE(scene->Roots().empty());
}

class DestroysChildInAwake : public Recorder {
public:
    void Awake() override {
        Recorder::Awake();
        if (Transform* c = transform()->Find("placeholder")) DestroyImmediate(c->gameObject());
    }
};

TEST_F(HandlesTest, AwakeMayDestroyAChildAtOnceDuringActivation) {
    GameObject* parent = Make("p");
    // Switching the parent off first holds back all the Awake calls until SetActive(true), so the
    // child is destroyed while activation is still working through the hierarchy.
    parent->SetActive(false);
    Make("placeholder", parent)->AddComponent<Recorder>();
    Make("kept", parent)->AddComponent<Recorder>();
    parent->AddComponent<DestroysChildInAwake>();
    parent->SetActive(true);
    // The placeholder was destroyed before its Awake, so it leaves no lines at all, not even
    // OnDestroy. Activation still has to reach the sibling after it.
    EXPECT_THAT(Take(), ElementsAre("p.Awake", "p.OnEnable", "kept.Awake", "kept.OnEnable"));
    EXPECT_EQ(parent->transform()->childCount(), 1);
}

class DestroysChildInOnDisable : public Recorder {
public:
    void OnDisable() override {
        Recorder::OnDisable();
        if (Transform* c = transform()->Find("placeholder")) DestroyImmediate(c->gameObject());
    }
};

TEST_F(HandlesTest, OnDisableMayDestroyAChildAtOnceDuringDeactivation) {
    GameObject* parent = Make("p");
    Make("placeholder", parent)->AddComponent<Recorder>();
    parent->AddComponent<DestroysChildInOnDisable>();
    Take();
    parent->SetActive(false);
    // The placeholder was enabled when its parent destroyed it, so it gets OnDisable before
    // OnDestroy. It must not get a second OnDisable when deactivation moves on to the children.
    EXPECT_THAT(Take(), ElementsAre("p.OnDisable", "placeholder.OnDisable", "placeholder.OnDestroy"));
    EXPECT_EQ(parent->transform()->childCount(), 0);
}

} // namespace
