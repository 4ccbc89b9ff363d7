/*
 * Checks how an Event treats its listeners when they are added, removed, replaced or destroyed,
 * above all while it is being invoked. An Invoke works through the listeners present when it
 * began, so changes made by a callback count from the next Invoke. Listeners are named by the id
 * that Add returns or by an object and method pair. The engine fixture supplies real components,
 * whose destruction the event has to notice.
 */
#include <gmock/gmock.h>

#include "engine/core/Event.h"
#include "tests/engine/core/EngineFixture.h"

using namespace engine;
using namespace enginetest;
using ::testing::ElementsAre;

namespace {

class Listener : public Behaviour {
public:
    std::vector<int> got;
    void OnValue(int v) { got.push_back(v); }
    // Stores the value negated, so the list shows which of the two methods ran.
    void OnOther(int v) { got.push_back(-v); }
};

// Has no engine base, so adding and removing by pointer and method must work for ordinary classes
// too.
struct PlainListener {
    std::vector<int> got;
    void OnValue(int v) { got.push_back(v); }
};

class EventTest : public EngineTest {};

TEST_F(EventTest, CallbackRemovedDuringItsOwnCallCompletesAndIsGoneNextCall) {
    Event<int> e;
    std::vector<std::string> calls;
    // Declared ahead of the lambda, which captures it by reference because the id is known only
    // once Add has returned.
    Event<int>::ListenerId self = 0;
    self = e.Add([&](int v) {
        // The callback still uses its captures and argument after removing itself, so the event
        // must keep it alive until it returns.
        e.Remove(self);
        calls.push_back("first" + std::to_string(v));
    });
    e.Add([&](int v) { calls.push_back("second" + std::to_string(v)); });
    e.Invoke(1);
    e.Invoke(2);
    EXPECT_THAT(calls, ElementsAre("first1", "second1", "second2"));
}

TEST_F(EventTest, ListenerAddedOrRemovedDuringCallAppliesToNextCall) {
    Event<> e;
    std::vector<std::string> calls;
    Event<>::ListenerId later = 0;
    e.Add([&] {
        calls.push_back("a");
        // The size is 1 only on the first callback of the first Invoke, so the extra listener is
        // added just once.
        if (calls.size() == 1) e.Add([&] { calls.push_back("added"); });
        // The first Invoke still runs this listener although it is removed before its turn. The
        // second Invoke removes an id that is already gone, which must do nothing.
        e.Remove(later);
    });
    later = e.Add([&] { calls.push_back("later"); });
    e.Invoke();
    e.Invoke();
    EXPECT_THAT(calls, ElementsAre("a", "later", "a", "added"));
}

TEST_F(EventTest, RemoveByObjectAndMethodIdentity) {
    auto* a = Make("a")->AddComponent<Listener>();
    auto* b = Make("b")->AddComponent<Listener>();
    Event<int> e;
    e.Add(a, &Listener::OnValue);
    e.Add(a, &Listener::OnOther);
    e.Add(b, &Listener::OnValue);
    e.Remove(a, &Listener::OnValue);
    e.Invoke(3);
    EXPECT_THAT(a->got, ElementsAre(-3)) << "same object, other method stays";
    EXPECT_THAT(b->got, ElementsAre(3)) << "same method, other object stays";

    PlainListener p;
    e.Add(&p, &PlainListener::OnValue);
    e.Add(&p, &PlainListener::OnValue);
    // The same pair was added twice and makes two entries, so one is left to receive the 4.
    e.Remove(&p, &PlainListener::OnValue);
    e.Invoke(4);
    EXPECT_THAT(p.got, ElementsAre(4)) << "one removal takes one listener";
}

TEST_F(EventTest, ListenerBoundToDestroyedObjectIsSkipped) {
    auto* a = Make("a")->AddComponent<Listener>();
    auto* b = Make("b")->AddComponent<Listener>();
    Event<int> e;
    e.Add(a, &Listener::OnValue);
    e.Add(b, &Listener::OnValue);
    // The component goes with its object, so a must not be read from here on; only b is checked.
    Object::DestroyImmediate(a->gameObject());
    e.Invoke(5); // would touch freed memory under the sanitizer if not skipped
    EXPECT_THAT(b->got, ElementsAre(5));
}

TEST_F(EventTest, SetReplacesEveryListener) {
    auto* a = Make("a")->AddComponent<Listener>();
    Event<int> e;
    int lambdaCalls = 0;
    e.Add([&](int) { ++lambdaCalls; });
    e.Add(a, &Listener::OnValue);
    // Drops the lambda as well as the listener on the same object, so 6 arrives once, negated by
    // OnOther.
    e.Set(a, &Listener::OnOther);
    e.Invoke(6);
    EXPECT_EQ(lambdaCalls, 0);
    EXPECT_THAT(a->got, ElementsAre(-6));
    e.Set([&](int) { ++lambdaCalls; });
    e.Invoke(7);
    EXPECT_EQ(lambdaCalls, 1);
    e.Set(nullptr);
    EXPECT_TRUE(e.Empty());
}

TEST_F(EventTest, SetDuringCallFinishesTheRunningList) {
    Event<> e;
    std::vector<std::string> calls;
    e.Add([&] {
        calls.push_back("a");
        // Replaces the list while it is running: b still gets its turn in this Invoke, and the
        // second Invoke calls only the replacement.
        e.Set([&] { calls.push_back("replacement"); });
    });
    e.Add([&] { calls.push_back("b"); });
    e.Invoke();
    e.Invoke();
    EXPECT_THAT(calls, ElementsAre("a", "b", "replacement"));
}

} // namespace
