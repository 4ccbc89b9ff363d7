#pragma once
#include "game/puzzles/Direction.h"
#include "game/puzzles/GridSelection.h"

#include <functional>
#include <optional>
#include <vector>

// The rules of the single-path grid, free of the scene: one line from the start cell that must cover
// every free cell. Blocked cells hold -1.
class OneLineBoard {
public:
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
        // The completion test found every free cell covered, or a release before that.
        std::function<void(Outcome)> tested;
    };

    // solution numbers the solving line's cells 1 to N; startCell holds startColor.
    OneLineBoard(int width, std::vector<int> grid, std::vector<int> solution, int startCell, int startColor);

    Events events;

    // Touch and mouse; pointer input is ignored once solved.
    bool BeginDrag(bool onStartLabel);
    // The pointer is over a cell, or over the start label, or over neither.
    void Drag(std::optional<int> cell, bool onStartLabel);
    void EndDrag();

    // Gamepad; none of these ever fails the attempt.
    void InputChanged(bool gamepad);
    void SelectStartPoint();
    void AdvancePath(Direction dir);
    void Cross();
    // Circle: drops the line; the puzzle is left after it.
    void Cancel();

    void Reset();
    // Restore or help: the stored solution drawn in its order. False when the numbering is broken;
    // the board is marked solved all the same.
    bool SetCompleted();

    std::vector<Direction> GetAvailableDirections(int cell, int colorIndex) const;

    int Width() const { return width; }
    int StartCell() const { return startCell; }
    int StartColor() const { return startColor; }
    const std::vector<int>& Grid() const { return gridMatrix; }
    const std::vector<int>& Solution() const { return gridMatrixCompleted; }
    const std::vector<Piece>& ActivePath() const { return activePath; }
    const GridSelection& Selection() const { return selection; }
    int ActiveSegmentIndex() const { return activeSegmentIndex; }
    bool IsConnecting() const { return isConnecting; }
    bool BlockTouches() const { return blockTouches; }
    bool IsCompleted() const { return isCompleted; }
    bool IsFull() const;

private:
    void CreateLineSegment(int cell, bool noDir);
    void RemoveLineSegment();
    void ClearPath(bool resetGrid);
    Outcome CheckCompleted(bool shouldReset);
    void SelectNewestPiece(int cell);
    int NewestCell() const { return activePath.empty() ? startCell : activePath.back().gridPosition; }

    int width;
    std::vector<int> gridMatrix;
    std::vector<int> gridMatrixCompleted;
    int startCell;
    int startColor;
    std::vector<Piece> activePath;
    GridSelection selection;
    bool isConnecting = false;
    bool blockTouches = false;
    bool isCompleted = false;
    int activeSegmentIndex = 0;
    int _lastLineSegmentPos;
    int _lastCellPos;
    int nextPieceId = 1;
};
