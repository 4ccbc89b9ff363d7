/*
 * Checks trigger zones, a contact relay, an analytics zone and the symbol spawner by calling their
 * handlers directly with colliders made for the purpose, without moving bodies through physics.
 * The zone tests attach callbacks that list or count calls, then compare the result. The spawner
 * tests wire up points, zones and prefabs, fill the points with Init or SetSpawns, and then
 * address them by symbol id, which is separate from the point's index.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsComponents.h"
#include "game/foundation/Analytics.h"
#include "game/world/ActionTrigger.h"
#include "game/world/OnTriggerAnalyticsLogEvent.h"
#include "game/world/OnTriggerEvent.h"
#include "game/world/SymbolSpawner.h"
#include "tests/game/world/WorldFixture.h"

namespace {

class ZoneTest : public WorldTest {
protected:
    // The tag doubles as the object's name. Each call makes a new object, so a test that needs the
    // same body for enter and exit must keep the pointer.
    engine::Collider* Body(const std::string& tag) {
        auto* go = Make(tag);
        go->tag = tag;
        return go->AddComponent<engine::BoxCollider>();
    }
};

TEST_F(ZoneTest, AnActionZoneReportsOnlyWhileOnAndOnlyItsTag) {
    auto* go = Make("Zone");
    // Added before the zone, so the collider is already there when the zone's creation runs.
    auto* collider = go->AddComponent<engine::BoxCollider>();
    collider->isTrigger = true;
    auto* zone = Add<ActionTrigger>(go);
    std::vector<std::string> calls;
    engine::Transform* entered = nullptr;
    // The callbacks share one list, which lets the final comparison check their order as well as
    // their number.
    zone->OnTriggerEnterAction.Add([&] { calls.push_back("enter"); });
    zone->OnTriggerEnterTransformAction.Add([&](engine::Transform* t) {
        calls.push_back("enter transform");
        entered = t;
    });
    zone->OnTriggerExitAction.Add([&] { calls.push_back("exit"); });
    engine::Collider* player = Body("Player");

    // The direct call bypasses the collider, so it is the zone's own on/off state that has to stop
    // the report.
    zone->OnTriggerEnter(player);
    EXPECT_TRUE(calls.empty()) << "starts switched off";

    zone->SetActive(true);
    EXPECT_TRUE(collider->enabled());
    // No tag was set on the zone, so this relies on its default accepting "Player" and refusing
    // others.
    zone->OnTriggerEnter(Body("CrystalBox"));
    EXPECT_TRUE(calls.empty()) << "other tags pass";
    zone->OnTriggerEnter(player);
    zone->OnTriggerExit(player);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter", "enter transform", "exit"}));
    EXPECT_EQ(entered, player->transform());

    zone->SetActive(false);
    EXPECT_FALSE(collider->enabled()) << "its collider follows";
}

TEST_F(ZoneTest, AZoneThatSwitchesItselfOffFiresOnceAndIgnoresTheExit) {
    auto* go = Make("Zone");
    go->AddComponent<engine::BoxCollider>()->isTrigger = true;
    auto* zone = Add<ActionTrigger>(go, [](ActionTrigger& z) { z.DisableOnTrigger = true; });
    int enters = 0, exits = 0;
    zone->OnTriggerEnterAction.Add([&] { ++enters; });
    zone->OnTriggerExitAction.Add([&] { ++exits; });
    zone->SetActive(true);
    engine::Collider* player = Body("Player");
    zone->OnTriggerEnter(player);
    // The first enter has already switched the zone off, so neither this exit nor the second enter
    // may be reported.
    zone->OnTriggerExit(player);
    zone->OnTriggerEnter(player);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_FALSE(zone->IsActive());
}

TEST_F(ZoneTest, AContactRelayForwardsEveryBodyAndAnAnalyticsZoneFiresOnce) {
    auto* relay = Add<OnTriggerEvent>(Make("Relay"));
    std::vector<engine::Collider*> entered, exited;
    relay->TriggerEntered.Add([&](engine::Collider* c) { entered.push_back(c); });
    relay->TriggerExited.Add([&](engine::Collider* c) { exited.push_back(c); });
    int bound = 0;
    // This listener takes no collider and is bound to entering only: two enters and one exit leave
    // the count at 2.
    relay->TriggerEnterEvent.AddListener([&] { ++bound; });
    engine::Collider* rock = Body("Rock");
    engine::Collider* player = Body("Player");
    relay->OnTriggerEnter(rock);
    relay->OnTriggerEnter(player);
    relay->OnTriggerExit(rock);
    EXPECT_EQ(entered, (std::vector<engine::Collider*>{rock, player}));
    EXPECT_EQ(exited, (std::vector<engine::Collider*>{rock}));
    EXPECT_EQ(bound, 2);

    auto* stairs = Add<OnTriggerAnalyticsLogEvent>(
        Make("Stairs"), [](OnTriggerAnalyticsLogEvent& e) { e._eventName = "LogBeforeStairs"; });
    // A body with the wrong tag must not use up the single shot, or the player's entry after it
    // would go unlogged.
    stairs->OnTriggerEnter(rock);
    EXPECT_FALSE(stairs->IsTriggered());
    stairs->OnTriggerEnter(player);
    stairs->OnTriggerEnter(player);
    const auto& sent = Analytics::Instance()->sentEvents;
    // Counts this one name rather than the list's size, since other events may have been sent too.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "LogBeforeStairs"), 1);
}

class SpawnerTest : public WorldTest {
protected:
    // n spawn points 4 apart, each with a switched-off zone, and a storage of m symbols named "Symbol<i>".
    SymbolSpawner* MakeSpawner(int points, int symbols) {
        auto storage = std::make_shared<GameObjectStorage>();
        for (int i = 0; i < symbols; ++i) {
            auto prefab = std::make_shared<engine::Prefab>();
            // The number is spliced between two raw strings: for i = 2 the object's name becomes
            // "Symbol2".
            prefab->document = engine::Json::parse(R"({"objects": [{"id": "s", "name": "Symbol)" +
                                                   std::to_string(i) + R"("}]})");
            // The position in this list is the symbol's id, which is why the tests expect id 4 to
            // show as "Symbol4".
            storage->_data.push_back({"symbol " + std::to_string(i), prefab});
        }
        std::vector<engine::Ref<engine::Transform>> spawns;
        std::vector<engine::Ref<ActionTrigger>> triggers;
        for (int i = 0; i < points; ++i) {
            spawns.push_back(
                Make("Spawn" + std::to_string(i), {4.0f * static_cast<float>(i), 0, 0})->transform());
            // Each zone shares its point's x but sits 0.5 higher: point 2 is at (8, 0, 0) and its
            // zone at (8, 0.5, 0).
            auto* zone = Make("Zone" + std::to_string(i), {4.0f * static_cast<float>(i), 0.5f, 0});
            zone->AddComponent<engine::BoxCollider>()->isTrigger = true;
            triggers.push_back(Add<ActionTrigger>(zone));
        }
        // The spawner comes last because its lists refer to the objects above. Capturing locals by
        // reference is fine, as Add runs the callback before it returns.
        return Add<SymbolSpawner>(Make("Spawner"), [&](SymbolSpawner& s) {
            s._spawns = spawns;
            s._spawnTriggers = triggers;
            s._symbolPrefabs = storage;
        });
    }
    // Gives the name of the symbol on a point, or an empty string unless the point has exactly one
    // child. Anything from the first bracket on is cut, so "Symbol4(Clone)" gives "Symbol4"; a
    // name without a bracket is kept whole.
    static std::string SymbolAt(SymbolSpawner* s, size_t point) {
        engine::Transform* spawn = s->_spawns[point].Get();
        if (spawn->childCount() != 1) return "";
        std::string name = spawn->GetChild(0)->gameObject()->name;
        return name.substr(0, name.find('('));
    }
};

TEST_F(SpawnerTest, InitPlacesDistinctSymbolsAndTheSavedSetComesBackInOrder) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        engine::RandomGenerator random(seed);
        SymbolSpawner* s = MakeSpawner(3, 5);
        s->Init(random);
        std::vector<int> ids = s->SpawnedSymbols();
        ASSERT_EQ(ids.size(), 3u);
        // std::unique only finds neighbouring repeats, so the copy is sorted. The comparison by
        // point below needs the original order and asks the spawner again.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "seed " << seed;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(SymbolAt(s, i), "Symbol" + std::to_string(s->SpawnedSymbols()[i])) << "seed " << seed;
    }
    SymbolSpawner* saved = MakeSpawner(3, 5);
    saved->SetSpawns({4, 0, 2});
    EXPECT_EQ(saved->SpawnedSymbols(), (std::vector<int>{4, 0, 2}));
    EXPECT_EQ(SymbolAt(saved, 0), "Symbol4");
    EXPECT_EQ(SymbolAt(saved, 2), "Symbol2");
    ExpectNear(saved->GetSpawnPosition(4), {0, 1.56f, 0}, "above the zone of the point holding symbol 4");
    // The argument is a symbol id. Symbol 2 is on point 2, so x is 2 * 4 = 8; the height 1.56 is
    // 1.06 above the zone's 0.5.
    ExpectNear(saved->GetSpawnPosition(2), {8, 1.56f, 0});
}

TEST_F(SpawnerTest, TriggersAreFoundByTheSymbolTheyHold) {
    SymbolSpawner* s = MakeSpawner(3, 5);
    s->SetSpawns({4, 0, 2});
    int entered = 0;
    s->SetActiveTrigger(0, true, [&] { ++entered; });
    // Symbol 0 is second in {4, 0, 2}, so its zone is number 1, not number 0.
    ActionTrigger* zone = s->_spawnTriggers[1].Get();
    EXPECT_TRUE(zone->IsActive());
    EXPECT_FALSE(s->_spawnTriggers[0]->IsActive());
    auto* player = Make("Player");
    player->tag = "Player";
    zone->OnTriggerEnter(player->AddComponent<engine::BoxCollider>());
    EXPECT_EQ(entered, 1);
    s->SetActiveTrigger(3, true, [] {}); // held by no point: nothing
}

// A box left on the spot that took it, or on a spot armed before the symbol changed, must not answer
// for the spot the display names now, and the step learns the symbol of the spot it entered.
TEST_F(SpawnerTest, OnlyTheNamedSpotTakesABoxAndReportsItsOwnSymbol) {
    SymbolSpawner* s = MakeSpawner(3, 5);
    s->SetSpawns({4, 0, 2});
    std::vector<int> entered;
    auto* box = Make("Box");
    box->tag = "CrystalBox";
    auto* body = box->AddComponent<engine::BoxCollider>();
    // Calls the handler whether or not the zone is on, so a spot that should be off is really put
    // to the test.
    auto enter = [&](size_t point) { s->_spawnTriggers[point]->OnTriggerEnter(body); };
    for (auto& zone : s->_spawnTriggers)
        zone->TriggerTag = "CrystalBox";

    s->AcceptOnly(0, [&](int symbol) { entered.push_back(symbol); });
    EXPECT_TRUE(s->_spawnTriggers[1]->IsActive());
    // Symbol 2 is on point 2, so naming it must turn on that zone and turn off point 1, armed for
    // symbol 0 just before.
    s->AcceptOnly(2, [&](int symbol) { entered.push_back(symbol); });
    EXPECT_FALSE(s->_spawnTriggers[1]->IsActive()) << "the earlier spot is off";
    enter(1);
    EXPECT_TRUE(entered.empty());
    enter(2);
    EXPECT_EQ(entered, (std::vector<int>{2})) << "the spot holding symbol 2";

    s->AcceptOnly(3, [&](int symbol) { entered.push_back(symbol); }); // held by no spot
    for (size_t point = 0; point < 3; ++point) {
        EXPECT_FALSE(s->_spawnTriggers[point]->IsActive()) << point;
        enter(point);
    }
    // Still the single entry from symbol 2: naming an absent symbol disarms the previous spot as
    // well.
    EXPECT_EQ(entered.size(), 1u);
}

TEST_F(SpawnerTest, TooFewSymbolsOrAShortSavedSetReportAnErrorAndPlaceWhatTheyCan) {
    SymbolSpawner* s = MakeSpawner(3, 2);
    // No generator is passed, so the checks below hold for whichever order the two symbols are
    // drawn in.
    s->Init();
    EXPECT_EQ(s->SpawnedSymbols().size(), 2u) << "no endless draw";
    EXPECT_TRUE(h.log().Contains("2 symbols for 3 spawn points"));
    // Points are filled from the first on, which leaves the last of the three empty.
    EXPECT_EQ(SymbolAt(s, 2), "");

    SymbolSpawner* old = MakeSpawner(3, 5);
    old->SetSpawns({1});
    EXPECT_EQ(old->SpawnedSymbols(), (std::vector<int>{1}));
    // The log also holds the earlier message; the word "saved" and the count tell this one apart.
    EXPECT_TRUE(h.log().Contains("1 saved symbols for 3 spawn points"));
}

} // namespace
