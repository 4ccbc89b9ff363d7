#pragma once
#include "game/foundation/Vector2i.h"
#include "game/puzzles/Direction.h"

#include <glm/vec2.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The square grid shared by the grid puzzles: w x w cells, index x + y * w, column 0 at the left
// and row 0 at the top.
struct GridGeometry {
    static constexpr std::string_view CellNamePrefix = "CELL_";

    static int CellIndex(Vector2i cell, int width) { return cell.x + cell.y * width; }
    static Vector2i CellCoords(int index, int width) { return {index % width, index / width}; }
    static bool IsInside(Vector2i cell, int width);

    // The neighbour index without an edge test; callers step only in an available direction.
    static int GetGridPosInDir(int index, Direction dir, int width);

    // The direction from one cell to an adjacent one (tested left, right, up, down, each guarded
    // by the grid's edge); none when the cells are the same or not adjacent.
    static Direction GetDirectionBetween(int from, int to, int width);
    static bool IsAdjacent(int from, int to, int width) {
        return GetDirectionBetween(from, to, width) != Direction::none;
    }

    // The directions that stay inside the grid, in the order left, right, up, down.
    static std::vector<Direction> GetAvailableDirections(int index, int width);

    // A grid matrix value; -1 outside the grid, or past the end of a short matrix.
    static int GetGridSquare(std::span<const int> grid, Vector2i cell, int width);

    // Centre of a cell in the canvas's local space (y up): the grid starts at the top left corner.
    static glm::vec2 GetSquareCenter(Vector2i cell, glm::vec2 canvasSize, float squareSize, float spaceSize);

    // Which way a new piece reaches further, from the previous piece's cell.
    static Direction OriginDirectionFrom(int previous, int next);

    static std::string CellName(int index);
    static bool IsCellName(std::string_view name) {
        return name.find(CellNamePrefix) != std::string_view::npos;
    }
    // The part after the first "_" parsed as an integer; none when it is missing or not a number.
    static std::optional<int> CellIndexFromName(std::string_view name);
};
