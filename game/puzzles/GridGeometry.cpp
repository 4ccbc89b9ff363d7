/*
 * Converts between cell indices, coordinates, directions, canvas positions and cell names for a
 * square grid. Everything is computed from the arguments, with no stored state.
 * GetDirectionBetween holds the edge rules, and both the adjacency test and the list of available
 * directions rest on it.
 */
#include "game/puzzles/GridGeometry.h"

#include <charconv>

bool GridGeometry::IsInside(Vector2i cell, int width) {
    return cell.x >= 0 && cell.y >= 0 && cell.x < width && cell.y < width;
}

int GridGeometry::GetGridPosInDir(int index, Direction dir, int width) {
    switch (dir) {
    case Direction::up:
        return index - width;
    case Direction::down:
        return index + width;
    case Direction::left:
        return index - 1;
    case Direction::right:
        return index + 1;
    case Direction::none:
        break;
    }
    // Not a unique marker: stepping up from cell 2 in a grid of width 3 also gives -1.
    return -1;
}

// The column tests stop a step from wrapping round an edge. At width 3, cells 2 and 3 differ by
// one, but cell 2 has x = 2, so the result is none.
Direction GridGeometry::GetDirectionBetween(int from, int to, int width) {
    const Vector2i c = CellCoords(from, width);
    if (to == from - 1 && c.x >= 1) return Direction::left;
    if (to == from + 1 && c.x + 1 < width) return Direction::right;
    if (to == from - width && c.y >= 1) return Direction::up;
    if (to == from + width && c.y + 1 < width) return Direction::down;
    return Direction::none;
}

std::vector<Direction> GridGeometry::GetAvailableDirections(int index, int width) {
    std::vector<Direction> result;
    for (Direction dir : {Direction::left, Direction::right, Direction::up, Direction::down}) {
        if (GetDirectionBetween(index, GetGridPosInDir(index, dir, width), width) == dir)
            result.push_back(dir);
    }
    return result;
}

int GridGeometry::GetGridSquare(std::span<const int> grid, Vector2i cell, int width) {
    if (!IsInside(cell, width)) return -1;
    const auto index = static_cast<size_t>(CellIndex(cell, width));
    return index < grid.size() ? grid[index] : -1;
}

glm::vec2 GridGeometry::GetSquareCenter(Vector2i cell, glm::vec2 canvasSize, float squareSize,
                                        float spaceSize) {
    const float x = static_cast<float>(cell.x);
    const float y = static_cast<float>(cell.y);
    // With 100-unit squares, spacing 10 and a 320 by 320 canvas, cell (1, 0) lands at (0, 110).
    return {squareSize * x + spaceSize * x + squareSize / 2 - canvasSize.x / 2,
            canvasSize.y / 2 - squareSize / 2 - squareSize * y - spaceSize * y};
}

// Without the width, a difference of one is read as horizontal and any other as vertical, so the
// cells must be neighbours.
Direction GridGeometry::OriginDirectionFrom(int previous, int next) {
    if (next == previous + 1) return Direction::left;
    if (next == previous - 1) return Direction::right;
    return next > previous ? Direction::down : Direction::up;
}

std::string GridGeometry::CellName(int index) {
    return std::string(CellNamePrefix) + std::to_string(index);
}

std::optional<int> GridGeometry::CellIndexFromName(std::string_view name) {
    const size_t split = name.find('_');
    if (split == std::string_view::npos) return std::nullopt;
    std::string_view part = name.substr(split + 1);
    // Cuts at a second underscore, so "CELL_7_x" gives 7.
    part = part.substr(0, part.find('_'));
    int value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // Trailing characters are refused as well: "CELL_12a" gives none, not 12.
    if (error != std::errc{} || end != part.data() + part.size() || part.empty()) return std::nullopt;
    return value;
}
