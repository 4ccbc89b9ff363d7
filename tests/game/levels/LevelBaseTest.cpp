/*
 * Checks a level's start-up, saving, restore, scoring, hints, picture quality and outro camera.
 * The LevelTest cases load a JSON scene whose FixtureLevel runs Init while it loads, so a record
 * has to be seeded before StartLevel. Record() reads the live progress and StoredRecord() what was
 * last written to the store, and several tests rest on the difference between them. The
 * HintCursorBase cases build a bare LevelBase without a scene file and call it directly, which
 * keeps start-up from touching the hint cursor they set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/QualitySettings.h"
#include "game/effects/RenderPathLinks.h"
#include "game/foundation/AchievementsManager.h"
#include "game/ui/GameGUI.h"
#include "tests/game/levels/LevelFixture.h"

// The fixture's scene JSON asks for this component by the string "FixtureLevel", so the registered
// name and that string must stay equal. The header holds the class, and the registration stands
// here once.
TARNEL_REGISTER(FixtureLevel, LevelBase) {}

namespace {

// Flattens the hints into one flag each, in list order, so a test compares the whole state and
// also catches a second hint left open. Entries are dereferenced without a check, so the list must
// hold no null.
std::vector<bool> Available(const LevelBase& level) {
    std::vector<bool> out;
    for (const auto& hint : level.hints)
        out.push_back(hint->IsAvailable());
    return out;
}

TEST_F(LevelTest, FirstEntryCreatesAFreshRecordAndSavesItBeforeAnyStep) {
    FixtureLevel* level = StartLevel();
    ASSERT_NE(level, nullptr);
    // Zero restores shows that Init took its fresh-progress branch.
    EXPECT_EQ(level->restores, 0);
    auto stored = StoredRecord();
    ASSERT_TRUE(stored.has_value()) << "Init ends with a save";
    EXPECT_TRUE(stored->initialized);
    EXPECT_TRUE(stored->isPlayed);
    ASSERT_TRUE(stored->tierPuzzles.has_value()) << "an empty map, not none: the next entry restores";
    EXPECT_TRUE(stored->tierPuzzles->empty());
    // The lengths come from two sources: two triggers and three boxes from the constants in
    // FixtureLevel, three art pieces from the "ArtPieces" field in the scene JSON. Changing either
    // means changing these lines.
    EXPECT_EQ(stored->triggerStates, std::vector<bool>(2, false));
    EXPECT_EQ(stored->puzzleBoxesStates, std::vector<bool>(3, false));
    EXPECT_EQ(stored->artPieces, std::vector<bool>(3, false));
    EXPECT_EQ(stored->lastTarnelInteraction, -1);
    EXPECT_EQ(Position().x, 0) << "no checkpoint: the player stays where the scene put them";
}

TEST_F(LevelTest, EntryWithSavedProgressRestoresAndPlacesThePlayerAtTheCheckpoint) {
    auto record = Record();
    record->initialized = true;
    // An engaged but empty map beside the initialized flag is enough to send Init down its restore
    // branch; no solved puzzle is needed.
    record->tierPuzzles.emplace();
    record->puzzleBoxesStates = std::vector<bool>{true, true}; // shorter than the chapter's three
    record->artPieces = std::vector<bool>{false, true, false};
    // Index 1 is the second checkpoint, cp1, at x -6 and z 3, turned 90 degrees about y. The three
    // position checks below expect those numbers.
    record->lastTarnelInteraction = 1;
    record->perfectPuzzles = {"p1t1i0"};
    FixtureLevel* level = StartLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->restores, 1);
    EXPECT_NEAR(Position().x, -6, 0.05f);
    EXPECT_NEAR(Position().z, 3, 0.05f);
    EXPECT_NEAR(player->transform()->eulerAngles().y, 90, 0.5f);
    // The saved boxes {true, true} are padded to {true, true, false}, and the replay marks hints 0
    // and 1 completed. Hint 2 is then the first open one, and hint 3 stays shut although it is
    // open too.
    EXPECT_EQ(Available(*level), (std::vector<bool>{false, false, true, false}))
        << "the first hint not completed by the replay";
    auto stored = StoredRecord();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->puzzleBoxesStates, (std::vector<bool>{true, true, false})) << "padded, flags kept";
    EXPECT_EQ(stored->artPieces, (std::vector<bool>{false, true, false})) << "a full list stays as it is";
    EXPECT_EQ(stored->perfectPuzzles, std::vector<std::string>{"p1t1i0"});
}

TEST_F(LevelTest, ASavedCheckpointOutsideTheListLeavesThePlayerWhereTheSceneStartsThem) {
    // With two checkpoints the valid indexes are 0 and 1. So 2 is one past the end, -1 is what a
    // fresh record holds, and -7 shows that negatives other than -1 are also turned away.
    for (int index : {2, -1, -7}) {
        SCOPED_TRACE(index);
        auto record = Record();
        record->initialized = true;
        record->tierPuzzles.emplace();
        record->lastTarnelInteraction = index;
        ASSERT_NE(StartLevel(), nullptr);
        EXPECT_NEAR(Position().x, 0, 0.05f);
        EXPECT_NEAR(Position().z, 0, 0.05f);
        // The old scene has to go before the next round loads its own, or two levels would be
        // alive at once. The unload is asynchronous, hence the frames after it.
        harness.scenes().UnloadSceneAsync(level);
        harness.RunFrames(3);
    }
}

TEST_F(LevelTest, MistakesAreCountedInTheRecordAndReachStorageWithTheNextSave) {
    FixtureLevel* level = StartLevel();
    ASSERT_NE(level, nullptr);
    LevelBase::Instance()->IncreaseMistakes();
    LevelBase::Instance()->IncreaseMistakes();
    EXPECT_EQ(Record()->mistakes, 2);
    // The stored zero dates from the save at the end of Init, so the two increments so far live in
    // the shared record alone.
    EXPECT_EQ(StoredRecord()->mistakes, 0) << "counting does not save";
    settings->SaveAll();
    EXPECT_EQ(StoredRecord()->mistakes, 2);
}

// A level with n plain hints, none available, in an engine of its own; nothing runs.
class HintCursorBase : public ::testing::Test {
protected:
    HintCursorBase() {
        scene = engine.CreateScene("Test");
        engine.ActivateScene(scene);
    }
    // Hints are appended in creation order, so the index given to SetHintCompleted equals the
    // number in the hint's name. No frames run, so the cursor keeps its initial value until a test
    // writes it.
    LevelBase* Level(int n) {
        auto* level = engine::GameObject::Create("Level", scene)->AddComponent<LevelBase>();
        for (int i = 0; i < n; ++i)
            level->hints.emplace_back(
                engine::GameObject::Create("Hint" + std::to_string(i), scene)->AddComponent<HintBase>());
        return level;
    }
    engine::Engine engine;
    engine::Scene* scene = nullptr;
};

TEST_F(LevelTest, QualitySetsUpTheChapterBloomForTheLevelAndTheLayer) {
    struct Case {
        bool layer;
        int quality;
        int samples;
        float factor;
        bool shafts;
    };
    FixtureLevel* level = StartLevel();
    ASSERT_NE(level, nullptr);
    auto* bloom = Make("Bloom")->AddComponent<BloomCrepuscularMSAA>();
    auto* layer = Make("Layer")->AddComponent<engine::Behaviour>();
    level->_bloomCrepuscularMSAA = bloom;
    // The player's camera carries the shafts' material and the chapter points it at its sun.
    bloom->_crepuscularMaterial = std::make_shared<engine::Material>("LightShaft");
    bloom->_crepuscularLight = Make("Sun")->transform();
    // Without a layer the quality level decides: level 0 gives 2 samples at factor 0.5, level 1
    // gives 4 at 0.85, and level 2 adds the shafts. With a layer, levels 0 and 2 both give 2
    // samples at 0.85, so the setting makes no difference there.
    for (const Case& c :
         {Case{false, 0, 2, 0.5f, false}, Case{false, 1, 4, 0.85f, false}, Case{false, 2, 4, 0.85f, true},
          Case{true, 0, 2, 0.85f, true}, Case{true, 2, 2, 0.85f, true}}) {
        SCOPED_TRACE(std::string(c.layer ? "layer" : "no layer") + " q" + std::to_string(c.quality));
        engine::QualitySettings::SetQualityLevel(c.quality);
        level->_postProcessEffects = c.layer ? layer : nullptr;
        // Each round starts from values opposite to the expected ones, such as bloom off and 8
        // samples, so a pass means the call wrote them and not that the round before left them.
        // The shafts start on: the two lower levels must switch them off, while the layer cases
        // must leave them alone.
        layer->SetEnabled(true);
        bloom->SetEnabled(false);
        bloom->SetBloom(false);
        bloom->SetMSAA(false, 8);
        bloom->SetCrepuscular(true);
        // The render path's call after a load or a settings change.
        RenderPathLinks::levelUpdateQuality();
        EXPECT_TRUE(bloom->enabled());
        EXPECT_TRUE(bloom->Bloom());
        EXPECT_TRUE(bloom->_MSAA);
        EXPECT_EQ(bloom->_MSAAValue, c.samples);
        EXPECT_FLOAT_EQ(bloom->RenderTextureResolutoinFactor, c.factor);
        EXPECT_EQ(bloom->_Crepuscular, c.shafts)
            << "shafts at the top level only; the layer's chapters leave them as they are";
        // A layer assigned to the level is switched off in favour of the bloom component. In the
        // cases without one the level holds a null pointer, so this layer stays enabled.
        EXPECT_EQ(layer->enabled(), !c.layer);
    }
}

TEST_F(LevelTest, OutroPanTakesTheCameraToTheTargetInHalfASecondAndKeepsTheControls) {
    // The extra field is pasted behind the last field of the level component, so the text has to
    // begin with a comma. The target is the second checkpoint, which differs from the camera's
    // start in both place and direction.
    FixtureLevel* level = StartLevel(R"(, "cameraOutroTarget": {"ref": "cp1/Transform"})");
    ASSERT_NE(level, nullptr);
    engine::Transform* camera = player->M_Camera()->transform();
    engine::Transform* target = level->cameraOutroTarget.Get();
    const engine::Vector3 start = camera->position();
    level->PanCameraOutro();
    EXPECT_FALSE(player->enabled()) << "controls off at once";
    harness.RunSeconds(0.25);
    // The share of the way covered, measured from the position taken before the pan. Halfway
    // through the half second it need only lie between 0.2 and 0.8, which leaves room for easing
    // and for whole frames.
    const float covered = glm::length(camera->position() - start) / glm::length(target->position() - start);
    EXPECT_GT(covered, 0.2f);
    EXPECT_LT(covered, 0.8f);
    harness.RunSeconds(0.3);
    EXPECT_NEAR(glm::length(camera->position() - target->position()), 0, 1e-3f);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1
    // when the camera is aligned.
    EXPECT_NEAR(std::abs(glm::dot(camera->rotation(), target->rotation())), 1, 1e-4f);
    harness.RunSeconds(0.5);
    EXPECT_FALSE(player->enabled()) << "the chapter ends without giving the controls back";
    EXPECT_NEAR(glm::length(camera->position() - target->position()), 0, 1e-3f);
}

// One call of SetHintCompleted with the state before and after it. The index may lie outside the
// list, and the cursor is set apart from it because the two need not agree.
struct HintStep {
    std::vector<bool> completedBefore;
    int cursorBefore;
    int index;
    int cursorAfter;
    std::vector<bool> availableAfter;
};

// The parameter is added in a subclass, so the test of an empty hint list can use the base without
// being run once per case.
class HintCursor : public HintCursorBase, public ::testing::WithParamInterface<HintStep> {};

TEST_P(HintCursor, MovesFromItsOwnPositionAndOpensTheHintThere) {
    const HintStep& c = GetParam();
    LevelBase* level = Level(static_cast<int>(c.completedBefore.size()));
    for (size_t i = 0; i < c.completedBefore.size(); ++i)
        level->hints[i]->IsCompleted = c.completedBefore[i];
    level->_currentHintIndex = c.cursorBefore;
    level->SetHintCompleted(c.index);
    EXPECT_EQ(level->_currentHintIndex, c.cursorAfter);
    EXPECT_EQ(Available(*level), c.availableAfter);
    // The same clamp the level is expected to apply: with four hints, 9 becomes 3 and -3 becomes
    // 0. It needs at least one hint, since std::clamp requires its upper bound not to lie below
    // its lower one.
    const int done = std::clamp(c.index, 0, static_cast<int>(level->hints.size()) - 1);
    EXPECT_TRUE(level->hints[static_cast<size_t>(done)]->IsCompleted);
}

// In the third case hints 0 and 2 are done, the cursor is at 0 and index 1 completes. The search
// goes on from the cursor, passes 1 and 2, and stops at 3, which opens. In the sixth case index 9
// completes hint 3; the cursor still moves to 1, yet hint 1 stays shut.
INSTANTIATE_TEST_SUITE_P(
    Cases, HintCursor,
    ::testing::Values(
        // in order: the next one opens
        HintStep{{false, false, false, false}, 0, 0, 1, {false, true, false, false}},
        // out of order: the first open hint after the cursor, which lies before the index
        HintStep{{false, false, false, false}, 0, 2, 1, {false, true, false, false}},
        // completed hints after the cursor are skipped
        HintStep{{true, false, true, false}, 0, 1, 3, {false, false, false, true}},
        // the last hint: cursor one on, never past the end, nothing opens
        HintStep{{true, true, true, false}, 3, 3, 3, {false, false, false, false}},
        HintStep{{true, true, false, false}, 2, 3, 3, {false, false, false, false}},
        // an index beyond the list completes the last hint and opens nothing
        HintStep{{false, false, false, false}, 0, 9, 1, {false, false, false, false}},
        // a negative index completes the first and opens at the cursor
        HintStep{{false, false, false, false}, 0, -3, 1, {false, true, false, false}}));

// With no hints there is nothing to clamp an index to, so the call must return before it touches
// the list or the cursor.
TEST_F(HintCursorBase, AChapterWithoutHintsIgnoresCompletions) {
    LevelBase* level = Level(0);
    level->SetHintCompleted(0);
    level->SetHintCompleted(3);
    EXPECT_EQ(level->_currentHintIndex, 0);
}

TEST_F(LevelTest, AchievementsFollowTheScoreOverTheChapterListTotal) {
    struct Case {
        int perfect, total;
        bool expert, genius;
    };
    auto* gui = Make("GameGUI")->AddComponent<GameGUI>();
    FixtureLevel* level = StartLevel(R"(, "_levelCompletedAchievement": 1, "_levelExpertAchievement": 9,
        "_levelGeniusAchievement": 16)");
    ASSERT_NE(level, nullptr);
    // Against a total of 12, 9 perfect puzzles score exactly 75 and earn expert, 8 score about
    // 66.7 and do not, and 12 score 100 and earn genius as well. A total of zero gives score 0 but
    // still unlocks the completion achievement.
    for (const Case& c : {Case{9, 12, true, false}, Case{12, 12, true, true}, Case{8, 12, false, false},
                          Case{1, 0, false, false}}) {
        SCOPED_TRACE(std::to_string(c.perfect) + "/" + std::to_string(c.total));
        // The level must find its total by ID and not by position. Taking the first entry's 5
        // would turn 9 perfect puzzles into a full score and unlock genius in the first case.
        gui->levelsData = {LevelViewData{"Other", "level_2", 5, 0, {}},
                           LevelViewData{"One", "level_1", c.total, 0, {}}};
        // The rounds reuse the same puzzle names in one record. Without the clear, the round with
        // 8 would still hold the 12 of the round before.
        Record()->perfectPuzzles.clear();
        for (int i = 0; i < c.perfect; ++i)
            settings->SaveLevelPuzzle("level_1", "puzzle_" + std::to_string(i), std::nullopt, true);
        auto* achievements = Make("Achievements")->AddComponent<AchievementsManager>();
        level->CheckAchievements();
        EXPECT_TRUE(achievements->IsUnlocked(Achievement::ACH_LEVEL_1_COMPLETED));
        EXPECT_EQ(achievements->IsUnlocked(Achievement::ACH_LEVEL_1_EXPERT), c.expert);
        EXPECT_EQ(achievements->IsUnlocked(Achievement::ACH_LEVEL_1_GENIUS), c.genius);
        // A new manager per round keeps earlier unlocks from counting. It is destroyed at once,
        // not at the end of a frame, because no frame runs before the next one is made.
        engine::Object::DestroyImmediate(achievements->gameObject());
    }
}

TEST(LevelScore, PerfectPuzzlesOverTheChapterTotal) {
    struct Case {
        int perfect, total;
        float score;
    };
    // 15 of 12 would be 125 and is capped at 100, and 1 of 3 fails under integer division. A total
    // of zero or less gives 0 instead of a division by zero or a negative score.
    for (const Case& c : {Case{9, 12, 75}, Case{12, 12, 100}, Case{0, 12, 0}, Case{15, 12, 100},
                          Case{1, 3, 100.0f / 3}, Case{1, 0, 0}, Case{0, 0, 0}, Case{4, -1, 0}}) {
        SCOPED_TRACE(std::to_string(c.perfect) + "/" + std::to_string(c.total));
        EXPECT_FLOAT_EQ(LevelBase::LevelScore(c.perfect, c.total), c.score);
    }
}

} // namespace
