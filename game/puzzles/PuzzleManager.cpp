/*
 * Passes solved grids between the puzzles and the saved progress, and hands out copies of the grid
 * squares. Saving asks the puzzle for its grid and gives it to the settings with its place in the
 * tower; restoring walks a tier's records slot by slot and leaves each puzzle to rebuild its own
 * solved state. Both paths are static and use no field of the manager, while copying a square
 * reads the templates set on the instance.
 */
#include "game/puzzles/PuzzleManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"
#include "game/foundation/GameSettings.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/world/Tarnel.h"

TARNEL_REGISTER(PuzzleManager, Behaviour) {
    t.Field("puzzles", &PuzzleManager::puzzles)
        .Field("lineColors", &PuzzleManager::lineColors)
        .Field("lineAnchors", &PuzzleManager::lineAnchors)
        .Field("gridSquare", &PuzzleManager::gridSquare)
        .Optional()
        .Field("gridColliderSquare", &PuzzleManager::gridColliderSquare)
        .Optional()
        .Field("squareSizes", &PuzzleManager::squareSizes)
        .Field("spaceSizes", &PuzzleManager::spaceSizes);
}

void PuzzleManager::SavePuzzle(PuzzleBase* puzzle, const std::string& levelID, int tower, int tier, int index,
                               bool perfect) {
    GameSettings* settings = GameSettings::Instance();
    if (!settings) {
        engine::Log::Error("SavePuzzle: no settings manager; puzzle not saved");
        return;
    }
    // Stays empty for a null puzzle or one that returns no grid. The save call is made all the
    // same, so the perfect flag is still passed on.
    std::optional<std::vector<int>> grid;
    if (puzzle) grid = puzzle->GetGridMatrix();
    settings->SaveTarnelPuzzle(levelID, tower, tier, index, std::move(grid), perfect);
}

void PuzzleManager::SetPuzzleCompleted(PuzzleBase* puzzle, const std::vector<int>& grid) {
    if (puzzle) puzzle->RestoreCompleted(grid);
}

int PuzzleManager::SetTarnelTierPuzzles(Tarnel* tower, int tier,
                                        const LevelProgress::TierSlots& tierProgress) {
    if (!tower) return 0;
    std::vector<PuzzleBase*> puzzles = tower->GetTier(tier);
    int restored = 0;
    for (size_t i = 0; i < tierProgress.size(); ++i) {
        const auto& record = tierProgress[i];
        // Slots match puzzles by position, so empty ones are skipped without shifting the rest:
        // with grids in slots 0 and 2 of three, puzzles 0 and 2 are restored and the result is 2.
        if (!record || !record->matrix) continue;
        // A record from a changed layout or a damaged file may name a slot the tier does not have.
        if (i >= puzzles.size()) {
            engine::Log::Warning("SetTarnelTierPuzzles: tier " + std::to_string(tier) + " has no puzzle " +
                                 std::to_string(i) + "; its saved record is skipped");
            continue;
        }
        SetPuzzleCompleted(puzzles[i], *record->matrix);
        ++restored;
    }
    return restored;
}

engine::RectTransform* PuzzleManager::InstantiateSquare(bool collider, engine::RectTransform* templ) {
    // A given template takes precedence, and the collider flag is then ignored.
    engine::RectTransform* source = templ ? templ : (collider ? gridColliderSquare.Get() : gridSquare.Get());
    if (!source) return nullptr;
    engine::GameObject* copy = engine::Instantiate(*source->gameObject());
    return copy ? dynamic_cast<engine::RectTransform*>(copy->transform()) : nullptr;
}
