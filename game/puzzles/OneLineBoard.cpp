/*
 * Grows and shortens one line of pieces on a square grid and decides when the grid is covered.
 * Pointer input runs through BeginDrag, Drag and EndDrag, gamepad input through SelectStartPoint
 * and AdvancePath; both change activePath through CreateLineSegment and RemoveLineSegment.
 * gridMatrix holds 0 for a free cell and startColor for a covered one, and has to change together
 * with activePath. _lastLineSegmentPos is the end of the line and _lastCellPos the cell that
 * counts as a step back. Once isCompleted is set, drags and gamepad steps leave the line alone.
 */
#include "game/puzzles/OneLineBoard.h"

#include "game/puzzles/GridGeometry.h"

#include <algorithm>

OneLineBoard::OneLineBoard(int width_, std::vector<int> grid, std::vector<int> solution, int startCell_,
                           int startColor_)
    : width(width_), gridMatrix(std::move(grid)), gridMatrixCompleted(std::move(solution)),
      startCell(startCell_), startColor(startColor_), _lastLineSegmentPos(startCell_),
      _lastCellPos(startCell_) {
    // Both grids are brought to width * width cells; a short one is padded with 0, so its missing
    // cells count as free.
    gridMatrix.resize(static_cast<size_t>(width * width), 0);
    gridMatrixCompleted.resize(gridMatrix.size(), 0);
    if (startCell >= 0 && startCell < static_cast<int>(gridMatrix.size()))
        gridMatrix[static_cast<size_t>(startCell)] = startColor;
}

bool OneLineBoard::IsFull() const {
    // Blocked cells hold -1 and so count as filled; a single 0 is enough to keep the board
    // unsolved.
    return std::find(gridMatrix.begin(), gridMatrix.end(), 0) == gridMatrix.end();
}

void OneLineBoard::CreateLineSegment(int cell, bool noDir) {
    Piece piece;
    piece.id = nextPieceId++;
    piece.gridPosition = cell;
    piece.index = startColor;
    // The direction is measured from the old end of the line, so it must be taken before
    // _lastLineSegmentPos moves to this cell.
    piece.originDirection =
        noDir ? Direction::none : GridGeometry::OriginDirectionFrom(_lastLineSegmentPos, cell);
    gridMatrix[static_cast<size_t>(cell)] = startColor;
    activePath.push_back(piece);
    _lastLineSegmentPos = cell;
    activeSegmentIndex = static_cast<int>(activePath.size()) - 1;
    if (events.pieceCreated) events.pieceCreated(piece);
    // Passing false lets this step report a solve without resetting a line that is still being
    // drawn.
    CheckCompleted(false);
}

void OneLineBoard::RemoveLineSegment() {
    if (activePath.empty()) {
        _lastCellPos = _lastLineSegmentPos = startCell;
        return;
    }
    const Piece newest = activePath.back();
    if (newest.gridPosition != startCell) gridMatrix[static_cast<size_t>(newest.gridPosition)] = 0;
    activePath.pop_back();
    if (events.pieceDestroyed) events.pieceDestroyed(newest.id);
    activeSegmentIndex = std::max(0, static_cast<int>(activePath.size()) - 1);
    _lastLineSegmentPos = NewestCell();
    // With pieces on 5, 6 and 7, removing 7 makes 6 the end and 5 the step back. With one piece
    // left, both positions name its cell.
    _lastCellPos =
        activePath.size() >= 2 ? activePath[activePath.size() - 2].gridPosition : _lastLineSegmentPos;
}

void OneLineBoard::ClearPath(bool resetGrid) {
    for (const Piece& piece : activePath) {
        auto& value = gridMatrix[static_cast<size_t>(piece.gridPosition)];
        // With resetGrid false the colours stay, which suits Reset, as it has wiped the grid
        // beforehand.
        if (resetGrid && piece.gridPosition != startCell && value > 0) value = 0;
        if (events.pieceDestroyed) events.pieceDestroyed(piece.id);
    }
    activePath.clear();
    activeSegmentIndex = 0;
    _lastLineSegmentPos = _lastCellPos = startCell;
}

std::vector<Direction> OneLineBoard::GetAvailableDirections(int cell, int colorIndex) const {
    std::vector<Direction> result;
    for (Direction dir : GridGeometry::GetAvailableDirections(cell, width)) {
        const int target = GridGeometry::GetGridPosInDir(cell, dir, width);
        const int value = gridMatrix[static_cast<size_t>(target)];
        bool available = value == 0;
        // A cell of the line's own colour is closed except for stepping back: onto _lastCellPos,
        // or onto the start cell while the line has at most one piece, since activeSegmentIndex is
        // 0 for both none and one.
        if (value == colorIndex && value > 0)
            available = (target == startCell && activeSegmentIndex == 0) || target == _lastCellPos;
        if (available) result.push_back(dir);
    }
    return result;
}

OneLineBoard::Outcome OneLineBoard::CheckCompleted(bool shouldReset) {
    if (isCompleted) return Outcome::None;
    Outcome outcome = Outcome::None;
    if (IsFull()) {
        isConnecting = false;
        blockTouches = true;
        isCompleted = true;
        outcome = Outcome::Solved;
    } else if (shouldReset) {
        // The board is emptied before the event goes out, so a listener told of Failed already
        // sees the line gone.
        Reset();
        outcome = Outcome::Failed;
    }
    if (outcome != Outcome::None && events.tested) events.tested(outcome);
    return outcome;
}

bool OneLineBoard::BeginDrag(bool onStartLabel) {
    if (blockTouches || isConnecting || !onStartLabel) return false;
    _lastLineSegmentPos = _lastCellPos = startCell;
    ClearPath(true);
    isConnecting = true;
    return true;
}

void OneLineBoard::Drag(std::optional<int> cell, bool onStartLabel) {
    if (blockTouches || !isConnecting) return;
    // The label lies outside the cell test, so backing onto it takes away the first piece here.
    if (onStartLabel && activePath.size() == 1) {
        RemoveLineSegment();
        return;
    }
    if (!cell || *cell < 0 || *cell >= static_cast<int>(gridMatrix.size()) || *cell == NewestCell()) return;
    const int value = gridMatrix[static_cast<size_t>(*cell)];
    if (value == 0) {
        // A stroke that skips a cell adds nothing; the line grows again once the pointer reaches a
        // free neighbour of its end.
        if (GridGeometry::IsAdjacent(NewestCell(), *cell, width)) {
            // Must come before CreateLineSegment, which overwrites _lastLineSegmentPos with the
            // new cell.
            _lastCellPos = _lastLineSegmentPos;
            CreateLineSegment(*cell, false);
        }
        return;
    }
    if (value >= 1 && *cell == _lastCellPos) RemoveLineSegment();
}

void OneLineBoard::EndDrag() {
    if (!isConnecting) return;
    isConnecting = false;
    // A solving step has already cleared isConnecting, so a release that gets here is an
    // unfinished line and fails the attempt.
    CheckCompleted(true);
}

void OneLineBoard::SelectStartPoint() {
    _lastLineSegmentPos = startCell;
    selection = {};
    selection.kind = GridSelection::Kind::Anchor;
    selection.cell = startCell;
    selection.directions = GetAvailableDirections(startCell, startColor);
}

void OneLineBoard::SelectNewestPiece(int cell) {
    selection = {};
    selection.kind = GridSelection::Kind::Piece;
    selection.pieceId = activePath.empty() ? -1 : activePath.back().id;
    selection.cell = NewestCell();
    selection.directions = GetAvailableDirections(cell, startColor);
}

void OneLineBoard::InputChanged(bool gamepad) {
    if (isConnecting || !activePath.empty()) {
        // A change of device drops an unfinished line, while a solved one stays drawn.
        if (!isCompleted) ClearPath(true);
        isConnecting = false;
    }
    activeSegmentIndex = 0;
    if (gamepad && !isCompleted) SelectStartPoint();
}

void OneLineBoard::AdvancePath(Direction dir) {
    if (isCompleted) return;
    const auto available = GetAvailableDirections(_lastLineSegmentPos, startColor);
    if (std::find(available.begin(), available.end(), dir) == available.end()) return;
    isConnecting = true;
    _lastCellPos = _lastLineSegmentPos;
    const int target = GridGeometry::GetGridPosInDir(_lastLineSegmentPos, dir, width);
    // Tested before the step back below, because a line of one piece has no second newest piece to
    // compare with.
    if (target == startCell) {
        ClearPath(true);
        isConnecting = false;
        SelectStartPoint();
        return;
    }
    if (activePath.size() >= 2 && target == activePath[activePath.size() - 2].gridPosition) {
        RemoveLineSegment();
    } else {
        CreateLineSegment(target, false);
    }
    if (!isCompleted) SelectNewestPiece(NewestCell());
}

void OneLineBoard::Cross() {
    if (isCompleted || activePath.empty()) return;
    ClearPath(true);
    isConnecting = false;
    SelectStartPoint();
}

void OneLineBoard::Cancel() {
    if (isCompleted) return;
    ClearPath(true);
    isConnecting = false;
}

void OneLineBoard::Reset() {
    // Goes by colour and not by activePath, so positive cells that no piece covers are freed too;
    // blocked cells keep -1.
    for (size_t i = 0; i < gridMatrix.size(); ++i)
        if (static_cast<int>(i) != startCell && gridMatrix[i] > 0) gridMatrix[i] = 0;
    ClearPath(false);
    isConnecting = false;
}

bool OneLineBoard::SetCompleted() {
    // Set before any piece is drawn, so the CheckCompleted inside CreateLineSegment returns at
    // once and no tested event is sent.
    isCompleted = true;
    blockTouches = true;
    isConnecting = false;
    ClearPath(false);
    const int cells = static_cast<int>(gridMatrixCompleted.size());
    // The count sets the highest number expected. Cells numbered 1, 2 and 4 give 3; the search for
    // 3 fails, and the pieces for 1 and 2 stay drawn while the result is false.
    const int count = static_cast<int>(
        std::count_if(gridMatrixCompleted.begin(), gridMatrixCompleted.end(), [](int v) { return v > 0; }));
    bool whole = true;
    int previous = -1;
    for (int k = 1; k <= count; ++k) {
        // One pass over the cells from just after the previous one; a missing number ends the line.
        int found = -1;
        for (int step = 1; step <= cells; ++step) {
            const int cell = (previous + step) % cells;
            if (gridMatrixCompleted[static_cast<size_t>(cell)] == k) {
                found = cell;
                break;
            }
        }
        if (found < 0) {
            whole = false;
            break;
        }
        CreateLineSegment(found, k == 1);
        previous = found;
    }
    return whole;
}
