/*
 * Exercises the engine-side helpers that other game code leans on: the cached lookup of a single
 * live component, the id-indexed asset storage, delayed actions and the event component built on
 * them. Most tests make objects in the scene the fixture activates, then step time with Frames,
 * where one frame is 1/60 second. Delays are therefore checked by frame counts on both sides of
 * the due moment. The delay events run their waits on the MonoFunctions component, so its life,
 * not that of the object asking, decides whether a pending action still runs.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/time/Clock.h"
#include "game/foundation/DelayEvent.h"
#include "game/foundation/GameObjectStorage.h"
#include "game/foundation/MonoFunctions.h"
#include "tests/game/foundation/FoundationFixture.h"

namespace {

class Manager : public Singleton<Manager> {};
// Derives from Manager rather than from a Singleton of its own, so it shares Manager's cache and
// Manager::Instance() can return it.
class ChapterManager : public Manager {};

class SingletonTest : public EngineTest {};

TEST_F(SingletonTest, InstanceFindsASubtypeAndCachesIt) {
    EXPECT_EQ(Manager::Instance(), nullptr) << "nothing is created on demand";
    auto* chapter = Make("chapter")->AddComponent<ChapterManager>();
    // IsCreated and IsNull report on the cache alone. The component already exists here, yet both
    // answer as if there were none until Instance() has searched once.
    EXPECT_FALSE(Manager::IsCreated()) << "the tests never search";
    EXPECT_TRUE(Manager::IsNull());
    EXPECT_EQ(Manager::Instance(), chapter);
    EXPECT_TRUE(Manager::IsCreated());
    engine::Object::DestroyImmediate(chapter->gameObject());
    EXPECT_TRUE(Manager::IsNull()) << "destroying clears the cache";
    EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST_F(SingletonTest, SkipsInactiveObjectsAndKeepsTheFirstFoundUntilItIsDestroyed) {
    engine::GameObject* hidden = Make("hidden");
    // The object is switched off before the component is added, and it is the oldest candidate, so
    // finding "first" proves that inactive objects are passed over.
    hidden->SetActive(false);
    hidden->AddComponent<Manager>();
    auto* first = Make("first")->AddComponent<Manager>();
    auto* second = Make("second")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);
    engine::GameObject* later = Make("later");
    later->AddComponent<Manager>();
    // Moving the newest object to the front would favour it in a fresh search by sibling order.
    // That the answer doesn't change shows that no new search takes place while the cached object
    // lives.
    later->transform()->SetAsFirstSibling();
    EXPECT_EQ(Manager::Instance(), first) << "the cache stays while its object lives";
    engine::Object::Destroy(first->gameObject());
    EXPECT_EQ(Manager::Instance(), first) << "a deferred destroy takes effect at the end of the frame";
    Frames(1);
    EXPECT_NE(Manager::Instance(), first);
    // Either survivor is accepted, since the test leaves open which of the two active objects a
    // new search meets first.
    EXPECT_TRUE(Manager::Instance() == second || Manager::Instance() == later->GetComponent<Manager>());
}

TEST_F(SingletonTest, SearchesTheScenesInLoadOrder) {
    engine::Scene* chapter = engine.CreateScene("Chapter");
    engine.ActivateScene(chapter);
    // This component is made before the one in the host scene, so creation order would favour it.
    // The host scene was activated first, and that decides the result.
    auto* inChapter = engine::GameObject::Create("m", chapter)->AddComponent<Manager>();
    auto* inHost = Make("m")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), inHost);
    engine.UnloadScene(scene);
    EXPECT_EQ(Manager::Instance(), inChapter);
}

// With two entries the valid ids are 0 and 1. Id 2 is the first past the end, and -1 checks that a
// negative id is refused as well and not turned into a huge index.
TEST(SimpleStorageTest, GetDataAndContainsFollowTheRange) {
    GameObjectStorage storage;
    storage._data.resize(2);
    struct Case {
        int id;
        bool inRange;
    };
    for (Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
        // A new capture per id keeps the error of one case from counting for the next. It spans
        // the three lookups below, so a valid id must stay silent in all of them.
        engine::LogCapture log;
        const GameObjectStorageData* entry = storage.GetData(c.id);
        EXPECT_EQ(entry != nullptr, c.inRange) << c.id;
        EXPECT_EQ(storage[c.id], entry);
        EXPECT_EQ(storage.Contains(c.id), c.inRange);
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "GameObjectStorageData error: ID out of range"),
                  !c.inRange);
    }
    EXPECT_EQ(storage.Count(), 2);
    EXPECT_TRUE(storage.Contains(&storage._data[1]));
    // Default-made like the entry in slot 1, so only the address tells them apart; a comparison by
    // content could find it.
    GameObjectStorageData other;
    EXPECT_FALSE(storage.Contains(&other)) << "entries compare by identity";
}

TEST(SimpleStorageTest, AStorageAssetReadsItsEntries) {
    TempFolder folder;
    std::string path = (folder.Path() / "arts.json").string();
    {
        // The inner block closes the stream before Load runs, so that the buffered text has
        // reached the file.
        std::ofstream out(path);
        // The second entry has no "_gameObject" key at all, while the first has it as null;
        // neither stops the load.
        out << R"({"_data": [{"_name": "first", "_gameObject": null}, {"_name": "second"}]})";
    }
    std::string error;
    auto storage = GameObjectStorage::Load(path, error);
    ASSERT_TRUE(storage) << error;
    ASSERT_EQ(storage->Count(), 2);
    EXPECT_EQ(storage->GetData(1)->_name, "second");
    EXPECT_EQ(storage->GetData(0)->GetGameObject(), nullptr);
    {
        std::ofstream out(path);
        // Opening the stream again truncates the file. A number where the array belongs makes the
        // whole load fail with a message, rather than giving an empty storage.
        out << R"({"_data": 3})";
    }
    EXPECT_FALSE(GameObjectStorage::Load(path, error));
    EXPECT_FALSE(error.empty());
}

class Requester : public engine::Behaviour {
public:
    int touched = 0;
};

class WaitAndDoTest : public EngineTest {
protected:
    // The component sits on an object of its own, so a test can destroy the requester or
    // deactivate this host independently.
    WaitAndDoTest() { mono = Make("MonoFunctions")->AddComponent<MonoFunctions>(); }
    MonoFunctions* mono = nullptr;
};

TEST_F(WaitAndDoTest, RunsOnALaterFrameEvenForZeroAndWaitsInScaledTime) {
    int runs = 0;
    mono->WaitAndDo(0, [&] { ++runs; });
    EXPECT_EQ(runs, 0) << "never during the call";
    Frames(1);
    EXPECT_EQ(runs, 1);

    mono->WaitAndDo(0.5f, [&] { ++runs; });
    engine::Time::SetTimeScale(0);
    // Sixty frames are a full second of real stepping, twice the delay, but at time scale 0 they
    // add nothing to the wait.
    Frames(60);
    EXPECT_EQ(runs, 1) << "frozen while paused";
    engine::Time::SetTimeScale(1);
    // 25 frames are about 0.42 s, short of the 0.5 s delay; the 10 that follow bring it to about
    // 0.58 s.
    Frames(25);
    EXPECT_EQ(runs, 1);
    Frames(10);
    EXPECT_EQ(runs, 2);
    Frames(60);
    EXPECT_EQ(runs, 2) << "once";
}

TEST_F(WaitAndDoTest, StillRunsAfterTheRequesterIsDestroyedAndTheGuardedFormSkips) {
    auto* requester = Make("door")->AddComponent<Requester>();
    engine::Ref<Requester> handle(requester);
    bool ran = false, guardedRan = false;
    // This form runs whatever became of the requester, so the action must test its own handle
    // before touching it.
    mono->WaitAndDo(0.1f, [handle, &ran] {
        ran = true;
        if (handle) handle->touched++;
    });
    // The lambda holds a raw pointer, which is valid to use only because the Ref passed beside it
    // is checked before the action is called.
    mono->WaitAndDo(0.1f, engine::Ref<engine::Object>(requester), [requester, &guardedRan] {
        guardedRan = true;
        requester->touched++;
    });
    engine::Object::DestroyImmediate(requester->gameObject());
    Frames(20);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(guardedRan) << "the requester is gone; the action that would touch it is skipped";
}

TEST_F(WaitAndDoTest, IsDroppedWhenMonoFunctionsIsDeactivated) {
    bool ran = false;
    mono->WaitAndDo(0.1f, [&] { ran = true; });
    mono->gameObject()->SetActive(false);
    // Twenty frames are about 0.33 s, well past the 0.1 s delay. The second twenty, after
    // reactivation, show that the wait was dropped and not just held back.
    Frames(20);
    mono->gameObject()->SetActive(true);
    Frames(20);
    EXPECT_FALSE(ran);
}

class DelayEventTest : public WaitAndDoTest {};

TEST_F(DelayEventTest, FiresOncePerEnableAndEarlierFiringsStay) {
    engine::GameObject* go = Make("delay");
    // The object stays inactive during setup, because enabling starts the wait; the delay and the
    // listener must be in place first.
    go->SetActive(false);
    auto* delay = go->AddComponent<DelayEvent>();
    delay->_delay = 0.5f;
    int fired = 0;
    delay->_event.AddListener([&] { ++fired; });
    go->SetActive(true);
    Frames(6);
    // Disabling doesn't cancel the first wait, and enabling again adds a second. After 12 frames
    // (0.2 s) neither is due; after 52 frames the first has waited about 0.87 s and the second
    // about 0.77 s, so both have fired.
    go->SetActive(false);
    go->SetActive(true);
    Frames(6);
    EXPECT_EQ(fired, 0);
    Frames(40);
    EXPECT_EQ(fired, 2);
}

TEST_F(DelayEventTest, ExecuteWithoutAutoStartAndWithAnEmptyEvent) {
    engine::GameObject* go = Make("delay");
    go->SetActive(false);
    auto* delay = go->AddComponent<DelayEvent>();
    delay->_activateOnEnable = false;
    delay->_delay = 0.1f;
    go->SetActive(true);
    Frames(20);
    delay->Execute();
    Frames(20); // an empty event does nothing
    int fired = 0;
    // Added after the first Execute has run its course, so just the second one is counted.
    delay->_event.AddListener([&] { ++fired; });
    delay->Execute();
    Frames(20);
    EXPECT_EQ(fired, 1);
}

TEST_F(DelayEventTest, FiresAfterItsComponentIsDestroyed) {
    engine::GameObject* go = Make("delay");
    go->SetActive(false);
    auto* delay = go->AddComponent<DelayEvent>();
    delay->_delay = 0.1f;
    int fired = 0;
    delay->_event.AddListener([&] { ++fired; });
    go->SetActive(true);
    // The wait has already been handed to MonoFunctions, so firing must not depend on the
    // component, which is gone before the first frame.
    engine::Object::DestroyImmediate(go);
    Frames(20);
    EXPECT_EQ(fired, 1);
}

// A plain TEST under a suite name of its own, since GoogleTest doesn't allow TEST and TEST_F in
// one suite. Without the fixture there is no MonoFunctions in the engine.
TEST(DelayEventAlone, WithoutMonoFunctionsLogsAndDoesNotFire) {
    engine::Engine engine;
    engine::Scene* scene = engine.CreateScene("Chapter");
    engine.ActivateScene(scene);
    engine::LogCapture log;
    // The new object is active, so adding the component enables it at once and the error is logged
    // during this call, without a frame being run.
    engine::GameObject::Create("delay", scene)->AddComponent<DelayEvent>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no MonoFunctions"));
}

} // namespace
