/*
 * Plays a line puzzle to its end by handing pointer events straight to its drag handlers, with
 * lines worked out by GridLayoutSolver from the puzzle's own grid and anchors.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/EventSystem.h"
#include "game/puzzles/GridLayoutSolver.h"
#include "game/puzzles/PuzzleLines.h"

// Solves a line puzzle as a player does: the solver finds the lines and each is dragged on the
// puzzle's canvas from its anchor through its cells to the partner anchor.
inline void SolveByDragging(PuzzleLines* puzzle) {
    ASSERT_NE(puzzle, nullptr);
    LinesLayout layout{puzzle->gridWidth, puzzle->gridMatrix, puzzle->gridMatrixCompleted, {}};
    for (const AnchorPoint& a : puzzle->anchorPoints)
        layout.anchors.emplace_back(a.index, a.gridPosition);
    const auto solution = GridLayoutSolver::SolveLines(layout);
    ASSERT_TRUE(solution) << puzzle->gameObject()->name << " has no solution";
    auto label = [&](int cell) -> engine::GameObject* {
        for (const AnchorPoint& a : puzzle->anchorPoints)
            if (a.gridPosition == cell) return a.buttonText.Get();
        return nullptr;
    };
    for (const auto& path : GridLayoutSolver::LinePaths(layout, *solution)) {
        engine::PointerEventData data;
        // The pressed object stays the start anchor's label for the whole stroke; only the object
        // under the pointer changes from here on.
        data.pointerPressRaycast.gameObject = label(path.front());
        data.pointerCurrentRaycast.gameObject = label(path.front());
        puzzle->OnBeginDrag(data);
        // The ends are anchors and are reached by their labels, so only the cells between are
        // visited; a path of two anchors side by side skips the loop.
        for (size_t i = 1; i + 1 < path.size(); ++i) {
            engine::Transform* hit =
                puzzle->transform()->Find("Canvas/CELL_" + std::to_string(path[i]) + "/Hit");
            ASSERT_NE(hit, nullptr) << path[i];
            data.pointerCurrentRaycast.gameObject = hit->gameObject();
            puzzle->OnDrag(data);
        }
        data.pointerCurrentRaycast.gameObject = label(path.back());
        puzzle->OnDrag(data);
        puzzle->OnEndDrag(data);
    }
}
