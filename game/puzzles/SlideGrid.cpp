/*
 * Keeps the grid as a flat array in which covering a cell overwrites its value, so the array
 * itself records progress. Slides, direction queries and warnings all step through OpenNeighbour,
 * which alone decides where the path is blocked. The path colour is not stored apart but read from
 * the start cell, so that cell has to keep a positive value throughout play. The constructor
 * checks nothing; Validate is the separate test for a layout.
 */
#include "game/puzzles/SlideGrid.h"

#include "game/puzzles/GridStep.h"

#include <algorithm>

SlideGrid::SlideGrid(std::vector<int> matrix, int width, int startCell)
    : matrix_(std::move(matrix)), width_(width), startCell_(startCell), head_(startCell) {}

std::optional<std::string> SlideGrid::Validate(std::span<const int> matrix, int width, int startCell) {
    // The size and start checks come first because the tests below index the matrix with them.
    if (width <= 0 || static_cast<int>(matrix.size()) != width * width)
        return "grid has " + std::to_string(matrix.size()) + " cells, width " + std::to_string(width);
    if (startCell < 0 || startCell >= width * width) return "start cell outside the grid";
    if (matrix[startCell] <= 0) return "start cell has no colour";
    for (size_t i = 0; i < matrix.size(); ++i) {
        if (static_cast<int>(i) != startCell && matrix[i] != Wall && matrix[i] != Uncovered)
            return "cell " + std::to_string(i) + " is covered before play";
    }
    // Flood fill from the start over neighbouring open cells. It proves that each cell is
    // connected, not that slides can cover them all, since a slide cannot stop where it likes.
    std::vector<bool> seen(matrix.size(), false);
    std::vector<int> open{startCell};
    seen[startCell] = true;
    while (!open.empty()) {
        const int c = open.back();
        open.pop_back();
        for (Direction d : {Direction::left, Direction::right, Direction::up, Direction::down}) {
            const int n = GridStepInside(c, d, width);
            if (n >= 0 && !seen[n] && matrix[n] != Wall) {
                seen[n] = true;
                open.push_back(n);
            }
        }
    }
    for (size_t i = 0; i < matrix.size(); ++i) {
        if (matrix[i] != Wall && !seen[i]) return "cell " + std::to_string(i) + " cannot be reached";
    }
    return std::nullopt;
}

int SlideGrid::OpenNeighbour(int cell, Direction dir) const {
    const int next = GridStepInside(cell, dir, width_);
    return next >= 0 && matrix_[next] != Wall ? next : -1;
}

bool SlideGrid::Cover(int cell) {
    // Has to be read before the next line overwrites the cell.
    const bool wasUncovered = matrix_[cell] == Uncovered;
    matrix_[cell] = ColorIndex();
    head_ = cell;
    return wasUncovered;
}

bool SlideGrid::IsSolved() const {
    return std::find(matrix_.begin(), matrix_.end(), Uncovered) == matrix_.end();
}

SlideGrid::SlideResult SlideGrid::Slide(Direction dir) {
    SlideResult result;
    for (int next = NextCell(dir); next >= 0; next = NextCell(dir)) {
        result.cells.push_back(next);
        if (Cover(next)) result.coveredNew = true;
        // Checked after each cell, so the head rests on the cell that solved the grid instead of
        // running on to the wall.
        if (IsSolved()) {
            result.solved = true;
            break;
        }
    }
    return result;
}

std::vector<Direction> SlideGrid::AvailableDirections(int cell) const {
    std::vector<Direction> result;
    for (Direction d : {Direction::left, Direction::right, Direction::up, Direction::down}) {
        if (OpenNeighbour(cell, d) >= 0) result.push_back(d);
    }
    return result;
}

std::vector<Direction> SlideGrid::WarningDirections(int cell) const {
    std::vector<Direction> result;
    for (Direction d : AvailableDirections(cell)) {
        bool onlyCovered = true;
        // Looks along the whole line up to the wall or edge. From cell 0 of a row 2, 2, 0, -1,
        // going right meets the uncovered cell 2 and gives no warning; with 2, 2, 2, -1 it does.
        for (int c = OpenNeighbour(cell, d); c >= 0; c = OpenNeighbour(c, d)) {
            if (matrix_[c] == Uncovered) {
                onlyCovered = false;
                break;
            }
        }
        if (onlyCovered) result.push_back(d);
    }
    return result;
}

void SlideGrid::Reset() {
    for (int i = 0; i < static_cast<int>(matrix_.size()); ++i) {
        // The start cell is spared because it holds the colour. Cleared to 0, it would make Cover
        // write 0 and leave cells uncovered.
        if (i != startCell_ && matrix_[i] != Wall) matrix_[i] = Uncovered;
    }
    head_ = startCell_;
}

void SlideGrid::FillAll() {
    for (int& v : matrix_) {
        // The start cell is rewritten with its own value, so the colour stays the same during the
        // loop. The head does not move.
        if (v != Wall) v = ColorIndex();
    }
}
