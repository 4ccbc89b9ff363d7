/*
 * Turns a colour index into colours for a point's two images, and the point's cell number into a
 * place on the canvas. The static methods choose a colour and the setters write it, so the choice
 * can be made without any image. The setters use the index they are given and neither read nor
 * change the point's own index.
 */
#include "game/puzzles/AnchorPoint.h"

#include "game/puzzles/GridGeometry.h"

std::optional<engine::Color> AnchorPoint::ChildImageColorFor(int colorIndex,
                                                             std::span<const engine::Color> lineColors) {
    // Leaves before the palette lookup, so that a blocker never receives a line colour.
    if (colorIndex <= 0) return std::nullopt;
    return LineSegment::ClampedLineColor(lineColors, colorIndex);
}

engine::Color AnchorPoint::SquareColorFor(int colorIndex, std::span<const engine::Color> lineColors) {
    if (colorIndex <= 0) return engine::Color::White();
    return LineSegment::ClampedLineColor(lineColors, colorIndex);
}

glm::vec2 AnchorPoint::SquareCenter(glm::vec2 canvasSize, float squareSize, float spaceSize) const {
    // gridSize must be set first, because the cell number only becomes a row and column with it.
    return GridGeometry::GetSquareCenter(GridGeometry::CellCoords(gridPosition, gridSize), canvasSize,
                                         squareSize, spaceSize);
}

void AnchorPoint::SetChildImageColor(int colorIndex, std::span<const engine::Color> lineColors) {
    const auto color = ChildImageColorFor(colorIndex, lineColors);
    if (color && childImage) childImage->color = *color;
}

void AnchorPoint::SetSquareColor(int colorIndex, std::span<const engine::Color> lineColors) {
    if (squareImage) squareImage->color = SquareColorFor(colorIndex, lineColors);
}

glm::vec2 AnchorPoint::GetRectSize() const {
    if (!square) return {0, 0};
    // The height is ignored: a rect of 80 by 60 gives {80, 80}.
    const float width = square->rect().width;
    return {width, width};
}
