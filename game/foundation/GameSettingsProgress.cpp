/*
 * Finds or creates a chapter's record inside saveData, changes it in place and, for most
 * operations, writes the whole record at once through SaveAll. GetLevelProgress is the common
 * entry, so saving to an unknown chapter name creates its record. SoftResetLevel, ResetProgress
 * and the volume handlers change memory only and leave the saving to their caller.
 */
#include <algorithm>

#include "engine/core/Log.h"
#include "game/foundation/GameSettings.h"

namespace {

// Keeps the lists free of duplicates, so that their sizes can serve as counts: solving a puzzle
// perfectly twice adds one entry.
void AddOnce(std::vector<std::string>& list, const std::string& entry) {
    if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
}

} // namespace

// Tower 2, tier 1 gives "p2t1". These keys are part of the stored record, so a changed format
// would no longer find saved puzzles.
std::string GameSettings::TierKey(int tarnel, int tier) {
    return "p" + std::to_string(tarnel) + "t" + std::to_string(tier);
}

// Does not return null. The record that starts an absent list is marked initialized; those added
// later are not. Records are held by shared pointer, so a handle survives the growth of the list.
std::shared_ptr<LevelProgress> GameSettings::GetLevelProgress(const std::string& level) {
    auto& records = saveData.levelsProgress;
    if (!records) {
        records.emplace();
        records->push_back(std::make_shared<LevelProgress>(level, true));
        return records->back();
    }
    for (const auto& record : *records)
        if (record && record->name == level) return record;
    records->push_back(std::make_shared<LevelProgress>(level));
    return records->back();
}

void GameSettings::CompleteLevel(const std::string& levelID) {
    auto record = GetLevelProgress(levelID);
    record->isCompleted = true;
    record->isPlayed = false;
    AddOnce(saveData.gameProgress, record->name);
    // Steps from the current level, whatever levelID is, and stops at LEVEL_COUNT: 7 becomes 8,
    // and 8 stays 8.
    saveData.currentLevel = std::clamp(saveData.currentLevel + 1, 0, LEVEL_COUNT);
    SaveAll();
}

void GameSettings::SaveTarnelPuzzle(const std::string& level, int tarnel, int tier, int index,
                                    std::optional<std::vector<int>> grid, bool perfect) {
    if (index < 0 || index >= LevelProgress::TierSize) {
        engine::Log::Error("SaveTarnelPuzzle: puzzle index " + std::to_string(index) +
                           " is not 0 to 3; nothing saved");
        return;
    }
    auto record = GetLevelProgress(level);
    if (!record->tierPuzzles) record->tierPuzzles.emplace();
    std::string key = TierKey(tarnel, tier);
    LevelProgress::TierSlots& slots = (*record->tierPuzzles)[key];
    // Only grows the list, so a short one from a stored record gains empty slots and keeps its
    // solved ones.
    if (slots.size() < static_cast<size_t>(LevelProgress::TierSize)) slots.resize(LevelProgress::TierSize);
    auto& slot = slots[static_cast<size_t>(index)];
    // The filled slot is what marks the puzzle as solved, even when no grid is given.
    if (!slot) slot.emplace();
    slot->matrix = std::move(grid);
    // Puzzle 3 of "p2t1" is listed as "p2t1i3". A later solve that is not perfect does not remove
    // the entry.
    if (perfect) AddOnce(record->perfectPuzzles, key + "i" + std::to_string(index));
    SaveAll();
}

void GameSettings::SaveLevelPuzzle(const std::string& level, const std::string& identifier,
                                   std::optional<std::vector<int>> grid, bool perfect) {
    auto record = GetLevelProgress(level);
    if (!record->levelPuzzles) record->levelPuzzles.emplace();
    auto& entry = (*record->levelPuzzles)[identifier];
    // Without this an entry could exist with no value, and there would be nowhere to put the grid.
    if (!entry) entry.emplace();
    entry->matrix = std::move(grid);
    if (perfect) AddOnce(record->perfectPuzzles, identifier);
    SaveAll();
}

void GameSettings::SavePuzzleBoxState(const std::string& level, int boxIndex, bool state) {
    if (boxIndex < 0) {
        engine::Log::Error("SavePuzzleBoxState: box index " + std::to_string(boxIndex) +
                           " is negative; nothing saved");
        return;
    }
    auto record = GetLevelProgress(level);
    if (!record->puzzleBoxesStates) record->puzzleBoxesStates.emplace();
    std::vector<bool>& states = *record->puzzleBoxesStates;
    // Saving box 3 into an empty list makes four states, with boxes 0 to 2 false.
    if (static_cast<size_t>(boxIndex) >= states.size())
        states.resize(static_cast<size_t>(boxIndex) + 1, false);
    states[static_cast<size_t>(boxIndex)] = state;
    SaveAll();
}

void GameSettings::SaveTarnelInteraction(const std::string& level, int tarnel) {
    GetLevelProgress(level)->lastTarnelInteraction = tarnel;
    SaveAll();
}

// The level scripts change their record in place; this writes it.
void GameSettings::SetLevelProgress(const std::shared_ptr<LevelProgress>&, const std::string&) {
    // Both arguments are ignored, so only changes made to a record that belongs to saveData are
    // written.
    SaveAll();
}

// Does nothing for an unknown chapter, where GetLevelProgress would create a record.
void GameSettings::SoftResetLevel(const std::string& id) {
    if (!saveData.levelsProgress) return;
    for (const auto& record : *saveData.levelsProgress)
        if (record && record->name == id) {
            record->SoftReset();
            return;
        }
}

// Options and other settings stay as they are. The record list is replaced, so a handle taken
// earlier no longer points into the saved record and must be fetched again.
void GameSettings::ResetProgress() {
    saveData.currentLevel = 0;
    saveData.tutorialStep = 0;
    saveData.gameProgress.clear();
    saveData.completedGame = false;
    saveData.levelsProgress.emplace();
    saveData.levelsProgress->push_back(std::make_shared<LevelProgress>("tutorial", true));
}

int GameSettings::GetLevelPuzzlesPerfect(const std::string& level) {
    return static_cast<int>(GetLevelProgress(level)->perfectPuzzles.size());
}

int GameSettings::GetLevelArtPiecesCollected(const std::string& level) {
    return GetLevelProgress(level)->GetCollectedArtPiecesCount();
}

// The number of different chapters completed, not the id of one.
int GameSettings::GetGameProgressLevelID() const {
    return static_cast<int>(saveData.gameProgress.size());
}

namespace {

// A stored volume below 0 is in decibels (-80 to 0) and becomes 0..1; one below -80 is silence.
void NormaliseVolume(float& volume, bool& on, const engine::Event<float>& changed) {
    // The converted value is written back to the options: -20 becomes 0.75, and -100 gives -0.25,
    // raised to 0. A volume above 1 stays as it is there and is limited only for the listeners.
    if (volume < 0) volume = std::max(volume / 80 + 1, 0.0f);
    on = volume > 0;
    if (!changed.Empty()) changed.Invoke(std::clamp(volume, 0.0f, 1.0f));
}

} // namespace

void GameSettings::OnSoundsButton() {
    NormaliseVolume(saveData.options.soundVolume, saveData.options.sound, OnSoundChanged);
}

void GameSettings::OnMusicButton() {
    NormaliseVolume(saveData.options.musicVolume, saveData.options.music, OnMusicChanged);
}
