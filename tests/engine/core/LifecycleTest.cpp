/*
 * Pins down the order in which components receive their callbacks, from creation through frames to
 * destruction, and how activation, enabling and execution order change it. Most tests attach a
 * Recorder, drive the engine with Frames or Frame, and compare the journal that Take returns and
 * clears. Small behaviours defined next to their tests change state from inside a callback to
 * reach the nested cases.
 */
#include <gmock/gmock.h>

#include "tests/engine/core/EngineFixture.h"

using namespace engine;
using namespace enginetest;
using ::testing::ElementsAre;

namespace {

class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, AwakeThenOnEnableAtCreationStartNextFrame) {
    GameObject* a = Make("a");
    a->AddComponent<Recorder>();
    // No frame has run yet, so both calls were made inside AddComponent.
    EXPECT_THAT(Take(), ElementsAre("a.Awake", "a.OnEnable"));
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("a.Start"));
    Frames(3);
    EXPECT_TRUE(Take().empty()) << "Start runs once";
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedAtItsFirstActivation) {
    GameObject* a = Make("a");
    a->SetActive(false);
    a->AddComponent<Recorder>();
    Frames(2);
    EXPECT_TRUE(Take().empty());
    a->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("a.Awake", "a.OnEnable"));
    // Switching off and on before the first frame must neither repeat Awake nor lose the pending
    // Start, which comes after the second OnEnable.
    a->SetActive(false);
    a->SetActive(true);
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("a.OnDisable", "a.OnEnable", "a.Start")) << "creation happens once";
}

// Switches its own object off while it is being enabled, so OnDisable is journalled before the
// call that activated it returns.
class DeactivatesInOnEnable : public Recorder {
public:
    void OnEnable() override {
        Recorder::OnEnable();
        gameObject()->SetActive(false);
    }
};

TEST_F(LifecycleTest, DeactivationInOnEnableDuringActivationSkipsTheChildren) {
    GameObject* parent = Make("p");
    parent->SetActive(false);
    Make("c", parent)->AddComponent<Recorder>();
    parent->AddComponent<DeactivatesInOnEnable>();
    parent->SetActive(true);
    EXPECT_FALSE(parent->activeSelf());
    // Activation has to look again at the parent's state after its callbacks. The child would
    // otherwise be created under a parent that is already off.
    EXPECT_THAT(Take(), ElementsAre("p.Awake", "p.OnEnable", "p.OnDisable"));
    parent->SetActive(true);
    // The second activation leaves out Awake, which has already run, and still does not reach the
    // child.
    EXPECT_THAT(Take(), ElementsAre("p.OnEnable", "p.OnDisable"));
}

TEST_F(LifecycleTest, ChildOfInactiveParentIsCreatedWhenParentActivates) {
    GameObject* parent = Make("p");
    parent->SetActive(false);
    GameObject* child = Make("c", parent);
    child->AddComponent<Recorder>();
    parent->AddComponent<Recorder>();
    EXPECT_TRUE(Take().empty());
    parent->SetActive(true);
    // Parents come first, and one object gets both Awake and OnEnable before its child gets
    // either.
    EXPECT_THAT(Take(), ElementsAre("p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"));
}

class ReadsFieldAtStart : public Behaviour {
public:
    int speed = 1;
    // The value -1 means the callback has not run, which tells a missing call from one that saw
    // the default speed of 1.
    int seenAtAwake = -1, seenAtStart = -1;
    void Awake() override { seenAtAwake = speed; }
    void Start() override { seenAtStart = speed; }
};

TEST_F(LifecycleTest, StartSeesFieldsSetRightAfterCreation) {
    auto* r = Make("a")->AddComponent<ReadsFieldAtStart>();
    // Awake has already run inside AddComponent and seen 1. This assignment is too late for it but
    // in time for Start, which waits for the frame and sees 7.
    r->speed = 7;
    Frames(1);
    EXPECT_EQ(r->seenAtAwake, 1);
    EXPECT_EQ(r->seenAtStart, 7);
}

TEST_F(LifecycleTest, StartPrecedesFirstFixedUpdateAndUpdate) {
    Make("a")->AddComponent<Recorder>()->recordFrames = true;
    // Drops the Awake and OnEnable lines, so the expectation below holds the first frame alone.
    Take();
    // Long enough for two fixed steps in the first frame.
    engine.Frame(0.045);
    EXPECT_THAT(Take(), ElementsAre("a.Start", "a.FixedUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"));
}

TEST_F(LifecycleTest, BehaviourDeactivatingItsObjectInOnEnable) {
    GameObject* a = Make("a");
    a->AddComponent<DeactivatesInOnEnable>()->recordFrames = true;
    // AddComponent has returned with the object already inactive, so the Start that was still due
    // must not run in the frames that follow.
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(a->activeInHierarchy());
    Frames(2);
    EXPECT_THAT(Take(), ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable"))
        << "no Start or Update while inactive";
}

class Counter : public Recorder {
public:
    int ticks = 0;
    // Counts before it waits, so the first tick comes from StartCoroutine itself and later ones
    // from frames.
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await WaitForNextFrame();
        }
    }
};

TEST_F(LifecycleTest, DisablingComponentKeepsRoutinesDeactivatingObjectStopsThem) {
    GameObject* a = Make("a");
    auto* c = a->AddComponent<Counter>();
    Coroutine tick = c->StartCoroutine(c->Tick());
    Take();
    // Disabling the component journals OnDisable but leaves its routine running: one tick at the
    // start plus three frames gives 4.
    c->SetEnabled(false);
    EXPECT_THAT(Take(), ElementsAre("a.OnDisable"));
    Frames(3);
    EXPECT_EQ(c->ticks, 4);
    EXPECT_TRUE(tick.IsRunning());

    c->SetEnabled(true);
    // Deactivating the object ends the routine for good, so the count stays at 4 both while the
    // object is off and after it returns.
    a->SetActive(false);
    EXPECT_FALSE(tick.IsRunning());
    Frames(2);
    EXPECT_EQ(c->ticks, 4);
    a->SetActive(true);
    Frames(2);
    EXPECT_EQ(c->ticks, 4) << "routines do not come back with the object";
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrameCalls) {
    auto* r = Make("a")->AddComponent<Recorder>();
    r->recordFrames = true;
    // Disabled before its first frame, the component gets no Start either. Start is still owed,
    // and comes ahead of the fixed step once the component is enabled again.
    r->SetEnabled(false);
    engine.Frame(0.025);
    EXPECT_THAT(Take(), ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable"));
    r->SetEnabled(true);
    engine.Frame(0.025);
    EXPECT_THAT(Take(), ElementsAre("a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"));
}

// Journals just the object's name, so the order of the lines is the order of the Update calls.
class Ordered : public Behaviour {
public:
    int order = 0;
    int ExecutionOrder() const override { return order; }
    void Update() override { Journal().push_back(gameObject()->name); }
};

TEST_F(LifecycleTest, UpdateOrderIsExecutionOrderThenCreation) {
    struct Case {
        const char* name;
        int order;
    };
    for (Case c : {Case{"b0", 0}, Case{"late", 10}, Case{"c0", 0}, Case{"early", -5}, Case{"d0", 0}}) {
        auto* o = Make(c.name)->AddComponent<Ordered>();
        // The order is set after AddComponent has returned, when the component still reported 0.
        // The engine must therefore use the value it finds later, or "late" would run second, in
        // its place by creation.
        o->order = c.order;
    }
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("early", "b0", "c0", "d0", "late"));
    // Re-enabling does not move a behaviour behind later-created ones of the same order.
    auto* b0 = GameObject::Find("b0")->GetComponent<Ordered>();
    b0->SetEnabled(false);
    b0->SetEnabled(true);
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("early", "b0", "c0", "d0", "late"));
}

class Spawner : public Recorder {
public:
    // Limits the spawning to one child, since Update runs again in the second frame.
    bool spawned = false;
    void Update() override {
        Recorder::Update();
        if (spawned) return;
        spawned = true;
        GameObject::Create("child")->AddComponent<Recorder>()->recordFrames = true;
    }
};

TEST_F(LifecycleTest, BehaviourAddedDuringUpdateStartsNextFrame) {
    Make("s")->AddComponent<Spawner>();
    Frames(1);
    // The child's Awake and OnEnable run inside the spawner's Update, but its Start and frame
    // calls wait. Even the LateUpdate of the current frame passes it by.
    EXPECT_THAT(Take(), ElementsAre("s.Awake", "s.OnEnable", "s.Start", "child.Awake", "child.OnEnable"));
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("child.Start", "child.FixedUpdate", "child.Update", "child.LateUpdate"));
}

TEST_F(LifecycleTest, DestroyedComponentGetsDisableAndDestroy) {
    GameObject* a = Make("a");
    auto* r = a->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    Frames(1);
    Take();
    // Destroying a component is deferred like destroying an object: the handle holds until the
    // frame ends. The owning object stays and merely stops returning the component.
    Object::Destroy(r);
    EXPECT_TRUE(ref);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_THAT(Take(), ElementsAre("a.OnDisable", "a.OnDestroy"));
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
}

} // namespace
