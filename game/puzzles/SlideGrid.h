#pragma once
#include "game/puzzles/Direction.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// The rules of the sliding grid: -1 wall, 0 not covered, a positive value covered by the path's
// colour. The path's head slides cell by cell until the next cell is a wall or the edge, passing
// over covered cells; the grid is solved once no cell is uncovered.
class SlideGrid {
public:
    static constexpr int Wall = -1;
    static constexpr int Uncovered = 0;

    // What one whole slide did, for callers that do not step it themselves.
    struct SlideResult {
        std::vector<int> cells; // entered, in order
        bool coveredNew = false;
        bool solved = false;
        // The slide covered nothing new while cells remain uncovered: the attempt fails.
        bool Failed() const { return !cells.empty() && !coveredNew && !solved; }
    };

    SlideGrid() = default;
    // The start cell's value is the path's colour index.
    SlideGrid(std::vector<int> matrix, int width, int startCell);

    // A layout error in words, or none: the matrix must be square for the width, the start cell
    // inside it with a positive colour, and every open cell reachable from the start.
    static std::optional<std::string> Validate(std::span<const int> matrix, int width, int startCell);

    int Width() const { return width_; }
    int StartCell() const { return startCell_; }
    int ColorIndex() const { return matrix_[startCell_]; }
    int Head() const { return head_; }
    void SetHead(int cell) { head_ = cell; }
    const std::vector<int>& Matrix() const { return matrix_; }
    std::vector<int>& Matrix() { return matrix_; }
    int Value(int cell) const { return matrix_[cell]; }

    // The neighbour in a direction that is inside the grid and not a wall, or -1.
    int OpenNeighbour(int cell, Direction dir) const;
    // The next cell the head would enter in a direction, or -1.
    int NextCell(Direction dir) const { return OpenNeighbour(head_, dir); }
    // Covers a cell with the path colour and makes it the head; true when it was uncovered.
    bool Cover(int cell);
    bool IsSolved() const;

    // The whole slide at once, stopping early on the step that solves the grid.
    SlideResult Slide(Direction dir);

    // Directions in the order left, right, up, down: the neighbour exists and is no wall.
    std::vector<Direction> AvailableDirections(int cell) const;
    // Of those, the ones whose slide would cross only covered cells.
    std::vector<Direction> WarningDirections(int cell) const;

    // Uncovers every open cell but the start and puts the head back on it.
    void Reset();
    // Covers every open cell (a restore or a granted help).
    void FillAll();

private:
    std::vector<int> matrix_;
    int width_ = 0;
    int startCell_ = 0;
    int head_ = 0;
};
