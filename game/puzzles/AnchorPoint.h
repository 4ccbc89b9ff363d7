#pragma once
#include "engine/math/Color.h"
#include "game/puzzles/LineSegment.h"

#include <glm/vec2.hpp>
#include <optional>
#include <span>
#include <vector>

// A coloured endpoint, start point, blocker or movable point on one cell. Index 1 and up is a colour;
// 0 or less is a point without colour (a blocker).
struct AnchorPoint {
    int index = 0;
    int gridPosition = 0;
    std::vector<LineSegment> completePath;
    int gridSize = 0;
    bool isActive = true;

    bool IsActive() const { return isActive; }
    void SetActive(bool state) { isActive = state; }
    std::vector<LineSegment>& CompletePath() { return completePath; }
    const std::vector<LineSegment>& CompletePath() const { return completePath; }

    bool HasColor() const { return index > 0; }
    // The child image's colour for a colour index; none leaves the image as it is.
    static std::optional<engine::Color> ChildImageColorFor(int colorIndex,
                                                           std::span<const engine::Color> lineColors);
    // The square's colour: white without a colour index.
    static engine::Color SquareColorFor(int colorIndex, std::span<const engine::Color> lineColors);
    // Where the point's square sits on the canvas: the centre of its cell.
    glm::vec2 SquareCenter(glm::vec2 canvasSize, float squareSize, float spaceSize) const;
};
