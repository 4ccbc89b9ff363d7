#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "game/foundation/PuzzleProgress.h"
#include "game/foundation/RecordCodecs.h"

// One chapter's progress, found by the chapter's LEVEL_ID.
struct LevelProgress {
    // A tower tier's four puzzles by index in the tier; an unsolved slot is none.
    using TierSlots = std::vector<std::optional<PuzzleProgress>>;
    static constexpr int TierSize = 4;

    std::string name;
    bool initialized = false;
    bool isCompleted = false;
    bool isPlayed = false;
    std::optional<std::map<int, int>> tarnelsTier;
    std::optional<std::map<std::string, TierSlots>> tierPuzzles;
    std::optional<std::map<std::string, std::optional<PuzzleProgress>>> levelPuzzles;
    std::vector<std::string> perfectPuzzles;
    std::optional<std::vector<bool>> triggerStates;
    std::optional<std::vector<bool>> puzzleBoxesStates;
    std::optional<std::vector<bool>> artPieces;
    int mistakes = 0;
    int playerCheckpoint = -1;
    int lastTarnelInteraction = -1;

    LevelProgress() = default;
    explicit LevelProgress(std::string levelName, bool isInitialized = false)
        : name(std::move(levelName)), initialized(isInitialized) {}

    // Filled tier slots plus stand-alone puzzles and milestones.
    int GetCompletedPuzzlesCount() const;
    int GetCollectedArtPiecesCount() const;
    bool IsArtCollected(int id) const;
    // Grows the list when it is absent or short (records from older or other builds); a negative id is
    // refused with an error. The caller saves.
    void CollectArtPiece(int id);
    // Forgets the stand-alone puzzles, milestones, mistakes and checkpoints; keeps tower puzzles and flags.
    void SoftReset();
    void IncreaseMistakes() { ++mistakes; }

    static void Reflect(engine::FieldList<LevelProgress, void>& f) {
        f.Field("name", &LevelProgress::name)
            .Field("initialized", &LevelProgress::initialized)
            .Field("isCompleted", &LevelProgress::isCompleted)
            .Field("isPlayed", &LevelProgress::isPlayed)
            .Field("tarnelsTier", &LevelProgress::tarnelsTier)
            .Field("tierPuzzles", &LevelProgress::tierPuzzles)
            .Field("levelPuzzles", &LevelProgress::levelPuzzles)
            .Field("perfectPuzzles", &LevelProgress::perfectPuzzles)
            .Field("triggerStates", &LevelProgress::triggerStates)
            .Field("puzzleBoxesStates", &LevelProgress::puzzleBoxesStates)
            .Field("artPieces", &LevelProgress::artPieces)
            .Field("mistakes", &LevelProgress::mistakes)
            .Field("playerCheckpoint", &LevelProgress::playerCheckpoint)
            .Field("lastTarnelInteraction", &LevelProgress::lastTarnelInteraction);
    }
    bool operator==(const LevelProgress&) const = default;
};
