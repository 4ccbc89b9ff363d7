/*
 * Runs the Level2 script on the real Chapter3 scene and checks what it does to the objects and to
 * the saved record. Load seeds the random source, loads the scene and fetches the level, and
 * calling it again leaves the current chapter and enters it anew on the same settings. Tests
 * therefore prepare a resume by editing the record between two loads. Events are invoked directly
 * or caused by moving objects, and simulated time is then run forward until the delayed effects
 * are due.
 */
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/render/NullDevice.h"
#include "game/foundation/MonoFunctions.h"
#include "game/levels/Level2.h"
#include "game/puzzles/PuzzleSequence.h"
#include "game/world/CrystalBox.h"
#include "game/world/Gate.h"
#include "game/world/RotatingTarnel.h"
#include "game/world/WoodGate.h"
#include "tests/game/levels/LevelFixture.h"

namespace {

// The chapter's scene over a small host: settings, input and the player controller.
class Level2Test : public LevelTest {
protected:
    // Pointers taken from an earlier load, the returned level among them, must not be used after
    // this runs again, since the old scene is unloaded first. The two frames after the unload let
    // it finish before the next scene arrives.
    Level2* Load(uint32_t seed) {
        if (chapter) {
            harness.scenes().UnloadSceneAsync(chapter);
            harness.RunFrames(2);
        }
        // Made once per test, so the settings and their records carry over from one load to the
        // next.
        if (!manager) {
            StartManager(false);
            // Delayed one-shots (the crystal's removal) run on the lasting host object.
            Make("MonoFunctions")->AddComponent<MonoFunctions>();
        }
        // Seeded right before the load, because the level draws its layout while it starts; random
        // calls in between would change which layout a seed gives.
        engine::Random::InitState(seed);
        chapter = harness.LoadSceneJson(SceneText(), "Chapter3");
        EXPECT_NE(chapter, nullptr);
        EXPECT_TRUE(harness.ContentErrors().empty()) << harness.ContentErrors().front();
        players->Init();
        player = players->controller.Get();
        harness.RunFrames(2);
        level = dynamic_cast<Level2*>(LevelBase::Instance());
        EXPECT_NE(level, nullptr);
        return level;
    }
    static std::string SceneText() {
        std::ifstream in(engine::Assets::Root() + "/scenes/Chapter3.json");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::shared_ptr<LevelProgress> Chapter() { return settings->GetLevelProgress("level_maze"); }
    PuzzleSequence* Second(int i) const {
        return i == 0   ? level->secondPuzzleSequence1.Get()
               : i == 1 ? level->secondPuzzleSequence2.Get()
                        : level->secondPuzzleSequence3.Get();
    }

    engine::NullDevice device;
    // Null means no chapter is loaded. A test that unloads the scene itself must clear this, or
    // the next Load would unload it a second time.
    engine::Scene* chapter = nullptr;
    Level2* level = nullptr;
};

TEST_F(Level2Test, EachDrawPutsTheHandlerOnTheStationHoldingIdThreeAndTheMarksWithTheirStations) {
    std::set<std::vector<int>> layouts;
    // Tries up to 39 seeds and stops once four different id lists were seen, so the test does not
    // depend on which seed gives which draw.
    for (uint32_t seed = 1; seed < 40 && layouts.size() < 4; ++seed) {
        SCOPED_TRACE(seed);
        Load(seed);
        std::vector<int> ids;
        for (int i = 0; i < 3; ++i) {
            ids.push_back(Second(i)->buttonIDs.at(0));
            EXPECT_EQ(Second(i)->buttons.at(0).Id(), ids.back()) << "the stone carries the changed id";
        }
        const int real = level->RealSecondSequence();
        EXPECT_EQ(ids[static_cast<size_t>(real)], 3);
        for (int mark = 0; mark < 3; ++mark) {
            engine::Transform* t = level->_boxHints2[static_cast<size_t>(mark)]->transform();
            // Finds the station whose first id is mark + 1. With ids 1, 3, 2, mark 1 looks for id
            // 2 and must hang at station 2.
            const int station = static_cast<int>(std::find(ids.begin(), ids.end(), mark + 1) - ids.begin());
            EXPECT_EQ(t->parent(), level->_secondBoxPuzzleHintPositions[static_cast<size_t>(station)].Get())
                << "mark " << mark;
            EXPECT_FLOAT_EQ(glm::length(t->localPosition()), 0);
        }
        // Only the real station's completion counts for the chapter.
        for (int i = 0; i < 3; ++i)
            if (i != real) Second(i)->afterCompletionAction.Invoke();
        // The two other stations are completed first, because the flag stays set once the real one
        // has reported and a wrong report could then no longer be noticed.
        EXPECT_FALSE((*Chapter()->puzzleBoxesStates)[1]);
        Second(real)->afterCompletionAction.Invoke();
        EXPECT_TRUE((*Chapter()->puzzleBoxesStates)[1]);
        EXPECT_EQ(Chapter()->lastTarnelInteraction, 2);
        layouts.insert(ids);
        // The record outlives the scene, so without this reset the box flag would still be true
        // for the next seed and the check before the real completion would fail.
        settings->SoftResetLevel("level_maze");
    }
    EXPECT_EQ(layouts.size(), 4u) << "every draw came up";
}

TEST_F(Level2Test, ShowingAHintSwitchesItsMarksOnAfterAMomentOncePerVisit) {
    Load(5);
    level->hints[4]->OnShow.Invoke();
    // The two waits place the delay between 0.7 and 0.9 seconds after the hint is shown.
    harness.RunSeconds(0.7);
    for (const auto& mark : level->_boxHints2)
        EXPECT_FALSE(mark->activeSelf());
    harness.RunSeconds(0.2);
    for (const auto& mark : level->_boxHints2)
        EXPECT_TRUE(mark->activeSelf()) << "all three marks, for any of the three hints";
    EXPECT_FALSE(level->_boxHints1->activeSelf());
    // Switched off by hand so that a second reveal would be visible; hint 3 belongs to the same
    // three marks as hint 4.
    for (const auto& mark : level->_boxHints2)
        mark->SetActive(false);
    level->hints[3]->OnShow.Invoke();
    harness.RunSeconds(1);
    EXPECT_FALSE(level->_boxHints2[0]->activeSelf()) << "once per visit";
    level->hints[0]->OnShow.Invoke();
    harness.RunSeconds(1);
    EXPECT_TRUE(level->_boxHints1->activeSelf());
}

TEST_F(Level2Test, AFirstVisitSavesFreshListsAndHidesTheCodeTower) {
    Load(5);
    auto record = StoredRecord("level_maze");
    ASSERT_TRUE(record.has_value()) << "Init saves";
    EXPECT_TRUE(record->initialized);
    EXPECT_EQ(*record->triggerStates, std::vector<bool>{false});
    EXPECT_EQ(*record->puzzleBoxesStates, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(record->lastTarnelInteraction, -1);
    for (const auto& hint : level->hints)
        EXPECT_FALSE(hint->IsAvailable());
    EXPECT_FALSE(level->codeTarnel->isActive);
}

TEST_F(Level2Test, ResumingBehindTheGatesWithTheWheelsSolvedTurnsTheCodeTowerAndLeavesItStill) {
    Load(5);
    auto p = Chapter();
    p->triggerStates = std::vector<bool>{true};
    p->puzzleBoxesStates = std::vector<bool>{true, true, true};
    p->lastTarnelInteraction = 2;
    settings->SaveAll();
    // Loaded with another seed: the resumed state has to come from the record, whatever layout is
    // drawn this time.
    Load(6);
    EXPECT_FALSE(level->codeTarnel->isActive) << "solved wheels: the tower no longer follows";
    const engine::Vector3 euler = engine::EulerAngles(level->codeTarnel->_myPivot->localRotation());
    EXPECT_NEAR(euler.y, 180, 0.5f);
    // Checkpoint 2 matches the lastTarnelInteraction of 2 stored above.
    EXPECT_NEAR(Position().z, level->playerCheckpoints[2]->position().z, 0.1f);
    EXPECT_TRUE(level->_whiteGate->IsOpened());
    for (int i = 3; i < 6; ++i)
        EXPECT_TRUE(level->hints[static_cast<size_t>(i)]->IsCompleted);
    EXPECT_TRUE(level->hints[1]->IsAvailable()) << "the first hint not completed";
}

} // namespace

namespace {

// Drops the box into the scene's water, which shatters it.
void Drown(CrystalBox* box) {
    engine::GameObject* water = engine::GameObject::Find("Water");
    // A failed assert leaves only this helper, so the calling test would still run on.
    ASSERT_NE(water, nullptr);
    box->transform()->SetPosition(water->transform()->position() + engine::Vector3(0, 0.5f, 0));
}

TEST_F(Level2Test, AShatteredCrystalComesBackAtTheSpawnPointEachTime) {
    Load(5);
    level->SpawnCrystal();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The reference turns empty when the box is destroyed, so its removal can be tested
        // further down without touching a dangling pointer.
        engine::Ref<CrystalBox> box(level->SpawnedCrystal());
        ASSERT_TRUE(box);
        harness.RunSeconds(1);
        Drown(box.Get());
        harness.RunSeconds(0.5);
        // The box is marked destroyed while its object still exists; the object goes, and the
        // replacement comes, within the next three seconds.
        EXPECT_TRUE(box->IsDestroyed());
        harness.RunSeconds(3);
        EXPECT_FALSE(box) << "the shattered box is gone";
        CrystalBox* next = level->SpawnedCrystal();
        ASSERT_NE(next, nullptr) << "a new one came";
        EXPECT_LT(glm::length(next->transform()->position() - level->crystalBoxSpawn->position()), 1.5f);
    }
}

TEST_F(Level2Test, AChapterLeftWhileItsCrystalShattersSpawnsNothingAfterwards) {
    Load(5);
    level->SpawnCrystal();
    harness.RunSeconds(1);
    Drown(level->SpawnedCrystal());
    harness.RunSeconds(0.5);
    harness.scenes().UnloadSceneAsync(chapter);
    chapter = nullptr;
    // Longer than the three seconds in which the test above sees a replacement appear, so a
    // respawn still pending after the unload would show up here.
    harness.RunSeconds(4);
    EXPECT_EQ(harness.engine().FindObjectOfType<CrystalBox>(true), nullptr) << "no box in what is left";
}

} // namespace
