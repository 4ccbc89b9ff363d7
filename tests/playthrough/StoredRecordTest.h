#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/time/Clock.h"
#include "tests/support/StoredRecord.h"
#include "tests/support/TempRecordStore.h"

// The player's record in a temporary data folder that outlives a restart of the game: written before
// the game boots, read back as the store holds it.
class StoredRecordTest : public ::testing::Test {
protected:
    ~StoredRecordTest() override { engine::Time::SetTimeScale(1); }

    // A returning player who continues with this chapter (by its number).
    void StoreReturningPlayer(int chapter) { StoreRecord(records_.store, ReturningPlayer(chapter)); }
    // A record written whole before the game boots: a start part-way through the game.
    void StoreWholeRecord(const SaveData& data) { StoreRecord(records_.store, data); }
    SaveData StoredRecord() { return ReadStoredRecord(records_.store).value_or(SaveData{}); }
    // Writes the chapter's progress into the stored record as the player who took the steps of the keys
    // and stands at the checkpoint: each key saves its form from the table, or `unsaved` when it has none.
    void StoreLevelAt(const std::shared_ptr<LevelProgress>& progress, const std::vector<std::string>& keys,
                      const std::map<std::string, std::optional<PuzzleProgress>>& saves,
                      const std::optional<PuzzleProgress>& unsaved, int checkpoint) {
        auto& saved = progress->levelPuzzles.emplace();
        for (const std::string& key : keys)
            saved[key] = saves.count(key) ? saves.at(key) : unsaved;
        progress->triggerStates.emplace();
        progress->puzzleBoxesStates.emplace();
        progress->lastTarnelInteraction = checkpoint;
        SaveData data = StoredRecord();
        data.levelsProgress = std::vector<std::shared_ptr<LevelProgress>>{progress};
        StoreWholeRecord(data);
    }
    // The chapter's record as the store holds it.
    LevelProgress StoredLevel(const std::string& id) {
        const auto level = ReadStoredLevel(records_.store, id);
        if (!level) ADD_FAILURE() << "no stored record for " << id;
        return level.value_or(LevelProgress{});
    }
    // How many puzzles of a tier the chapter's record holds as solved, or -1 when it holds none.
    static int SolvedSlots(const LevelProgress& level, const std::string& key) {
        if (!level.tierPuzzles || !level.tierPuzzles->count(key)) return -1;
        const auto& slots = level.tierPuzzles->at(key);
        return static_cast<int>(
            std::count_if(slots.begin(), slots.end(), [](const auto& s) { return s && s->matrix; }));
    }

private:
    TempRecordStore records_;
};
