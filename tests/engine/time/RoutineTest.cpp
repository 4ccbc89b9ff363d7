/*
 * Checks when routines start, wait, resume and end as frames pass. A started routine runs at once
 * to its first wait; after that the frames drive it until it returns, is stopped, or loses its
 * object. The host notes each step with the frame number, as in "end@7", so one list shows both
 * order and timing. Frames(n) runs n frames of 1/60 s, and the expected numbers follow from that.
 */
#include <gmock/gmock.h>

#include "engine/core/Log.h"
#include "tests/engine/core/EngineFixture.h"

using namespace engine;
using namespace enginetest;
using ::testing::ElementsAre;

namespace {

// Marks its destruction, to show a routine's frame was torn down.
struct Sentinel {
    // Borrowed from the test and written to when the routine's frame goes, so the flag must
    // outlive the routine.
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

class Host : public Behaviour {
public:
    std::vector<std::string> steps;
    void Step(const std::string& s) { steps.push_back(s + "@" + std::to_string(Time::FrameCount())); }

    Routine Seconds(float s) {
        Step("begin");
        co_await WaitForSeconds(s);
        Step("end");
    }
    Routine Realtime(float s) {
        co_await WaitForSecondsRealtime(s);
        Step("real");
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame();
        Step("eof");
    }
    // Never returns by itself, so the sentinel's flag is set only when the routine is ended from
    // outside.
    Routine Forever(bool* destroyed) {
        Sentinel s{destroyed};
        for (;;)
            co_await WaitForNextFrame();
    }
    Routine Child() {
        Step("child");
        co_await WaitForSeconds(0.05f);
        Step("child done");
    }
    Routine Parent() {
        Step("parent");
        // The child runs to its own first wait inside StartCoroutine, before the parent is
        // suspended.
        co_await StartCoroutine(Child());
        Step("parent done");
    }
    Routine Until(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        Step("until");
    }
    Routine While(const bool* flag) {
        co_await WaitWhile([flag] { return *flag; });
        Step("while");
    }
    // Set by the test once StartCoroutine has returned. The first part of the routine runs before
    // that, so it must wait once before using the handle.
    Coroutine self;
    Routine StopsItself() {
        Step("a");
        co_await WaitForNextFrame();
        // Stopping itself does not cut the routine off here: "b" is still noted, and the next wait
        // ends it.
        StopCoroutine(self);
        Step("b");
        co_await WaitForNextFrame();
        Step("c");
    }
    Routine Fixed() {
        co_await WaitForFixedUpdate();
        Step(Time::Current().inFixedStep ? "fixed" : "not fixed");
    }
    // Takes the pointer by value, so the routine's frame shares ownership of the operation while
    // it waits.
    Routine Operation(std::shared_ptr<AsyncOperation> op) {
        co_await WaitForOperation(op);
        Step("op");
    }
};

class RoutineTest : public EngineTest {
protected:
    Host* MakeHost(const std::string& name = "h") { return Make(name)->AddComponent<Host>(); }
    ~RoutineTest() override { Time::SetTimeScale(1); }
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWait) {
    Host* h = MakeHost();
    // Moves the frame number to 1, so that "begin@1" can be told from a start at frame 0.
    Frames(1);
    Coroutine c = h->StartCoroutine(h->Seconds(0.1f));
    EXPECT_THAT(h->steps, ElementsAre("begin@1"));
    EXPECT_TRUE(c.IsRunning());
}

TEST_F(RoutineTest, WaitForSecondsResumesAfterGameTime) {
    Host* h = MakeHost();
    Frames(1);
    Coroutine c = h->StartCoroutine(h->Seconds(0.1f));
    Frames(5); // 0.1 s of game time in all, the wait ends just after
    EXPECT_EQ(h->steps.size(), 1u);
    Frames(1); // 0.1 s
    // The wait starts at frame 1 and needs six frames of 1/60 s. Five make about 0.083 s, and the
    // sixth is frame 7.
    EXPECT_THAT(h->steps, ElementsAre("begin@1", "end@7"));
    EXPECT_FALSE(c.IsRunning());
}

TEST_F(RoutineTest, WaitForZeroSecondsWaitsAtLeastOneFrame) {
    Host* h = MakeHost();
    h->StartCoroutine(h->Seconds(0));
    EXPECT_THAT(h->steps, ElementsAre("begin@0"));
    Frames(1);
    EXPECT_THAT(h->steps, ElementsAre("begin@0", "end@1"));
}

class StartsInUpdate : public Host {
public:
    void Update() override {
        // The frame number is already 1 in the first Update, and the test for it makes the routine
        // start just once.
        if (Time::FrameCount() == 1) StartCoroutine(Seconds(0));
    }
};

// Waiting routines resume right after Update, when a wait of zero seconds is already over. It must
// still hold until the next frame.
TEST_F(RoutineTest, WaitStartedDuringUpdateDoesNotResumeInTheSameFrame) {
    auto* h = Make("h")->AddComponent<StartsInUpdate>();
    Frames(1);
    EXPECT_THAT(h->steps, ElementsAre("begin@1"));
    Frames(1);
    EXPECT_THAT(h->steps, ElementsAre("begin@1", "end@2"));
}

TEST_F(RoutineTest, PausedTimeFreezesScaledWaitsButNotRealtimeOrEndOfFrame) {
    Host* h = MakeHost();
    Frames(1);
    Time::SetTimeScale(0);
    h->StartCoroutine(h->Seconds(0.05f));
    h->StartCoroutine(h->Realtime(0.05f));
    h->StartCoroutine(h->EndOfFrame());
    Frames(10);
    // 0.05 s of real time is three frames, from frame 1 to frame 4. The scaled wait has not moved
    // after ten.
    EXPECT_THAT(h->steps, ElementsAre("begin@1", "eof@2", "real@4"));
    EXPECT_EQ(Time::GameTime(), engine.clock().time);
    // Just the one frame before the pause counted as game time.
    EXPECT_NEAR(Time::GameTime(), kFrame, 1e-6);
    Time::SetTimeScale(1);
    Frames(3);
    // The pause ended after frame 11, and three more frames supply the 0.05 s of game time.
    EXPECT_THAT(h->steps, ElementsAre("begin@1", "eof@2", "real@4", "end@14"));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    class Late : public Host {
    public:
        void Update() override {
            if (Time::FrameCount() == 1) StartCoroutine(EndOfFrame());
        }
        void LateUpdate() override { Step("late"); }
    };
    auto* h = Make("h")->AddComponent<Late>();
    Frames(1);
    EXPECT_THAT(h->steps, ElementsAre("late@1", "eof@1"));
}

TEST_F(RoutineTest, EndsWhenItsObjectIsDeactivatedOrDestroyed) {
    for (bool destroy : {false, true}) {
        Host* h = MakeHost();
        // A new flag for each turn, so that the second cannot pass on the result of the first.
        bool destroyed = false;
        Coroutine c = h->StartCoroutine(h->Forever(&destroyed));
        Frames(2);
        EXPECT_TRUE(c.IsRunning());
        if (destroy)
            Object::DestroyImmediate(h->gameObject());
        else
            h->gameObject()->SetActive(false);
        // Both ways end the routine within the call itself, with no frame in between.
        EXPECT_FALSE(c.IsRunning()) << destroy;
        EXPECT_TRUE(destroyed) << "the routine's locals are destroyed; destroy=" << destroy;
        // Runs a frame after the routine is gone, and h is not used again since its object may be
        // destroyed.
        Frames(1);
    }
}

TEST_F(RoutineTest, EndsAtTheEndOfFrameOfADeferredDestroy) {
    Host* h = MakeHost();
    bool destroyed = false;
    Coroutine c = h->StartCoroutine(h->Forever(&destroyed));
    Object::Destroy(h->gameObject());
    // Destroy only marks the object, so its routine lives on until the end of the frame.
    EXPECT_TRUE(c.IsRunning());
    Frames(1);
    EXPECT_FALSE(c.IsRunning());
    EXPECT_TRUE(destroyed);
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
    Host* h = MakeHost();
    bool d1 = false, d2 = false, d3 = false;
    Coroutine c1 = h->StartCoroutine(h->Forever(&d1));
    Coroutine c2 = h->StartCoroutine(h->Forever(&d2));
    Host* other = MakeHost("other");
    Coroutine c3 = other->StartCoroutine(other->Forever(&d3));

    h->StopCoroutine(c1);
    EXPECT_FALSE(c1.IsRunning());
    EXPECT_TRUE(d1);
    EXPECT_TRUE(c2.IsRunning());
    h->StopCoroutine(c1); // stopping twice is harmless
    // An empty handle belongs to no routine, and stopping it must do nothing.
    h->StopCoroutine(Coroutine());

    h->StopAllCoroutines();
    EXPECT_FALSE(c2.IsRunning());
    EXPECT_TRUE(d2);
    EXPECT_TRUE(c3.IsRunning()) << "another owner's routines keep running";
    Frames(1);
    EXPECT_TRUE(c3.IsRunning());
    // Stopped here, while the flag its frame writes to on the way out still exists.
    other->StopAllCoroutines();
    EXPECT_TRUE(d3);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
    Host* h = MakeHost();
    Frames(1);
    h->StartCoroutine(h->Parent());
    EXPECT_THAT(h->steps, ElementsAre("parent@1", "child@1"));
    Frames(3); // 0.05 s
    // Three frames of 1/60 s make 0.05 s. The child ends in frame 4, and the parent goes on in
    // that same frame instead of losing one.
    EXPECT_THAT(h->steps, ElementsAre("parent@1", "child@1", "child done@4", "parent done@4"));
}

TEST_F(RoutineTest, AwaitingAFinishedRoutineContinuesAtOnce) {
    class Awaits : public Host {
    public:
        Routine AwaitNothing() {
            // An empty handle counts as finished, so the routine goes on without a frame having
            // run.
            co_await Coroutine();
            Step("went on");
        }
    };
    auto* a = Make("a")->AddComponent<Awaits>();
    a->StartCoroutine(a->AwaitNothing());
    EXPECT_THAT(a->steps, ElementsAre("went on@0"));
}

TEST_F(RoutineTest, StoppingTheAwaitedRoutineReleasesTheWaiter) {
    Host* other = MakeHost("other");
    bool destroyed = false;
    Coroutine forever = other->StartCoroutine(other->Forever(&destroyed));
    class Awaits : public Host {
    public:
        Coroutine target;
        Routine AwaitTarget() {
            co_await target;
            Step("released");
        }
    };
    auto* a = Make("a")->AddComponent<Awaits>();
    // Set before the start, because the routine reads it at once on its way to the first wait.
    a->target = forever;
    a->StartCoroutine(a->AwaitTarget());
    Frames(2);
    EXPECT_TRUE(a->steps.empty());
    other->StopCoroutine(forever);
    Frames(1);
    // Stopping counts as ending for those who wait. The waiter resumes in the next frame and not
    // inside StopCoroutine, which would have noted frame 2.
    EXPECT_THAT(a->steps, ElementsAre("released@3"));
}

TEST_F(RoutineTest, WaitUntilAndWaitWhileCheckEachFrame) {
    Host* h = MakeHost();
    bool flag = true;
    h->StartCoroutine(h->Until(&flag)); // already true: still waits for the next frame
    h->StartCoroutine(h->While(&flag));
    Frames(1);
    EXPECT_THAT(h->steps, ElementsAre("until@1"));
    // In frames 2 and 3 the flag is still true and holds the second routine back; frame 4 is the
    // first to see it false.
    Frames(2);
    flag = false;
    Frames(1);
    EXPECT_THAT(h->steps, ElementsAre("until@1", "while@4"));
}

TEST_F(RoutineTest, RoutineThatStopsItselfEndsAtItsNextWait) {
    Host* h = MakeHost();
    h->self = h->StartCoroutine(h->StopsItself());
    Frames(3);
    // "c" is missing because the routine ended at the wait after "b", although more frames
    // followed.
    EXPECT_THAT(h->steps, ElementsAre("a@0", "b@1"));
    EXPECT_FALSE(h->self.IsRunning());
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefusedWithWarning) {
    Host* h = MakeHost("sleeper");
    h->gameObject()->SetActive(false);
    LogCapture log;
    // Calling Seconds only makes the routine, and its body would first run inside StartCoroutine.
    // A refused start therefore notes not even "begin", and the handle is not running.
    Coroutine c = h->StartCoroutine(h->Seconds(0));
    EXPECT_FALSE(c.IsRunning());
    EXPECT_TRUE(h->steps.empty()) << "the body never ran";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "sleeper"));
    EXPECT_EQ(engine.scheduler().Count(), 0u);
}

// Routines depend on the object being active and not on the component being enabled.
TEST_F(RoutineTest, StartOnDisabledComponentOfActiveObjectRuns) {
    Host* h = MakeHost();
    h->SetEnabled(false);
    h->StartCoroutine(h->Seconds(0));
    Frames(1);
    EXPECT_THAT(h->steps, ElementsAre("begin@0", "end@1"));
}

TEST_F(RoutineTest, WaitForFixedUpdateResumesInsideAFixedStep) {
    Host* h = MakeHost();
    h->StartCoroutine(h->Fixed());
    Frames(1); // 1/60 s: no fixed step yet
    EXPECT_TRUE(h->steps.empty());
    Frames(1);
    // Two frames make about 0.033 s, which holds the first step of 0.02 s, so the routine resumes
    // in frame 2.
    EXPECT_THAT(h->steps, ElementsAre("fixed@2"));
}

TEST_F(RoutineTest, WaitForOperationResumesOnceDone) {
    Host* h = MakeHost();
    auto op = std::make_shared<AsyncOperation>();
    h->StartCoroutine(h->Operation(op));
    Frames(2);
    EXPECT_TRUE(h->steps.empty());
    op->Finish();
    Frames(1);
    EXPECT_THAT(h->steps, ElementsAre("op@3"));
    // Both entries carry frame 3, since no frame runs between this start and the check.
    h->StartCoroutine(h->Operation(op));
    EXPECT_THAT(h->steps, ElementsAre("op@3", "op@3")) << "a finished operation does not wait";
}

class DestroysOwnerInRoutine : public Host {
public:
    bool* destroyed = nullptr;
    Routine SelfDestruct() {
        // Copies the pointer into the routine's own frame, so the flag can still be set after the
        // owner and its member are gone.
        Sentinel s{destroyed};
        co_await WaitForNextFrame();
        DestroyImmediate(gameObject());
        // Nothing of the owner may be touched from here on; the next wait ends the routine.
        co_await WaitForNextFrame();
    }
};

TEST_F(RoutineTest, RoutineDestroyingItsOwnObjectEnds) {
    auto* h = Make("h")->AddComponent<DestroysOwnerInRoutine>();
    bool destroyed = false;
    h->destroyed = &destroyed;
    Coroutine c = h->StartCoroutine(h->SelfDestruct());
    // From here on h points to a destroyed object, so the checks use the handle and the local
    // flag.
    Frames(3);
    EXPECT_FALSE(c.IsRunning());
    EXPECT_TRUE(destroyed);
}

// Routines that wake in the same phase resume in the order they were started, whatever they waited for.
class Ordered : public Host {
public:
    // True from the start, so a conditioned routine is ready at its first check and wakes together
    // with the others.
    bool open = true;
    Coroutine child;
    // The label is taken by value, so it lives in the routine's frame and is still there after the
    // wait.
    Routine Timed(std::string label) {
        co_await WaitForSeconds(0);
        Step(label);
    }
    Routine Framed(std::string label) {
        co_await WaitForNextFrame();
        Step(label);
    }
    Routine Conditioned(std::string label) {
        co_await WaitUntil([this] { return open; });
        Step(label);
    }
    Routine ShortChild() {
        co_await WaitForNextFrame();
        Step("child");
    }
    Routine ParentOfChild() {
        // Keeps the handle before the parent is suspended, so that AwaitsChild can wait for the
        // same routine. AwaitsChild must be started later, or it would find an empty handle and
        // not wait.
        co_await (child = StartCoroutine(ShortChild()));
        Step("parent");
    }
    Routine AwaitsChild() {
        co_await child;
        Step("awaiter");
    }
};

TEST_F(RoutineTest, RoutinesWakingTogetherResumeInTheOrderStartedWhateverTheirWait) {
    auto* h = Make("h")->AddComponent<Ordered>();
    Frames(1);
    h->StartCoroutine(h->Conditioned("condition"));
    h->StartCoroutine(h->Timed("seconds"));
    h->StartCoroutine(h->Framed("frame"));
    h->StartCoroutine(h->Timed("seconds2"));
    h->StartCoroutine(h->Conditioned("condition2"));
    Frames(1);
    // The kinds of wait are mixed on purpose: if they were resumed kind by kind, "condition2"
    // would come before "frame".
    EXPECT_THAT(h->steps, ElementsAre("condition@2", "seconds@2", "frame@2", "seconds2@2", "condition2@2"));
}

TEST_F(RoutineTest, ARoutineEndingWakesItsAwaitersStartedLaterAtOnceAndEarlierOnesAfterThePhase) {
    auto* h = Make("h")->AddComponent<Ordered>();
    Frames(1);
    h->StartCoroutine(h->ParentOfChild()); // started before its child: resumes after the others
    h->StartCoroutine(h->AwaitsChild());   // started after the child: resumes right after it
    h->StartCoroutine(h->Framed("later"));
    Frames(1);
    // The order of starting is parent, child, awaiter, later. When the child ends, the parent's
    // turn has passed and the awaiter's is still to come, so the parent resumes last, yet still in
    // frame 2.
    EXPECT_THAT(h->steps, ElementsAre("child@2", "awaiter@2", "later@2", "parent@2"));
}

} // namespace
