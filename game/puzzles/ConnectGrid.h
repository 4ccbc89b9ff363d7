#pragma once
#include "game/puzzles/Direction.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// The rules of the swapping grid: 0 an empty cell, k > 0 a point of colour k. A point swaps only
// with a neighbouring point, so the occupied cells never change; the grid is solved when the points
// of every colour form one group through up, down, left and right neighbours.
class ConnectGrid {
public:
    enum class Judgment { Open, Solved, Failed };

    ConnectGrid() = default;
    ConnectGrid(std::vector<int> matrix, int width);

    static std::optional<std::string> Validate(std::span<const int> matrix, int width);

    int Width() const { return width_; }
    const std::vector<int>& Matrix() const { return matrix_; }
    std::vector<int>& Matrix() { return matrix_; }
    bool HasPoint(int cell) const {
        return cell >= 0 && cell < static_cast<int>(matrix_.size()) && matrix_[cell] > 0;
    }

    // The neighbour in a direction when it is inside the grid and holds a point, or -1.
    int PointNeighbour(int cell, Direction dir) const;
    // Directions in the order left, right, up, down towards a neighbouring point.
    std::vector<Direction> AvailableDirections(int cell) const;
    // Exchanges the values of two cells.
    void Swap(int a, int b) { std::swap(matrix_[a], matrix_[b]); }

    // The distinct colours in the order they first appear in the grid.
    std::vector<int> Colors() const;
    // Groups of one colour, connected through the four neighbours.
    int CountGroups(int color) const;
    // Every listed colour forms exactly one group.
    bool IsSolved(std::span<const int> colors) const;
    bool IsSolved() const { return IsSolved(Colors()); }
    // Per cell, the colour its point lights because a same-coloured point touches it, else -1.
    std::vector<int> LitColors() const;

    // After a swap: solved within the limit, failed once the limit is used up unsolved (or
    // passed), otherwise open.
    static Judgment Judge(bool solved, int swipeCount, int swapLimit);

private:
    std::vector<int> matrix_;
    int width_ = 0;
};
