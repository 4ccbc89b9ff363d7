/*
 * Counts and changes one chapter's progress in memory, treating an absent list as empty and
 * leaving the saving to the caller.
 */
#include "game/foundation/LevelProgress.h"

#include "engine/core/Log.h"

int LevelProgress::GetCompletedPuzzlesCount() const {
    int count = 0;
    if (tierPuzzles)
        for (const auto& [key, slots] : *tierPuzzles)
            for (const auto& slot : slots)
                if (slot) ++count;
    // Each entry counts, even one without a value, unlike the tier slots above.
    if (levelPuzzles) count += static_cast<int>(levelPuzzles->size());
    return count;
}

int LevelProgress::GetCollectedArtPiecesCount() const {
    int count = 0;
    if (artPieces)
        for (bool collected : *artPieces)
            if (collected) ++count;
    return count;
}

// An id outside the list, negative or too large, reads as not collected.
bool LevelProgress::IsArtCollected(int id) const {
    return artPieces && id >= 0 && id < static_cast<int>(artPieces->size()) &&
           (*artPieces)[static_cast<size_t>(id)];
}

void LevelProgress::CollectArtPiece(int id) {
    if (id < 0) {
        engine::Log::Error("CollectArtPiece: art piece " + std::to_string(id) + " of '" + name +
                           "' does not exist");
        return;
    }
    if (!artPieces) artPieces.emplace();
    // Collecting piece 4 with two stored grows the list to five, with pieces 2 and 3 false.
    if (static_cast<size_t>(id) >= artPieces->size()) artPieces->resize(static_cast<size_t>(id) + 1, false);
    (*artPieces)[static_cast<size_t>(id)] = true;
}

void LevelProgress::SoftReset() {
    initialized = false;
    isCompleted = false;
    levelPuzzles.reset();
    mistakes = 0;
    // -1 is the same "none yet" value a new record starts with.
    playerCheckpoint = -1;
    lastTarnelInteraction = -1;
}
