/*
 * Answers questions about a square grid of coloured points: which neighbours a point can swap
 * with, how many connected groups a colour forms and how an attempt stands after a swap. Cells are
 * plain indexes, and GridStepInside does the stepping between them. IsSolved builds on the flood
 * fill in CountGroups, while the directions and lit colours build on PointNeighbour. The
 * constructor checks nothing, so unchecked data should pass through Validate first.
 */
#include "game/puzzles/ConnectGrid.h"

#include "game/puzzles/GridStep.h"

#include <algorithm>

namespace {
constexpr Direction kDirections[] = {Direction::left, Direction::right, Direction::up, Direction::down};
}

ConnectGrid::ConnectGrid(std::vector<int> matrix, int width) : matrix_(std::move(matrix)), width_(width) {}

std::optional<std::string> ConnectGrid::Validate(std::span<const int> matrix, int width) {
    // The width test is needed on its own, since an empty matrix with width 0 would satisfy the
    // size test. A width of 3 needs 9 cells.
    if (width <= 0 || static_cast<int>(matrix.size()) != width * width)
        return "grid has " + std::to_string(matrix.size()) + " cells, width " + std::to_string(width);
    for (size_t i = 0; i < matrix.size(); ++i) {
        if (matrix[i] < 0) return "cell " + std::to_string(i) + " has a negative colour";
    }
    return std::nullopt;
}

int ConnectGrid::PointNeighbour(int cell, Direction dir) const {
    const int next = GridStepInside(cell, dir, width_);
    // HasPoint also rejects negative indexes, so a step off the grid and an empty cell both end as
    // -1.
    return HasPoint(next) ? next : -1;
}

std::vector<Direction> ConnectGrid::AvailableDirections(int cell) const {
    std::vector<Direction> result;
    for (Direction d : kDirections) {
        if (PointNeighbour(cell, d) >= 0) result.push_back(d);
    }
    return result;
}

std::vector<int> ConnectGrid::Colors() const {
    std::vector<int> result;
    for (int v : matrix_) {
        if (v > 0 && std::find(result.begin(), result.end(), v) == result.end()) result.push_back(v);
    }
    return result;
}

// The colour must be above 0, because 0 marks a visited cell in the copy. With width 2, the cells
// {1, 2, 2, 1} give two groups for colour 1, as diagonals do not connect.
int ConnectGrid::CountGroups(int color) const {
    std::vector<int> copy = matrix_;
    int groups = 0;
    for (int i = 0; i < static_cast<int>(copy.size()); ++i) {
        if (copy[i] != color) continue;
        ++groups;
        std::vector<int> open{i};
        copy[i] = 0;
        while (!open.empty()) {
            const int c = open.back();
            open.pop_back();
            for (Direction d : kDirections) {
                const int n = GridStepInside(c, d, width_);
                if (n >= 0 && copy[n] == color) {
                    // Cleared when pushed and not when popped, so a cell reached from two sides
                    // enters the list once.
                    copy[n] = 0;
                    open.push_back(n);
                }
            }
        }
    }
    return groups;
}

bool ConnectGrid::IsSolved(std::span<const int> colors) const {
    // A listed colour that is absent has 0 groups and counts as unsolved; an empty list counts as
    // solved.
    return std::all_of(colors.begin(), colors.end(), [&](int c) { return CountGroups(c) == 1; });
}

std::vector<int> ConnectGrid::LitColors() const {
    std::vector<int> lit(matrix_.size(), -1);
    for (int i = 0; i < static_cast<int>(matrix_.size()); ++i) {
        if (!HasPoint(i)) continue;
        for (Direction d : kDirections) {
            const int n = PointNeighbour(i, d);
            // With width 2, the cells {1, 1, 2, 3} give {1, 1, -1, -1}.
            if (n >= 0 && matrix_[n] == matrix_[i]) {
                lit[i] = matrix_[i];
                lit[n] = matrix_[n];
            }
        }
    }
    return lit;
}

ConnectGrid::Judgment ConnectGrid::Judge(bool solved, int swipeCount, int swapLimit) {
    // Tested first so that the last permitted swap can still win. With a limit of 5, swap 5 is
    // Solved or Failed by its result, an unsolved swap 4 is Open, and swap 6 fails even when
    // solved.
    if (swipeCount <= swapLimit && solved) return Judgment::Solved;
    if (swipeCount >= swapLimit) return Judgment::Failed;
    return Judgment::Open;
}
