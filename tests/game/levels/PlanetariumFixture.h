/*
 * Lets a test enter the planetarium at a chosen point of its story. The usual order is Start, then
 * Fresh, then Milestone and SeedTower, then Restart: the first load supplies the puzzles whose
 * solved forms are copied into the record, and the second restores from it.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/JsonFile.h"
#include "engine/render/NullDevice.h"
#include "game/foundation/GameSettings.h"
#include "game/levels/Level6.h"
#include "game/puzzles/PuzzleLines.h"
#include "tests/game/input/PlayerFixture.h"
#include "tests/game/levels/PuzzleBot.h"

// The planetarium's own scene on top of a host with the player, the settings and the input manager,
// and a bot that plays its puzzles. Records are seeded as the steps save them.
class PlanetariumTest : public PlayerTest {
protected:
    PlanetariumTest() { settings = MakeSettings(); }

    Level6* Start() {
        LoadLevel(SceneObjects(), {0, 0.92f, -10});
        level6 = dynamic_cast<Level6*>(LevelBase::Instance());
        EXPECT_NE(level6, nullptr);
        return level6;
    }
    // The level and its objects are replaced here, so pointers taken from level6 before the call
    // must be fetched again.
    Level6* Restart() {
        harness.scenes().UnloadSceneAsync(level);
        harness.RunFrames(3);
        return Start();
    }
    std::shared_ptr<LevelProgress> Record() { return settings->GetLevelProgress("level_planetarium"); }

    // A record that has entered the chapter once (initialized, empty maps), at the checkpoint.
    void Fresh(int checkpoint) {
        auto r = Record();
        *r = LevelProgress(r->name, true);
        r->tierPuzzles.emplace();
        r->levelPuzzles.emplace();
        r->triggerStates = std::vector<bool>{};
        r->puzzleBoxesStates = std::vector<bool>{};
        r->lastTarnelInteraction = checkpoint;
    }
    void Milestone(const std::string& id, std::vector<int> form = {}) {
        (*Record()->levelPuzzles)[id] = PuzzleProgress{std::move(form)};
    }
    // The first count puzzles of a tower's tier as solved.
    void SeedTower(Tarnel* tower, int towerNumber, int count) {
        LevelProgress::TierSlots slots(LevelProgress::TierSize);
        std::vector<PuzzleBase*> puzzles = tower->GetTier(1);
        for (int i = 0; i < count && i < static_cast<int>(puzzles.size()); ++i)
            if (auto* lines = dynamic_cast<PuzzleLines*>(puzzles[static_cast<size_t>(i)]))
                slots[static_cast<size_t>(i)] = PuzzleProgress{lines->gridMatrixCompleted};
        (*Record()->tierPuzzles)[GameSettings::TierKey(towerNumber, 1)] = slots;
    }
    bool HasMilestone(const std::string& id) {
        auto r = Record();
        return r->levelPuzzles && r->levelPuzzles->count(id);
    }
    // Empty both for a missing milestone and for one saved without a form; HasMilestone tells the
    // two apart.
    std::vector<int> MilestoneForm(const std::string& id) {
        auto r = Record();
        if (!HasMilestone(id)) return {};
        const auto& p = (*r->levelPuzzles)[id];
        return p && p->matrix ? *p->matrix : std::vector<int>{};
    }
    static std::vector<int> SolvedForm(PuzzleBase* puzzle) {
        if (auto* lines = dynamic_cast<PuzzleLines*>(puzzle)) return lines->gridMatrixCompleted;
        return {};
    }
    void SolveTower(Tarnel* tower) {
        for (PuzzleBase* puzzle : tower->GetTier(1))
            bot.Solve(puzzle);
    }

    // Yields the scene's objects joined by commas without outer brackets, the shape LoadLevel
    // takes. The scene's own player is left out because the host already brings one, and a second
    // would compete with it.
    static std::string SceneObjects() {
        engine::Json doc;
        std::string error;
        EXPECT_TRUE(engine::ReadJsonFile(engine::Assets::Root() + "/scenes/Chapter7.json", doc, error))
            << error;
        std::string objects;
        for (const auto& o : doc["objects"]) {
            if (o.value("id", "") == "player") continue;
            if (!objects.empty()) objects += ",";
            objects += o.dump();
        }
        return objects;
    }

    engine::NullDevice device;
    GameSettings* settings = nullptr;
    Level6* level6 = nullptr;
    // The lambda reads the player member at each use, so the bot follows the current player after
    // a reload instead of keeping an old pointer.
    PuzzleBot bot{harness, [this] { return player; }};
};
