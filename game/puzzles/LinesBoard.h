#pragma once
#include "game/puzzles/Direction.h"
#include "game/puzzles/GridSelection.h"

#include <functional>
#include <optional>
#include <vector>

// The rules of the pair-linking grid, free of the scene: the cells, the anchors, the path being drawn
// and the linked paths. The component mirrors the pieces as line objects and plays the timing around
// the outcomes.
class LinesBoard {
public:
    struct Anchor {
        int index = 0; // colour
        int gridPosition = 0;
        bool isActive = true;
        // The linked path's pieces; both anchors of a pair hold the same list.
        std::vector<int> completePath;
    };

    struct Piece {
        int id = 0;
        int gridPosition = 0;
        int index = 0;
        Direction originDirection = Direction::none;
    };

    enum class Outcome { None, Solved, Failed };

    struct Events {
        std::function<void(const Piece&)> pieceCreated;
        std::function<void(int pieceId)> pieceDestroyed;
        // A pair was linked; the pieces are those of its path, before the completion test runs.
        std::function<void(int startAnchor, int endAnchor, const std::vector<int>& pieceIds)> linked;
        // A linked pair was opened again by the player: a mistake.
        std::function<void(int colorIndex)> unlinked;
        // The completion test after a link found the board solved or failed.
        std::function<void(Outcome)> tested;
        std::function<void()> resetted;
    };

    LinesBoard(int width, std::vector<int> grid, std::vector<int> solution, std::vector<Anchor> anchors);

    Events events;

    // Touch and mouse. Each ignores itself while touches are blocked.
    // Pressing a cell (a "CELL_" square) or the button of an anchor: a linked line there is opened again.
    void PressCell(int cell);
    void PressAnchorButton(int anchor);
    // A drag begun on an anchor's label starts a path there; false when nothing started.
    bool BeginDrag(std::optional<int> anchorLabel);
    // The pointer is over a cell, or over an anchor's label, or over neither.
    void Drag(std::optional<int> cell, std::optional<int> anchorLabel);
    void EndDrag();

    // Gamepad.
    void InputChanged(bool gamepad);
    void SelectAnchorPoint(int anchor, bool activeOnly);
    void SelectNext();
    void SelectPrevious();
    void AdvancePath(Direction dir);
    // Drops the path being drawn or opens the selected linked pair; false when there was nothing to do.
    bool TryResetActivePath();
    // Circle: true when the puzzle should be left.
    bool Cancel();

    // Empties the board again; refused once the puzzle is solved.
    void Reset();
    // Restore as solved: one piece per coloured cell of the given grid; a grid of the wrong size
    // falls back to the stored solution (returns false then).
    bool SetCompleted(const std::vector<int>& grid);
    // Help: the stored solution drawn, then the completion test.
    void CompleteWithHelp();

    std::vector<Direction> GetAvailableDirections(int cell, int colorIndex) const;
    // The next item of the link-sound array of the given length, cycling.
    int TakeLineSoundIndex(int soundCount);

    int Width() const { return width; }
    const std::vector<int>& Grid() const { return gridMatrix; }
    const std::vector<int>& Solution() const { return gridMatrixCompleted; }
    const std::vector<Anchor>& Anchors() const { return anchorPoints; }
    const std::vector<Piece>& ActivePath() const { return activePath; }
    const std::vector<Piece>& CompletedPath() const { return completedPath; }
    const GridSelection& Selection() const { return selection; }
    std::optional<int> AnchorAt(int cell) const;
    int ConnectStartPoint() const { return connectStartPoint; }
    int SelectedAnchor() const { return _selectedAP; }
    int ActiveSegmentIndex() const { return activeSegmentIndex; }
    int GetLinkedLines() const { return _linkedLines; }
    int LineSoundIndex() const { return lineSoundIndex; }
    bool IsConnecting() const { return isConnecting; }
    bool BlockTouches() const { return blockTouches; }
    bool IsCompleted() const { return isCompleted; }
    bool IsLinked() const;
    bool IsFull() const;

private:
    void CreateLineSegment(int cell, int colorIndex, bool noDir);
    void RemoveLineSegment();
    void ClearActivePath(bool resetGrid);
    void DestroyPiece(const Piece& piece);
    void RemoveCompletedPath(int colorIndex);
    void LinkPoints(int start, int end);
    Outcome CheckCompleted();
    void ResetBoard(bool raiseEvent);
    std::optional<int> IsActivePathNearAnchor(int origin) const;
    bool TryCompleteAt(int anchor);
    void SelectGridPoint(bool disableDirections);
    int FirstOpenAnchor(int exceptColor) const;
    int NewestCell() const;
    int StartColor() const;

    int width;
    std::vector<int> gridMatrix;
    std::vector<int> gridMatrixCompleted;
    std::vector<Anchor> anchorPoints;
    std::vector<Piece> activePath;
    std::vector<Piece> completedPath;
    GridSelection selection;
    int connectStartPoint = -1;
    int _selectedAP = -1;
    bool isConnecting = false;
    bool blockTouches = false;
    bool isCompleted = false;
    int _linkedLines = 0;
    int activeSegmentIndex = 0;
    int _lastLineSegmentPos = -1;
    int _lastCellPos = -1;
    int lineSoundIndex = 0;
    int nextPieceId = 1;
};
