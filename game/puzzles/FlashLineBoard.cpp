/*
 * Judges a player's redrawing of flashed lines on a square grid, from touch or gamepad input. Both
 * kinds of input open a stroke by setting isConnecting, then append pieces through
 * CreateLineSegment, which tests the drawing after each one. The test replays the whole drawnPath
 * against the expected cells, so no progress counter has to be kept in step with it. A solved or
 * failed test sets blockTouches, and after a failure the owner has to call ClearPath and
 * SetBlockTouches(false) before a new attempt.
 */
#include "game/puzzles/FlashLineBoard.h"

#include "game/puzzles/GridGeometry.h"

#include <algorithm>

FlashLineBoard::FlashLineBoard(int width_, std::vector<int> grid, const std::vector<FlashSequence>& sequences)
    : width(width_), gridMatrix(std::move(grid)) {
    // Pads a short grid with free cells and cuts a long one, so IsCell accepts exactly 0 to width
    // * width - 1.
    gridMatrix.resize(static_cast<size_t>(width * width), 0);
    // Groups are flattened: _sequenceChecks and lineColors share one index per line, whatever
    // group it came from.
    for (const FlashSequence& group : sequences) {
        for (const FlashSegment& line : group.Segments) {
            _sequenceChecks.push_back(line.Sequence);
            lineColors.push_back(line.LineColorIndex);
        }
    }
}

// Moves to the next line when a further piece arrives, not when a line fills up. With lines
// {0,1,2} and {5,8}, drawing 0, 1, 2 ends at list 0, position 3, which CheckCompleted reads as a
// finished line; drawing 5 then gives list 1, position 1.
FlashLineBoard::Walk FlashLineBoard::WalkDrawn() const {
    Walk walk;
    for (const Piece& piece : drawnPath) {
        if (walk.list < _sequenceChecks.size() && walk.position >= _sequenceChecks[walk.list].size()) {
            ++walk.list;
            walk.position = 0;
        }
        if (walk.list >= _sequenceChecks.size()) {
            walk.match = false;
            break;
        }
        if (piece.gridPosition != _sequenceChecks[walk.list][walk.position]) walk.match = false;
        ++walk.position;
    }
    return walk;
}

// Looks one piece ahead: a full line already yields the next line's colour. Past the last line the
// index is clamped to the last colour.
int FlashLineBoard::DrawingColor() const {
    if (lineColors.empty()) return 1;
    const Walk walk = WalkDrawn();
    size_t list = walk.list;
    if (list < _sequenceChecks.size() && walk.position >= _sequenceChecks[list].size()) ++list;
    return lineColors[std::min(list, lineColors.size() - 1)];
}

void FlashLineBoard::CreateLineSegment(int cell, bool noDir) {
    Piece piece;
    piece.id = nextPieceId++;
    piece.gridPosition = cell;
    // Must be asked before the push below, because DrawingColor describes the piece that comes
    // next.
    piece.index = DrawingColor();
    piece.originDirection =
        noDir ? Direction::none : GridGeometry::OriginDirectionFrom(_lastLineSegmentPos, cell);
    piece.linesDrawn = _activeLinesDrawnCount;
    drawnPath.push_back(piece);
    _lastLineSegmentPos = cell;
    // Sent before the test, so listeners know the piece before they hear an outcome about it.
    if (events.pieceCreated) events.pieceCreated(piece);
    CheckCompleted(false);
}

FlashLineBoard::Outcome FlashLineBoard::CheckCompleted(bool shouldReset) {
    if (isCompleted) return Outcome::None;
    const Walk walk = WalkDrawn();
    const bool lineDone =
        walk.list < _sequenceChecks.size() && walk.position == _sequenceChecks[walk.list].size();
    const bool allDone = lineDone && walk.list + 1 == _sequenceChecks.size();
    Outcome outcome = Outcome::None;
    if (lineDone && walk.match && !allDone && !shouldReset) {
        isConnecting = false;
        outcome = Outcome::LineDone;
    }
    // A line that was just matched has cleared isConnecting above and counts. The last line and a
    // wrong one still have it set here, so they leave the count alone.
    if (lineDone && !isConnecting) ++_activeLinesDrawnCount;
    if (allDone && walk.match) {
        isConnecting = false;
        blockTouches = true;
        isCompleted = true;
        outcome = Outcome::Solved;
    } else if (!walk.match || (shouldReset && !lineDone)) {
        isConnecting = false;
        blockTouches = true;
        outcome = Outcome::Failed;
    }
    if (outcome != Outcome::None && events.tested) events.tested(outcome);
    return outcome;
}

void FlashLineBoard::PressCell(int cell) {
    if (blockTouches || isCompleted || isConnecting || !IsCell(cell) || _sequenceChecks.empty()) return;
    _lastLineSegmentPos = cell;
    isConnecting = true;
    CreateLineSegment(cell, true);
}

void FlashLineBoard::DragTo(int cell) {
    if (blockTouches || isCompleted || !isConnecting || !IsCell(cell)) return;
    // Staying on the same cell or skipping over one adds nothing, so the stroke remains a chain of
    // neighbours.
    if (cell == _lastLineSegmentPos || !GridGeometry::IsAdjacent(_lastLineSegmentPos, cell, width)) return;
    _lastCellPos = _lastLineSegmentPos;
    CreateLineSegment(cell, false);
}

void FlashLineBoard::EndTouch() {
    // A stroke that completed its line has already cleared isConnecting, so its release stops here
    // and is not judged as short.
    if (blockTouches || isCompleted || !isConnecting) return;
    isConnecting = false;
    CheckCompleted(true);
}

std::vector<Direction> FlashLineBoard::GetAvailableDirections(int cell) const {
    std::vector<Direction> result;
    if (!IsCell(cell)) return result;
    for (Direction dir : GridGeometry::GetAvailableDirections(cell, width))
        if (gridMatrix[static_cast<size_t>(GridGeometry::GetGridPosInDir(cell, dir, width))] >= 0)
            result.push_back(dir);
    return result;
}

void FlashLineBoard::SelectGridPoint(int cell, bool disableDirections) {
    selection = {};
    const bool onStroke = isConnecting && !drawnPath.empty();
    selection.kind = onStroke ? GridSelection::Kind::Piece : GridSelection::Kind::Cell;
    selection.pieceId = onStroke ? drawnPath.back().id : -1;
    selection.cell = cell;
    if (!disableDirections) selection.directions = GetAvailableDirections(cell);
    _lastLineSegmentPos = cell;
}

void FlashLineBoard::InputChanged(bool gamepad, int startCell) {
    // Dropped first, so the selection below is made on a cell and not on a piece of the old
    // stroke.
    DropStroke();
    if (gamepad && !isCompleted && !blockTouches) SelectGridPoint(startCell, false);
}

void FlashLineBoard::Move(Direction dir) {
    if (isCompleted || blockTouches) return;
    const auto available = GetAvailableDirections(_lastLineSegmentPos);
    if (std::find(available.begin(), available.end(), dir) == available.end()) return;
    _lastCellPos = _lastLineSegmentPos;
    const int target = GridGeometry::GetGridPosInDir(_lastLineSegmentPos, dir, width);
    if (isConnecting) CreateLineSegment(target, false);
    // The new piece may have solved or failed the puzzle, and then the selection stays where it
    // was.
    if (!blockTouches) SelectGridPoint(target, false);
}

void FlashLineBoard::Cross() {
    if (isCompleted || blockTouches || isConnecting || !IsCell(_lastLineSegmentPos)) return;
    isConnecting = true;
    const int cell = _lastLineSegmentPos;
    CreateLineSegment(cell, true);
    if (!blockTouches) SelectGridPoint(cell, false);
}

void FlashLineBoard::DropStroke() {
    if (!isConnecting) return;
    isConnecting = false;
    // Clears finished lines too, so the player starts again from the first one.
    ClearPath();
}

void FlashLineBoard::ClearPath() {
    drawnPath.clear();
    if (events.pathCleared) events.pathCleared();
    _activeLinesDrawnCount = 0;
}

void FlashLineBoard::SetCompleted() {
    isCompleted = true;
    blockTouches = true;
    isConnecting = false;
}
