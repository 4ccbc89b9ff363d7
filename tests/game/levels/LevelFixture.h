/*
 * Supplies a small level script, the scene text around it and the test base that loads both.
 * StartLevel joins the floor and the level objects, and loading them runs Start and then Init,
 * which restores or begins the progress and saves it.
 */
#pragma once
#include <optional>
#include <string>

#include "game/levels/LevelBase.h"
#include "game/world/HintBase.h"
#include "tests/game/input/PlayerFixture.h"
#include "tests/support/StoredRecord.h"

// A chapter script as the chapters write theirs: base start-up, Init with restore or first run, a save.
class FixtureLevel : public LevelBase {
    TARNEL_OBJECT(FixtureLevel)
public:
    static constexpr int TriggerCount = 2;
    static constexpr int BoxCount = 3;
    int restores = 0;

    void Start() override {
        LevelBase::Start();
        Init();
    }
    // The order matters. Padding comes before the loop, which dereferences puzzleBoxesStates
    // without a check, and the completed flags come before the search for the first open hint,
    // which would otherwise open one already done.
    void Init() override {
        LevelBase::Init();
        if (HasProgressToRestore()) {
            ++restores;
            PadFlagLists(TriggerCount, BoxCount);
            auto progress = Progress();
            // Both bounds are needed, as the lists differ in length: four hints but three boxes,
            // so the replay leaves the last hint open.
            for (size_t i = 0; i < hints.size() && i < progress->puzzleBoxesStates->size(); ++i)
                if ((*progress->puzzleBoxesStates)[i] && hints[i]) hints[i]->IsCompleted = true;
            MakeFirstOpenHintAvailable();
            PlaceAtSavedCheckpoint();
        } else {
            StartFreshProgress(TriggerCount, BoxCount);
        }
        SaveProgress();
    }
};

// Four hints, two checkpoints and the level script on top of the host scene with the player.
inline std::string FixtureLevelObjects(const std::string& levelFields = "") {
    std::string objects;
    for (int i = 0; i < 4; ++i)
        objects += R"({"id": "h)" + std::to_string(i) + R"(", "name": "Hint)" + std::to_string(i) +
                   R"(", "components": [{"type": "HintBase", "_hintID": "hint_)" + std::to_string(i) +
                   R"(", "IsActiveWhenAvailable": true}]},)";
    objects += R"({"id": "cp0", "name": "Checkpoint0", "transform": {"position": [5, 0.92, 5]}},
        {"id": "cp1", "name": "Checkpoint1", "transform": {"position": [-6, 0.92, 3], "rotation": [0, 90, 0]}},
        {"id": "level", "name": "Level", "components": [{"type": "FixtureLevel", "LEVEL_ID": "level_1",
          "ArtPieces": 3,
          "hints": [{"ref": "h0/HintBase"}, {"ref": "h1/HintBase"}, {"ref": "h2/HintBase"}, {"ref": "h3/HintBase"}],
          "playerCheckpoints": [{"ref": "cp0/Transform"}, {"ref": "cp1/Transform"}])" +
               levelFields + "}]}";
    return objects;
}

class LevelTest : public PlayerTest {
protected:
    // Settings are made before any scene loads, so a test can seed Record() ahead of StartLevel.
    LevelTest() { settings = MakeSettings(); }

    // Gives null when the current level is missing or of another type, so callers assert on the
    // result before using it.
    FixtureLevel* StartLevel(const std::string& levelFields = "") {
        LoadLevel(std::string(kFlatFloor) + "," + FixtureLevelObjects(levelFields));
        return dynamic_cast<FixtureLevel*>(LevelBase::Instance());
    }
    // The chapter's record as it stands in the store, or none when it was never saved there.
    std::optional<LevelProgress> StoredRecord(const std::string& levelID = "level_1") {
        return ReadStoredLevel(records.store, levelID);
    }
    // The shared live record: writing through the pointer changes what the level and the next save
    // see.
    std::shared_ptr<LevelProgress> Record() { return settings->GetLevelProgress("level_1"); }

    GameSettings* settings = nullptr;
};
