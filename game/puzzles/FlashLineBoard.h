#pragma once
#include "game/puzzles/Direction.h"
#include "game/puzzles/FlashSequence.h"
#include "game/puzzles/GridSelection.h"

#include <functional>
#include <optional>
#include <vector>

// The rules of the memory grid, free of the scene: the player redraws the flashed lines in order,
// each line as its own stroke. Only drawn pieces are judged; flashed cells live with the component.
class FlashLineBoard {
public:
    struct Piece {
        int id = 0;
        int gridPosition = 0;
        int index = 0;
        Direction originDirection = Direction::none;
        // Strokes finished before this piece; later strokes draw above earlier ones.
        int linesDrawn = 0;
    };

    enum class Outcome { None, LineDone, Solved, Failed };

    struct Events {
        std::function<void(const Piece&)> pieceCreated;
        std::function<void(Outcome)> tested;
        // The drawing was removed: every drawn piece goes.
        std::function<void()> pathCleared;
    };

    FlashLineBoard(int width, std::vector<int> grid, const std::vector<FlashSequence>& sequences);

    Events events;

    // Touch and mouse; ignored while blocked or solved.
    void PressCell(int cell);
    void DragTo(int cell);
    // A release, or a tap on the stroke's first cell: a stroke still short of its line fails.
    void EndTouch();

    // Gamepad.
    void InputChanged(bool gamepad, int startCell);
    void SelectGridPoint(int cell, bool disableDirections);
    void Move(Direction dir);
    void Cross();
    void DropStroke();

    // Removes the drawing.
    void ClearPath();
    void SetBlockTouches(bool state) { blockTouches = state; }
    void SetCompleted();

    std::vector<Direction> GetAvailableDirections(int cell) const;
    // The colour of the line that the next drawn piece belongs to.
    int DrawingColor() const;

    int Width() const { return width; }
    const std::vector<int>& Grid() const { return gridMatrix; }
    const std::vector<std::vector<int>>& SequenceChecks() const { return _sequenceChecks; }
    const std::vector<Piece>& DrawnPath() const { return drawnPath; }
    const GridSelection& Selection() const { return selection; }
    int LinesDrawn() const { return _activeLinesDrawnCount; }
    int SelectedCell() const { return _lastLineSegmentPos; }
    bool IsConnecting() const { return isConnecting; }
    bool BlockTouches() const { return blockTouches; }
    bool IsCompleted() const { return isCompleted; }

private:
    struct Walk {
        size_t list = 0;
        size_t position = 0;
        bool match = true;
    };
    Walk WalkDrawn() const;
    void CreateLineSegment(int cell, bool noDir);
    Outcome CheckCompleted(bool shouldReset);
    bool IsCell(int cell) const { return cell >= 0 && cell < static_cast<int>(gridMatrix.size()); }

    int width;
    std::vector<int> gridMatrix;
    std::vector<std::vector<int>> _sequenceChecks;
    std::vector<int> lineColors;
    std::vector<Piece> drawnPath;
    GridSelection selection;
    bool isConnecting = false;
    bool blockTouches = false;
    bool isCompleted = false;
    int _activeLinesDrawnCount = 0;
    int _lastLineSegmentPos = -1;
    int _lastCellPos = -1;
    int nextPieceId = 1;
};
