#pragma once
#include <optional>
#include <vector>

#include "engine/core/Reflection.h"

// One solved puzzle as the puzzle reports it: a grid, a code or symbol ids; none for a milestone.
struct PuzzleProgress {
    std::optional<std::vector<int>> matrix;

    static void Reflect(engine::FieldList<PuzzleProgress, void>& f) {
        f.Field("matrix", &PuzzleProgress::matrix);
    }
    bool operator==(const PuzzleProgress&) const = default;
};
