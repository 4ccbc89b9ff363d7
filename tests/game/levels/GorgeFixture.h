#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/JsonFile.h"
#include "engine/render/NullDevice.h"
#include "game/foundation/GameSettings.h"
#include "game/levels/Level3.h"
#include "game/puzzles/PuzzleLines.h"
#include "tests/game/input/PlayerFixture.h"
#include "tests/game/levels/PuzzleBot.h"

// The gorge's own scene on top of a host with the player, the settings and the input manager, and a
// bot that plays its puzzles. Records are seeded from the scene's own puzzles, as a play would save.
class GorgeTest : public PlayerTest {
protected:
    GorgeTest() { settings = MakeSettings(); }

    Level3* Start() {
        LoadLevel(SceneObjects(), {0, 0.92f, 2});
        gorge = dynamic_cast<Level3*>(LevelBase::Instance());
        EXPECT_NE(gorge, nullptr);
        return gorge;
    }
    // Leaves the chapter and enters it again from the record.
    Level3* Restart() {
        harness.scenes().UnloadSceneAsync(level);
        harness.RunFrames(3);
        return Start();
    }
    std::shared_ptr<LevelProgress> Record() { return settings->GetLevelProgress("level4"); }

    // Milestones a play reaches, in chapter order; seeding one seeds all before it.
    enum class Reached { GateTowerDone, StonesLifted, Gate3Open, AbyssIntro };

    // Writes the record of a play up to the milestone, as the steps save it, and enters again.
    Level3* SeedAndRestart(Reached upTo, int checkpoint) {
        auto r = Record();
        *r = LevelProgress(r->name, true);
        r->tierPuzzles.emplace();
        r->levelPuzzles.emplace();
        r->triggerStates = std::vector<bool>{true, false};
        r->puzzleBoxesStates = std::vector<bool>{upTo >= Reached::StonesLifted, false};
        for (const char* id : {"cave", "gate_1"})
            Milestone(id, {});
        Milestone("gate_2", SolvedForm(gorge->animatedGatePuzzle2.Get()));
        SeedTier(gorge->gateTarnel1.Get(), 1, 1);
        SeedTier(gorge->gateTarnel1.Get(), 1, 2);
        if (upTo >= Reached::Gate3Open) {
            Milestone("puzzle1_gate3", gorge->puzzleSlotsGate3->GetCode());
            Milestone("puzzle2_gate3", {});
            Milestone("puzzle3_gate3", {});
        }
        if (upTo >= Reached::AbyssIntro) {
            SeedTier(gorge->bridgeTarnel1.Get(), 2, 1);
            Milestone("sequence_bridge", {});
            Milestone("abyss_intro", {});
        }
        r->lastTarnelInteraction = checkpoint;
        return Restart();
    }

    static std::vector<int> SolvedForm(PuzzleBase* puzzle) {
        if (auto* lines = dynamic_cast<PuzzleLines*>(puzzle)) return lines->gridMatrixCompleted;
        return {};
    }
    void Milestone(const std::string& id, std::vector<int> form) {
        (*Record()->levelPuzzles)[id] = PuzzleProgress{std::move(form)};
    }
    void SeedTier(Tarnel* tower, int towerNumber, int tier) {
        LevelProgress::TierSlots slots(LevelProgress::TierSize);
        std::vector<PuzzleBase*> puzzles = tower->GetTier(tier);
        for (size_t i = 0; i < puzzles.size(); ++i)
            slots[i] = PuzzleProgress{SolvedForm(puzzles[i])};
        (*Record()->tierPuzzles)[GameSettings::TierKey(towerNumber, tier)] = slots;
    }

    std::vector<bool> Available() const {
        std::vector<bool> out;
        for (const auto& hint : gorge->hints)
            out.push_back(hint->IsAvailable());
        return out;
    }
    std::vector<bool> Completed() const {
        std::vector<bool> out;
        for (const auto& hint : gorge->hints)
            out.push_back(hint->IsCompleted);
        return out;
    }

    // The chapter scene's objects without its own player; the fixture brings one.
    static std::string SceneObjects() {
        engine::Json doc;
        std::string error;
        EXPECT_TRUE(engine::ReadJsonFile(engine::Assets::Root() + "/scenes/Chapter4.json", doc, error))
            << error;
        std::string objects;
        for (const auto& o : doc["objects"]) {
            if (o.value("id", "") == "player") continue;
            if (!objects.empty()) objects += ",";
            objects += o.dump();
        }
        return objects;
    }

    // Materials find their shaders on it.
    engine::NullDevice device;
    GameSettings* settings = nullptr;
    Level3* gorge = nullptr;
    PuzzleBot bot{harness, [this] { return player; }};
};
