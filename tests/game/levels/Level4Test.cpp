// The stone circle's script on its greybox scene, on a host with the settings, the input manager and
// the player controller only: no camera director, shell or sounds, so looks and fades are skipped.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/NullDevice.h"
#include "engine/scene/ContentLoader.h"
#include "game/foundation/Functions.h"
#include "game/foundation/MonoFunctions.h"
#include "game/levels/Level4.h"
#include "game/puzzles/PuzzleLines.h"
#include "game/world/PortalManager.h"
#include "tests/game/levels/LevelFixture.h"

namespace {

constexpr const char* kLevelId = "level_stonehenge";

// Tests work either on a running level or by writing progress into the record and calling Restart,
// which shows what the level rebuilds from it. Level members are reached directly, so single steps
// can be triggered without playing up to them.
class Level4Test : public PlayerTest {
protected:
    Level4Test() {
        settings = MakeSettings();
        // Made outside the chapter's scene, so it survives the unload in Restart.
        Make("MonoFunctions")->AddComponent<MonoFunctions>();
    }

    Level4* Start() {
        // Only the first start creates the manager. Restart therefore meets the same settings and
        // records, which the restore tests depend on.
        if (!manager) StartManager(false);
        engine::Json doc;
        std::string error;
        EXPECT_TRUE(engine::ContentLoader::ParseFile("scenes/Chapter5.json", doc, error)) << error;
        chapter = harness.scenes().LoadSceneFromDocument(doc, "Chapter5");
        EXPECT_TRUE(harness.ContentErrors().empty()) << harness.ContentErrors().front();
        players->Init();
        player = players->controller.Get();
        harness.RunFrames(2);
        // Fetched again on each start, as the level belongs to the scene and goes away with it.
        level = dynamic_cast<Level4*>(LevelBase::Instance());
        EXPECT_NE(level, nullptr);
        return level;
    }
    // Leaves the chapter and enters it again from the record.
    Level4* Restart() {
        // The unload is asynchronous; the two frames let the old level go before Start loads the
        // scene again and asks for the current instance.
        harness.scenes().UnloadSceneAsync(chapter);
        harness.RunFrames(2);
        return Start();
    }
    std::shared_ptr<LevelProgress> Record() { return settings->GetLevelProgress(kLevelId); }
    // Looks at the key alone. A milestone stored without data counts as saved, and a record that
    // has no puzzle map yet gives false.
    bool Saved(const char* key) {
        auto r = Record();
        return r->levelPuzzles && r->levelPuzzles->contains(key);
    }
    // Needs a record that already holds the key, since neither the map nor the lookup is guarded;
    // call Saved first when in doubt. An entry without data gives an empty list.
    std::vector<int> SavedData(const char* key) {
        auto r = Record();
        const auto& entry = r->levelPuzzles->at(key);
        return entry && entry->matrix ? *entry->matrix : std::vector<int>{};
    }
    // Stands the player on a spot and lets the zones see it.
    void PutPlayer(engine::Vector3 at) {
        // The controller's position lies 0.92 above the ground spot it stands on, so callers pass
        // the ground point.
        player->transform()->SetPosition(at + engine::Vector3{0, 0.92f, 0});
        harness.RunFrames(3);
    }
    void PutBox(CrystalBox* box, engine::Transform* at) {
        box->transform()->SetPosition(at->position());
        harness.RunFrames(3);
    }
    // Every puzzle of the tower's tier saved as solved, as the record holds them.
    void SaveTier(int tower, int tier, Tarnel* t, int count = 4) {
        auto r = Record();
        // The key joins both numbers, so tower 2 and tier 1 give "p2t1". Tiers count from 1 here,
        // as in GetTier, whereas CurrentTier counts from 0.
        auto& slots = (*r->tierPuzzles)["p" + std::to_string(tower) + "t" + std::to_string(tier)];
        // The entry holds four slots whatever the count. With a count of 2 the last two keep what
        // they had, which is nothing in a new entry, so the tier is only partly solved. The count
        // may exceed neither 4 nor the number of puzzles.
        slots.resize(4);
        std::vector<PuzzleBase*> puzzles = t->GetTier(tier);
        for (int i = 0; i < count; ++i) {
            auto* lines = dynamic_cast<PuzzleLines*>(puzzles[i]);
            // A line puzzle is saved with its completed grid, taken from the live puzzle; the
            // other kinds get a single 1. This is why the tower must come from a loaded level.
            slots[i] = PuzzleProgress{lines ? lines->gridMatrixCompleted : std::vector<int>{1}};
        }
    }
    void SaveMilestone(const char* key, std::optional<std::vector<int>> data = std::nullopt) {
        auto r = Record();
        // Without data the key is still written, with an empty value, which is enough for
        // milestones that are either reached or not.
        if (!r->levelPuzzles) r->levelPuzzles.emplace();
        (*r->levelPuzzles)[key] = data ? std::optional<PuzzleProgress>(PuzzleProgress{*data}) : std::nullopt;
    }
    static void ExpectNearPosition(const engine::Vector3& a, const engine::Vector3& b) {
        EXPECT_LT(engine::Distance(a, b), 0.6f) << a.x << "," << a.y << "," << a.z;
    }

    // Materials find their shaders on it.
    engine::NullDevice device;
    GameSettings* settings = nullptr;
    engine::Scene* chapter = nullptr;
    Level4* level = nullptr;
};

TEST(Level4Rules, TheKeySideAndThePlateFormAndTheSymbolCheck) {
    // The border itself belongs to side 0: only values below -75 give 1.
    EXPECT_EQ(Level4::PlacedSide(-75.01f), 1);
    EXPECT_EQ(Level4::PlacedSide(-75), 0);
    EXPECT_EQ(Level4::PlacedSide(-60), 0);
    EXPECT_EQ(Level4::PlateStates({true, false, false, true}), (std::vector<int>{1, 0, 0, 1}));
    // Without displays there is nothing wrong to find, so a plain "all are right" check would
    // pass; the empty case has to be refused explicitly.
    EXPECT_FALSE(Level4::SymbolsSolved({}, {}));
}

TEST_F(Level4Test, AFirstEntryMakesAFreshRecordAndReadiesTheYellowSetOnly) {
    Start();
    auto r = Record();
    EXPECT_TRUE(r->initialized);
    EXPECT_TRUE(r->tierPuzzles && r->tierPuzzles->empty());
    EXPECT_EQ(r->triggerStates, (std::vector<bool>{false, false}));
    EXPECT_EQ(r->puzzleBoxesStates, (std::vector<bool>{false, false}));
    EXPECT_EQ(r->lastTarnelInteraction, -1);
    // Names are encrypted in the store too, so the lookup encrypts the key first. It works because
    // the same text gives the same result each time.
    EXPECT_TRUE(records.store.HasKey(AESKrypto::Create()->Encrypt(GameSettings::SaveDataKey)));
    EXPECT_TRUE(level->_yellowPortal->FirstPortal()->IsReady());
    EXPECT_FALSE(level->_greenPortal->FirstPortal()->IsReady());
    EXPECT_TRUE(level->_crystalLeftTrigger->IsActive());
    EXPECT_FALSE(level->_planeLeftTrigger->IsActive());
    EXPECT_FALSE(level->_endLevelTrigger->IsActive());
    // The green tower's two tiers are both playable from the start, the blue tower's one.
    EXPECT_EQ(level->_greenTarnel->CurrentTier(), 0);
    for (int tier : {1, 2})
        for (PuzzleBase* p : level->_greenTarnel->GetTier(tier))
            EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_EQ(level->_blueTarnel->CurrentTier(), 0);
    // Here -1 means that no tier is open yet, while 0 is the first tier.
    EXPECT_EQ(level->_baseTarnel->CurrentTier(), -1);
}

TEST_F(Level4Test, HubPlatesRewriteTheirStatesEachTimeAndTheCheckpointWaitsForAllFour) {
    Start();
    const std::vector<Trigger*> plates{level->_triggerPuzzleBox1.Get(), level->_triggerPuzzleBox2.Get(),
                                       level->_triggerPuzzleBox3.Get(), level->_triggerPuzzleBox4.Get()};
    struct Step {
        int plate;
        std::vector<int> saved;
        int checkpoint;
    };
    // Each step gives the plate pressed, the whole list expected afterwards and the checkpoint.
    // The list is ordered by plate number and not by time: plate 3 and then plate 1 give 1, 0, 1,
    // 0. The checkpoint stays at -1 until the fourth plate makes it 0.
    const Step steps[] = {
        {3, {0, 0, 1, 0}, -1}, {1, {1, 0, 1, 0}, -1}, {4, {1, 0, 1, 1}, -1}, {2, {1, 1, 1, 1}, 0}};
    int count = 0;
    for (const Step& s : steps) {
        PutPlayer(plates[s.plate - 1]->transform()->position());
        // Waits for the exact list, because the key exists from the first plate on and would end
        // later waits at once. Saved has to be asked first, as reading a missing key fails.
        harness.RunUntil(
            [&] { return Saved(Level4::BaseBoxKey) && SavedData(Level4::BaseBoxKey) == s.saved; }, 60);
        EXPECT_EQ(SavedData(Level4::BaseBoxKey), s.saved) << "plate " << s.plate;
        EXPECT_EQ(Record()->lastTarnelInteraction, s.checkpoint) << "plate " << s.plate;
        EXPECT_EQ(level->_puzzleBox->PuzzlesCompleted(), ++count);
    }
    // Entered again: the plates stay down and the box keeps its count.
    Restart();
    EXPECT_EQ(level->_puzzleBox->PuzzlesCompleted(), 4);
    EXPECT_TRUE(level->_triggerPuzzleBox3->IsTriggered());
}

TEST_F(Level4Test, TheYellowBoxCountsAsPlacedOnlyAtItsSecondEntryAndNamesItsPlane) {
    Start();
    PutPlayer(level->_spawnBoxTrigger->transform()->position());
    harness.RunUntil([&] { return level->_yellowBox.Get() != nullptr; }, 60);
    CrystalBox* box = level->_yellowBox.Get();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Record()->lastTarnelInteraction, Level4::YellowCheckpoint);
    PutPlayer({0, 0, -12});

    // Into the right crystal zone: the right plane wakes.
    box->transform()->SetPosition(level->_crystalRightTrigger->transform()->position());
    harness.RunFrames(3);
    ASSERT_TRUE(level->_planeRightTrigger->IsActive());
    // Another body entering the plane first only shows the key; then the box itself counts.
    level->OnPlaneTrigger(level->_keyLookAt.Get());
    EXPECT_EQ(level->_planeYellowTriggerSteps, 1);
    level->OnPlaneTrigger(level->_keyLookAt.Get());
    EXPECT_FALSE(Saved(Level4::YellowBoxKey)) << "only the yellow box itself can be placed";
    PutBox(box, level->_crystalBoxSpawnRight.Get());
    ASSERT_TRUE(Saved(Level4::YellowBoxKey));
    // The stored number is the side: 1 for the right plane, 0 for the left.
    EXPECT_EQ(SavedData(Level4::YellowBoxKey), (std::vector<int>{1}));
    EXPECT_TRUE(level->_planeLeftTrigger->IsActive()) << "the other plane waits for the green box";
    EXPECT_FALSE(box->IsActive());
    // During play the green set becomes ready only after a delay; after the restart below it has
    // to be ready within the two frames Start runs.
    harness.RunSeconds(4);
    EXPECT_TRUE(level->_greenPortal->FirstPortal()->IsReady());
    EXPECT_TRUE(level->_greenPortalStartTrigger->IsActive());

    // Entered again: the box stands on the right plane and the green set is ready at once.
    Restart();
    // The box is read from the new level, because the pointer taken before the restart belongs to
    // the unloaded scene.
    ASSERT_NE(level->_yellowBox.Get(), nullptr);
    ExpectNearPosition(level->_yellowBox->transform()->position(), level->_crystalBoxSpawnRight->position());
    EXPECT_TRUE(level->_planeLeftTrigger->IsActive());
    EXPECT_FALSE(level->_planeRightTrigger->IsActive());
    EXPECT_FALSE(level->_crystalLeftTrigger->IsActive());
    EXPECT_TRUE(level->_greenPortal->FirstPortal()->IsReady());
    EXPECT_TRUE(level->_spawnBoxTrigger->IsCompleted());
    // The key names the green set.
    EXPECT_TRUE(level->_yellowPortalSymbol->gameObject()->activeSelf());
    EXPECT_TRUE(level->_yellowPortalSymbol->_to == Functions::ColorsEnumToColor(Colors::Green));
}

TEST_F(Level4Test, ARestoredGreenTowerWithoutItsPlacedBoxGivesABoxThatComesBackWhenLost) {
    Start();
    // Side 0 puts the yellow box on the left plane and leaves the right one free for the green
    // box. No green milestone is saved, so the level has to supply a box although the tower is
    // solved.
    SaveMilestone(Level4::YellowBoxKey, std::vector<int>{0});
    SaveTier(Level4::GreenTower, 1, level->_greenTarnel.Get());
    SaveTier(Level4::GreenTower, 2, level->_greenTarnel.Get());
    Restart();
    EXPECT_EQ(level->_greenTarnel->GetTierProgress(1), 4);
    CrystalBox* box = level->_greenBox.Get();
    ASSERT_NE(box, nullptr);
    ExpectNearPosition(box->transform()->position(), level->_greenCrystalBoxSpawn->position());
    // Lost off the island.
    box->transform()->SetPosition({-80, -20, 80});
    // The wait would also end on an empty reference, so the replacement must be there as soon as
    // the lost box is let go; the assert after it tells the two apart.
    harness.RunUntil([&] { return level->_greenBox.Get() != box; }, 4 * 60);
    ASSERT_NE(level->_greenBox.Get(), nullptr) << "a lost green box is replaced";
    EXPECT_NE(level->_greenBox.Get(), box);

    // Onto the free (right) plane: the blue set is ready and the key turns blue.
    PutBox(level->_greenBox.Get(), level->_crystalBoxSpawnRight.Get());
    EXPECT_TRUE(Saved(Level4::GreenBoxKey));
    harness.RunSeconds(4);
    EXPECT_TRUE(level->_bluePortal->FirstPortal()->IsReady());
}

TEST_F(Level4Test, RestoresRebuildEachMilestoneWithoutItsShow) {
    Start();
    struct Case {
        const char* name;
        std::function<void()> save;
        std::function<void()> check;
    };
    // The cases share one record and build on each other: each adds its progress to what the
    // earlier ones saved, so their order matters. The lambdas capture by reference and read the
    // level anew, which lets a check see the level made by the restart just before it.
    const Case cases[] = {
        {"blue tower", [&] { SaveTier(Level4::BlueTower, 1, level->_blueTarnel.Get()); },
         [&] {
             EXPECT_TRUE(level->_redPortal->FirstPortal()->IsReady());
             EXPECT_TRUE(level->_redPortalStartTrigger->IsActive());
         }},
        {"push stones and base tower",
         [&] {
             Record()->puzzleBoxesStates = std::vector<bool>{true, false};
             SaveTier(Level4::BaseTower, 1, level->_baseTarnel.Get());
             SaveTier(Level4::BaseTower, 2, level->_baseTarnel.Get());
         },
         [&] {
             const std::vector<bool> pressed = level->_puzzleButtons->PressedStates();
             // Only as many digits as there are stones are compared, so the code must be at least
             // as long as the list of pressed states.
             EXPECT_EQ(pressed, std::vector<bool>(level->_puzzleButtons->code.begin(),
                                                  level->_puzzleButtons->code.begin() + pressed.size()));
             // Both tiers are saved as solved, and index 1 is the second of them.
             EXPECT_EQ(level->_baseTarnel->CurrentTier(), 1);
             EXPECT_TRUE(level->_bridgeGate1->IsOpened());
             EXPECT_TRUE(level->_bridgeGate3->IsOpened());
         }},
        {"lock",
         [&] {
             SaveMilestone(Level4::EndSlotsKey, std::vector<int>{4, 1, 7, 2});
         },
         [&] {
             EXPECT_EQ(level->_endPuzzleSlots->GetCode(), (std::vector<int>{4, 1, 7, 2}));
             EXPECT_TRUE(level->_endPuzzleSlots->IsCompleted());
             EXPECT_EQ(level->_endTarnel->CurrentTier(), 0);
         }},
        {"two symbols woken, not yet solved",
         [&] {
             SaveMilestone(Level4::EndSlotsKey, std::vector<int>{4, 1, 7, 2});
             SaveTier(Level4::EndTower, 1, level->_endTarnel.Get());
             // Only the first two puzzles of the second tier are saved. Each wakes the display
             // with the same index, so yellow and green answer to the player and blue does not.
             SaveTier(Level4::EndTower, 2, level->_endTarnel.Get(), 2);
         },
         [&] {
             EXPECT_EQ(level->_endTarnel->CurrentTier(), 1);
             EXPECT_TRUE(level->_symbolGreen->interactableCollider->enabled());
             EXPECT_FALSE(level->_symbolBlue->interactableCollider->enabled());
             // A woken display is not yet a solved one, so the way to the end must stay shut.
             EXPECT_FALSE(level->_symbolYellow->IsCorrect());
             EXPECT_FALSE(level->_endLevelTrigger->IsActive());
         }},
        {"symbols solved", [&] { SaveMilestone(Level4::EndSymbolsKey); },
         [&] {
             EXPECT_TRUE(level->_endLevelTrigger->IsActive());
             EXPECT_TRUE(level->_endPortal->IsActive());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.save();
        Restart();
        c.check();
    }
}

TEST_F(Level4Test, LeavingTheDisplaysSavesOnlyWhenEveryWokenOneIsRight) {
    Start();
    // The order matters: the index passed to OnEndTarnelTier2PuzzleCompleted below picks the
    // display at the same place in this list.
    const std::vector<PuzzleSymbol*> displays{level->_symbolYellow.Get(), level->_symbolGreen.Get(),
                                              level->_symbolBlue.Get(), level->_symbolRed.Get()};
    // Three woken and right; the fourth never woken, even though it may show its correct symbol.
    for (int i = 0; i < 3; ++i)
        level->OnEndTarnelTier2PuzzleCompleted(i);
    // Waking takes time during play, so the symbols are set only after it has passed.
    harness.RunSeconds(2.5);
    for (int i = 0; i < 3; ++i)
        displays[i]->SetCurrentSymbol(displays[i]->_correctSymbolID);
    // All four now show the right symbol, so the missing save below can only come from the fourth
    // not having been woken.
    displays[3]->SetCurrentSymbol(displays[3]->_correctSymbolID);
    level->OnEndSymbolsExited();
    EXPECT_FALSE(Saved(Level4::EndSymbolsKey));

    level->OnEndTarnelTier2PuzzleCompleted(3);
    harness.RunSeconds(2.5);
    // Picks a neighbouring symbol that is sure to be wrong and stays within six ids: a correct id
    // of 5 wraps round to 0.
    displays[3]->SetCurrentSymbol((displays[3]->_correctSymbolID + 1) % 6);
    level->OnEndSymbolsExited();
    EXPECT_FALSE(Saved(Level4::EndSymbolsKey)) << "one display is wrong";
    EXPECT_FALSE(level->_endLevelTrigger->IsActive());

    displays[3]->SetCurrentSymbol(displays[3]->_correctSymbolID);
    // Leaving the displays is what triggers the check, so it is called again after the last symbol
    // is corrected.
    level->OnEndSymbolsExited();
    EXPECT_TRUE(Saved(Level4::EndSymbolsKey));
    EXPECT_EQ(Record()->lastTarnelInteraction, Level4::EndCheckpoint);
    EXPECT_TRUE(level->_endLevelTrigger->IsActive());
    // The end zone opens at once, but the portal needs this time to appear. A restored level has
    // it active without the wait.
    harness.RunSeconds(5.5);
    EXPECT_TRUE(level->_endPortal->IsActive());
}

TEST_F(Level4Test, TheEndZoneLocksTheControlsAtOnceCompletesTheChapterAndHandsOffOnce) {
    Start();
    // The zone is off on a first entry, so it is switched on by hand in place of solving the whole
    // chapter.
    level->_endLevelTrigger->SetActive(true);
    // PutPlayer adds 0.92 to the height; taking it off here puts the player exactly at the zone's
    // position.
    PutPlayer(level->_endLevelTrigger->transform()->position() - engine::Vector3{0, 0.92f, 0});
    ASSERT_TRUE(level->IsTriggeredEnd());
    EXPECT_TRUE(level->EndSequence().levelFinished);
    EXPECT_TRUE(Record()->isCompleted);
    EXPECT_FALSE(player->enabled());
    // The two waits place the hand-off between 1.3 and 1.7 seconds after the zone is entered,
    // while the controls, the record and the finished flag change immediately.
    harness.RunSeconds(1.3);
    EXPECT_FALSE(level->EndSequence().handedOff);
    harness.RunSeconds(0.4);
    EXPECT_TRUE(level->EndSequence().handedOff);
}

} // namespace
