#pragma once
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/LevelProgress.h"
#include "game/foundation/Singleton.h"

class PuzzleBase;
class Tarnel;

// The puzzles' scene manager: the grid resources every grid puzzle and line piece looks up, and the
// operations through which level scripts save a solved tower puzzle and restore solved puzzles.
class PuzzleManager : public Singleton<PuzzleManager> {
    TARNEL_OBJECT(PuzzleManager)
public:
    std::vector<engine::Ref<PuzzleBase>> puzzles;
    // Colour of line and anchor index k (k >= 1) at k - 1.
    std::vector<engine::Color> lineColors;
    std::vector<std::shared_ptr<engine::Texture2D>> lineAnchors;
    engine::Ref<engine::RectTransform> gridSquare;
    engine::Ref<engine::RectTransform> gridColliderSquare;
    // Cell side and gap for grid width w at w - 3.
    std::vector<float> squareSizes;
    std::vector<float> spaceSizes;

    // tower and tier are 1-based, index 0..3 in the tier; the whole record is saved.
    static void SavePuzzle(PuzzleBase* puzzle, const std::string& levelID, int tower, int tier, int index,
                           bool perfect);
    // Restores one puzzle as solved from its saved grid, by its kind; other kinds are left alone.
    static void SetPuzzleCompleted(PuzzleBase* puzzle, const std::vector<int>& grid);
    // Restores the tier's (1..3) solved puzzles from their records; returns how many were restored.
    static int SetTarnelTierPuzzles(Tarnel* tower, int tier, const LevelProgress::TierSlots& tierProgress);
    // A copy of the template, or of the collider or plain square when none is given (layout tools only).
    engine::RectTransform* InstantiateSquare(bool collider, engine::RectTransform* templ = nullptr);
};
