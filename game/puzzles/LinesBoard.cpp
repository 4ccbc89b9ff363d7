/*
 * Runs the pair-linking rules on a flat array of cells, where 0 is empty, a positive value is a
 * colour and a negative one a wall. Touch drags and gamepad steps both grow activePath from the
 * anchor in connectStartPoint. Reaching the partner moves that path to completedPath and tests the
 * board. _lastLineSegmentPos is the path's head and _lastCellPos the cell a step back would return
 * to, so both must move with each piece. The owner follows through the events.
 */
#include "game/puzzles/LinesBoard.h"

#include "game/puzzles/GridGeometry.h"

#include <algorithm>

LinesBoard::LinesBoard(int width_, std::vector<int> grid, std::vector<int> solution,
                       std::vector<Anchor> anchors)
    : width(width_), gridMatrix(std::move(grid)), gridMatrixCompleted(std::move(solution)),
      anchorPoints(std::move(anchors)) {
    // Both grids are padded with empty cells or cut to width * width, so an index checked against
    // one is valid in the other.
    gridMatrix.resize(static_cast<size_t>(width * width), 0);
    gridMatrixCompleted.resize(gridMatrix.size(), 0);
}

std::optional<int> LinesBoard::AnchorAt(int cell) const {
    for (size_t i = 0; i < anchorPoints.size(); ++i)
        if (anchorPoints[i].gridPosition == cell) return static_cast<int>(i);
    return std::nullopt;
}

int LinesBoard::StartColor() const {
    return connectStartPoint >= 0 ? anchorPoints[static_cast<size_t>(connectStartPoint)].index : 0;
}

int LinesBoard::NewestCell() const {
    // An empty path starts at its anchor's cell.
    return activePath.empty() ? _lastLineSegmentPos : activePath.back().gridPosition;
}

// The cell must lie inside the grid. The origin direction is worked out from the old head, so
// _lastLineSegmentPos may move to the new cell only afterwards. With noDir the piece reaches
// towards no neighbour.
void LinesBoard::CreateLineSegment(int cell, int colorIndex, bool noDir) {
    Piece piece;
    piece.id = nextPieceId++;
    piece.gridPosition = cell;
    piece.index = colorIndex;
    piece.originDirection =
        noDir ? Direction::none : GridGeometry::OriginDirectionFrom(_lastLineSegmentPos, cell);
    gridMatrix[static_cast<size_t>(cell)] = colorIndex;
    activePath.push_back(piece);
    _lastLineSegmentPos = cell;
    activeSegmentIndex = static_cast<int>(activePath.size()) - 1;
    // Raised last, so a handler already sees the piece in the path and in the grid.
    if (events.pieceCreated) events.pieceCreated(piece);
}

void LinesBoard::DestroyPiece(const Piece& piece) {
    if (events.pieceDestroyed) events.pieceDestroyed(piece.id);
}

// Takes back the newest piece and moves both positions with it. With the anchor at 4 and pieces on
// 5, 6 and 7, removing 7 leaves the head at 6 and the step-back cell at 5.
void LinesBoard::RemoveLineSegment() {
    if (activePath.empty()) {
        _lastCellPos = _lastLineSegmentPos =
            connectStartPoint >= 0 ? anchorPoints[static_cast<size_t>(connectStartPoint)].gridPosition : -1;
        return;
    }
    // Copied because the entry is gone after pop_back, while the event still needs its id.
    const Piece newest = activePath.back();
    if (!AnchorAt(newest.gridPosition)) gridMatrix[static_cast<size_t>(newest.gridPosition)] = 0;
    activePath.pop_back();
    DestroyPiece(newest);
    activeSegmentIndex = std::max(0, static_cast<int>(activePath.size()) - 1);
    if (activePath.size() >= 2) {
        _lastCellPos = activePath[activePath.size() - 2].gridPosition;
    } else if (activePath.size() == 1) {
        _lastCellPos = -1;
    } else {
        _lastCellPos = _lastLineSegmentPos =
            anchorPoints[static_cast<size_t>(connectStartPoint)].gridPosition;
        return;
    }
    _lastLineSegmentPos = activePath.back().gridPosition;
}

// Leaves isConnecting and the head position alone; callers set those themselves. Without resetGrid
// the cells keep their colours.
void LinesBoard::ClearActivePath(bool resetGrid) {
    for (const Piece& piece : activePath) {
        auto& value = gridMatrix[static_cast<size_t>(piece.gridPosition)];
        // Walls and anchor cells keep their values.
        if (resetGrid && !AnchorAt(piece.gridPosition) && value > 0) value = 0;
        DestroyPiece(piece);
    }
    activePath.clear();
}

std::vector<Direction> LinesBoard::GetAvailableDirections(int cell, int colorIndex) const {
    std::vector<Direction> result;
    for (Direction dir : GridGeometry::GetAvailableDirections(cell, width)) {
        const int target = GridGeometry::GetGridPosInDir(cell, dir, width);
        const int value = gridMatrix[static_cast<size_t>(target)];
        // An empty cell is open. A cell of the same colour is open only if it holds another
        // anchor, is the start anchor while the path has at most one piece, or is the cell just
        // before the head.
        bool available = value == 0;
        if (value == colorIndex && colorIndex > 0) {
            const auto anchor = AnchorAt(target);
            if (anchor && *anchor != connectStartPoint) available = true;
            if (anchor && *anchor == connectStartPoint && activeSegmentIndex == 0) available = true;
            if (target == _lastCellPos) available = true;
        }
        if (available) result.push_back(dir);
    }
    return result;
}

// Looks at the head's neighbours and returns the first anchor of the origin's colour other than
// the origin itself. With an empty path the head is the start anchor's own cell, so adjacent
// partners are found at once.
std::optional<int> LinesBoard::IsActivePathNearAnchor(int origin) const {
    const int from = NewestCell();
    if (from < 0) return std::nullopt;
    const int color = anchorPoints[static_cast<size_t>(origin)].index;
    for (Direction dir : GridGeometry::GetAvailableDirections(from, width)) {
        const auto anchor = AnchorAt(GridGeometry::GetGridPosInDir(from, dir, width));
        if (anchor && *anchor != origin && anchorPoints[static_cast<size_t>(*anchor)].index == color)
            return anchor;
    }
    return std::nullopt;
}

// Links only when the given anchor has the path's colour and touches its head. The partner's cell
// gets a piece of its own; the start anchor's cell gets none.
bool LinesBoard::TryCompleteAt(int anchor) {
    if (anchor == connectStartPoint || anchorPoints[static_cast<size_t>(anchor)].index != StartColor())
        return false;
    const auto near = IsActivePathNearAnchor(connectStartPoint);
    if (!near || *near != anchor) return false;
    CreateLineSegment(anchorPoints[static_cast<size_t>(anchor)].gridPosition, StartColor(), false);
    // Cleared before linking, so the handlers of linked and tested find the drag already over.
    isConnecting = false;
    LinkPoints(connectStartPoint, anchor);
    return true;
}

// Moves the drawn path to the finished ones. The ids are collected first, as both anchors need
// them after activePath is emptied. The linked event comes before the completion test, so an owner
// hears of the link before the outcome.
void LinesBoard::LinkPoints(int start, int end) {
    ++_linkedLines;
    std::vector<int> ids;
    for (const Piece& piece : activePath)
        ids.push_back(piece.id);
    anchorPoints[static_cast<size_t>(start)].isActive = false;
    anchorPoints[static_cast<size_t>(end)].isActive = false;
    anchorPoints[static_cast<size_t>(start)].completePath = ids;
    anchorPoints[static_cast<size_t>(end)].completePath = ids;
    completedPath.insert(completedPath.end(), activePath.begin(), activePath.end());
    activePath.clear();
    activeSegmentIndex = 0;
    if (events.linked) events.linked(start, end, ids);
    const Outcome outcome = CheckCompleted();
    if (outcome != Outcome::None && events.tested) events.tested(outcome);
}

bool LinesBoard::IsLinked() const {
    return std::none_of(anchorPoints.begin(), anchorPoints.end(), [](const Anchor& a) { return a.isActive; });
}

bool LinesBoard::IsFull() const {
    return std::find(gridMatrix.begin(), gridMatrix.end(), 0) == gridMatrix.end();
}

// Solved needs every anchor linked and no cell at 0. If only one holds, no valid finish is left
// without undoing a line: all pairs linked with one empty cell is Failed, and so is a full grid
// with an open pair. Either outcome blocks touches, and after a failure ResetBoard lifts the
// block.
LinesBoard::Outcome LinesBoard::CheckCompleted() {
    const bool linked = IsLinked();
    const bool full = IsFull();
    if (linked && full) {
        isCompleted = true;
        blockTouches = true;
        return Outcome::Solved;
    }
    if (linked != full) {
        _linkedLines = 0;
        blockTouches = true;
        return Outcome::Failed;
    }
    return Outcome::None;
}

// Call this only for a linked colour, since the link count drops unconditionally. Both anchors
// hold the same ids, so the first list found serves for the pair. Anchor cells keep their colour,
// the others become empty.
void LinesBoard::RemoveCompletedPath(int colorIndex) {
    std::vector<int> ids;
    for (Anchor& anchor : anchorPoints) {
        if (anchor.index != colorIndex) continue;
        if (ids.empty()) ids = anchor.completePath;
        anchor.completePath.clear();
        anchor.isActive = true;
    }
    for (int id : ids) {
        const auto it = std::find_if(completedPath.begin(), completedPath.end(),
                                     [id](const Piece& p) { return p.id == id; });
        if (it == completedPath.end()) continue;
        auto& value = gridMatrix[static_cast<size_t>(it->gridPosition)];
        if (!AnchorAt(it->gridPosition) && value > 0) value = 0;
        // The event reads the piece through the iterator, so it must come before the erase.
        DestroyPiece(*it);
        completedPath.erase(it);
    }
    --_linkedLines;
    if (events.unlinked) events.unlinked(colorIndex);
}

void LinesBoard::PressCell(int cell) {
    if (blockTouches || isConnecting || cell < 0 || cell >= static_cast<int>(gridMatrix.size())) return;
    const int value = gridMatrix[static_cast<size_t>(cell)];
    if (value <= 0) return;
    for (const Anchor& anchor : anchorPoints) {
        // Both anchors of a colour open and close together, so the first one found answers for the
        // pair.
        if (anchor.index != value) continue;
        if (!anchor.isActive) RemoveCompletedPath(value);
        return;
    }
}

void LinesBoard::PressAnchorButton(int anchor) {
    if (blockTouches || isConnecting || anchor < 0 || anchor >= static_cast<int>(anchorPoints.size())) return;
    if (!anchorPoints[static_cast<size_t>(anchor)].isActive)
        RemoveCompletedPath(anchorPoints[static_cast<size_t>(anchor)].index);
}

bool LinesBoard::BeginDrag(std::optional<int> anchorLabel) {
    if (blockTouches || isConnecting || !anchorLabel) return false;
    if (*anchorLabel < 0 || *anchorLabel >= static_cast<int>(anchorPoints.size())) return false;
    connectStartPoint = *anchorLabel;
    // The head must sit on the anchor before the first Drag, because NewestCell falls back to it
    // while the path is empty.
    _lastLineSegmentPos = anchorPoints[static_cast<size_t>(connectStartPoint)].gridPosition;
    ClearActivePath(true);
    isConnecting = true;
    return true;
}

void LinesBoard::Drag(std::optional<int> cell, std::optional<int> anchorLabel) {
    if (blockTouches || !isConnecting) return;
    // Returning to the start anchor's label with a single piece drawn takes that piece back.
    if (anchorLabel && *anchorLabel == connectStartPoint && activePath.size() == 1) {
        RemoveLineSegment();
        return;
    }
    bool tryComplete = !cell.has_value();
    if (cell) {
        if (*cell < 0 || *cell >= static_cast<int>(gridMatrix.size()) || *cell == NewestCell()) return;
        const int value = gridMatrix[static_cast<size_t>(*cell)];
        // An occupied cell never extends the path; it only allows a step back. With pieces on 5
        // and 6, moving the pointer to 5 removes 6.
        if (value > 0) {
            if (*cell == _lastCellPos) RemoveLineSegment();
            return;
        }
        if (value == 0 && GridGeometry::IsAdjacent(NewestCell(), *cell, width)) {
            // The old head becomes the step-back cell, so it must be saved before
            // CreateLineSegment moves the head.
            _lastCellPos = _lastLineSegmentPos;
            CreateLineSegment(*cell, StartColor(), false);
            return;
        }
        // An empty cell that is not adjacent can still finish the path through an anchor's label;
        // a wall cannot.
        tryComplete = value == 0;
    }
    if (tryComplete && anchorLabel) TryCompleteAt(*anchorLabel);
}

// Letting go beside the partner finishes the link. TryCompleteAt clears isConnecting on success,
// so the second test drops only an unfinished path.
void LinesBoard::EndDrag() {
    if (!isConnecting) return;
    if (const auto partner = IsActivePathNearAnchor(connectStartPoint)) TryCompleteAt(*partner);
    if (isConnecting) {
        ClearActivePath(true);
        isConnecting = false;
    }
}

int LinesBoard::FirstOpenAnchor(int exceptColor) const {
    for (size_t i = 0; i < anchorPoints.size(); ++i)
        if (anchorPoints[i].isActive && anchorPoints[i].index != exceptColor) return static_cast<int>(i);
    return -1;
}

// A negative anchor asks for a default: the first open one with activeOnly, otherwise the first of
// all. Selecting also makes the anchor the start and head of the next path, so callers clear a
// drawn path beforehand. A linked anchor offers no directions.
void LinesBoard::SelectAnchorPoint(int anchor, bool activeOnly) {
    if (anchor < 0) anchor = activeOnly ? FirstOpenAnchor(0) : (anchorPoints.empty() ? -1 : 0);
    if (anchor < 0 || anchor >= static_cast<int>(anchorPoints.size())) {
        _selectedAP = -1;
        selection = {};
        return;
    }
    const Anchor& point = anchorPoints[static_cast<size_t>(anchor)];
    _selectedAP = anchor;
    connectStartPoint = anchor;
    _lastLineSegmentPos = point.gridPosition;
    selection = {};
    selection.kind = GridSelection::Kind::Anchor;
    selection.anchor = anchor;
    selection.cell = point.gridPosition;
    if (point.isActive) selection.directions = GetAvailableDirections(point.gridPosition, point.index);
}

void LinesBoard::SelectGridPoint(bool disableDirections) {
    selection = {};
    selection.kind = GridSelection::Kind::Piece;
    selection.pieceId = activePath.empty() ? -1 : activePath.back().id;
    selection.cell = NewestCell();
    if (!disableDirections && _selectedAP >= 0)
        selection.directions =
            GetAvailableDirections(NewestCell(), anchorPoints[static_cast<size_t>(_selectedAP)].index);
}

// Changing the input device abandons a path in progress; the gamepad then gets an open anchor to
// start from.
void LinesBoard::InputChanged(bool gamepad) {
    if (isConnecting) {
        ClearActivePath(true);
        isConnecting = false;
    }
    activeSegmentIndex = 0;
    if (gamepad && !isCompleted) SelectAnchorPoint(-1, true);
}

void LinesBoard::SelectNext() {
    if (isCompleted || blockTouches) return;
    if (isConnecting) {
        ClearActivePath(true);
        isConnecting = false;
    }
    activeSegmentIndex = 0;
    const int count = static_cast<int>(anchorPoints.size());
    // Linked anchors are visited too, so that their pair can be opened again. With four anchors, 3
    // is followed by 0.
    SelectAnchorPoint(_selectedAP < 0 || count == 0 ? -1 : (_selectedAP + 1) % count, _selectedAP < 0);
}

void LinesBoard::SelectPrevious() {
    if (isCompleted || blockTouches) return;
    if (isConnecting) {
        ClearActivePath(true);
        isConnecting = false;
    }
    activeSegmentIndex = 0;
    const int count = static_cast<int>(anchorPoints.size());
    // Adding count keeps the remainder from going negative: with four anchors, 0 goes to (0 + 3) %
    // 4 = 3.
    SelectAnchorPoint(_selectedAP < 0 || count == 0 ? -1 : (_selectedAP + count - 1) % count,
                      _selectedAP < 0);
}

void LinesBoard::AdvancePath(Direction dir) {
    if (isCompleted || blockTouches || connectStartPoint < 0) return;
    // The overlay raises only available directions; anything else would draw over another line.
    const auto available = GetAvailableDirections(_lastLineSegmentPos, StartColor());
    if (std::find(available.begin(), available.end(), dir) == available.end()) return;
    isConnecting = true;
    // Moved only after the direction check, which relies on the old value to permit a step back.
    _lastCellPos = _lastLineSegmentPos;
    const int target = GridGeometry::GetGridPosInDir(_lastLineSegmentPos, dir, width);
    const Anchor& start = anchorPoints[static_cast<size_t>(connectStartPoint)];
    // Back on the start anchor the whole path is dropped and the anchor is selected again.
    if (target == start.gridPosition) {
        ClearActivePath(true);
        isConnecting = false;
        activeSegmentIndex = 0;
        SelectAnchorPoint(connectStartPoint, false);
        return;
    }
    // The target is the piece before the head, so this is a step back; RemoveLineSegment then sets
    // both positions anew.
    if (activePath.size() >= 2 && target == activePath[activePath.size() - 2].gridPosition) {
        RemoveLineSegment();
        SelectGridPoint(false);
        return;
    }
    const int color = start.index;
    CreateLineSegment(target, color, false);
    const auto anchor = AnchorAt(target);
    // The start anchor was handled above, so an anchor of this colour is the partner.
    if (anchor && anchorPoints[static_cast<size_t>(*anchor)].index == color) {
        isConnecting = false;
        const int startAnchor = connectStartPoint;
        selection = {};
        selection.kind = GridSelection::Kind::Anchor;
        selection.anchor = *anchor;
        selection.cell = target;
        LinkPoints(startAnchor, *anchor);
        // After a solved or failed board the selection stays on the partner; otherwise it moves to
        // the first open anchor of another colour.
        if (!isCompleted && !blockTouches) {
            const int next = FirstOpenAnchor(color);
            if (next >= 0) SelectAnchorPoint(next, false);
        }
        return;
    }
    SelectGridPoint(false);
}

// Returns false when an open anchor is selected and nothing is drawn. Otherwise the path is
// dropped, a linked pair is opened, and the same anchor is selected again to refresh its
// directions.
bool LinesBoard::TryResetActivePath() {
    if (_selectedAP < 0) return false;
    const Anchor& selected = anchorPoints[static_cast<size_t>(_selectedAP)];
    if (selected.isActive && !isConnecting && activePath.empty()) return false;
    if (isConnecting || !activePath.empty()) {
        ClearActivePath(true);
        isConnecting = false;
    }
    activeSegmentIndex = 0;
    if (!selected.isActive) RemoveCompletedPath(selected.index);
    SelectAnchorPoint(_selectedAP, false);
    return true;
}

// With a path drawn from the selected anchor, the first call drops it and returns false; the next
// finds nothing to undo and returns true.
bool LinesBoard::Cancel() {
    if (isCompleted || blockTouches) return true;
    return !TryResetActivePath();
}

int LinesBoard::TakeLineSoundIndex(int soundCount) {
    if (soundCount <= 0) return -1;
    // The count may be smaller than at the last call, so the stored index is checked first. With
    // three sounds the results run 0, 1, 2, 0.
    if (lineSoundIndex >= soundCount) lineSoundIndex = 0;
    const int index = lineSoundIndex;
    lineSoundIndex = (lineSoundIndex + 1) % soundCount;
    return index;
}

// Empties the coloured cells itself, so ClearActivePath need not touch the grid. isCompleted is
// left as it is, which CompleteWithHelp relies on. The selection comes last because it looks for
// an active anchor.
void LinesBoard::ResetBoard(bool raiseEvent) {
    for (size_t i = 0; i < gridMatrix.size(); ++i)
        if (!AnchorAt(static_cast<int>(i)) && gridMatrix[i] > 0) gridMatrix[i] = 0;
    for (Anchor& anchor : anchorPoints) {
        anchor.isActive = true;
        anchor.completePath.clear();
    }
    ClearActivePath(false);
    isConnecting = false;
    for (const Piece& piece : completedPath)
        DestroyPiece(piece);
    completedPath.clear();
    _linkedLines = 0;
    blockTouches = false;
    lineSoundIndex = 0;
    if (raiseEvent && events.resetted) events.resetted();
    SelectAnchorPoint(-1, true);
}

void LinesBoard::Reset() {
    if (isCompleted) return;
    ResetBoard(true);
}

// Rebuilds the pieces from colours alone; the grid holds no drawing order, so they get no origin
// direction. CreateLineSegment puts them in activePath, from where they move to completedPath as
// one list.
bool LinesBoard::SetCompleted(const std::vector<int>& grid) {
    const bool fits = grid.size() == gridMatrix.size();
    const std::vector<int>& source = fits ? grid : gridMatrixCompleted;
    isCompleted = true;
    blockTouches = true;
    isConnecting = false;
    for (Anchor& anchor : anchorPoints)
        anchor.isActive = false;
    ClearActivePath(false);
    for (const Piece& piece : completedPath)
        DestroyPiece(piece);
    completedPath.clear();
    for (size_t i = 0; i < source.size(); ++i) {
        // Walls and cells left empty get no piece.
        if (source[i] <= 0) continue;
        CreateLineSegment(static_cast<int>(i), source[i], true);
    }
    completedPath = std::move(activePath);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
    activePath.clear();
    activeSegmentIndex = 0;
    return fits;
}

void LinesBoard::CompleteWithHelp() {
    isCompleted = true;
    // Must precede SetCompleted, because it lifts the touch block that SetCompleted sets again. No
    // reset event is raised.
    ResetBoard(false);
    SetCompleted(gridMatrixCompleted);
    // Two anchors make one line, so six anchors count as three.
    _linkedLines = static_cast<int>(anchorPoints.size() / 2);
}
