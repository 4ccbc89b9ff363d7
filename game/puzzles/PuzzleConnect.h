#pragma once
#include "engine/core/Event.h"
#include "engine/time/Routine.h"
#include "game/puzzles/AnchorPoint.h"
#include "game/puzzles/ConnectGrid.h"
#include "game/puzzles/PuzzleBase.h"

#include <vector>

// The swapping grid: coloured points swap with a neighbouring point until the points of every
// colour form one group, within a swap limit; using the limit up unsolved puts every point back.
class PuzzleConnect : public PuzzleBase {
    TARNEL_OBJECT(PuzzleConnect)
public:
    PuzzleConnect() { puzzleType = PuzzleType::connect; }

    static constexpr float SwapSeconds = 0.5f;
    static constexpr float InactiveEmission = 1;
    static constexpr float ActiveEmission = 1.6f;

    int _swapLimit = 5;
    int _gridWidth = 5;
    float _swipeTreshold = 100;
    int _startSelectionIndex = -1;
    std::vector<int> _gridMatrix;
    std::vector<AnchorPoint> _points;
    engine::Action OnSwipeCompleted;
    int swipeCount = 0;

    void Awake() override;

    std::optional<std::vector<int>> GetGridMatrix() override { return _gridMatrix; }
    // Takes a saved layout when it fits the scene's points, then restores as solved.
    void RestoreCompleted(const std::vector<int>& grid) override;
    void SetCompleted();
    void CompleteWithHelp();
    const ConnectGrid& Grid() const { return _grid; }
    // The point standing on a cell, or -1.
    int PointAt(int cell) const;

    void HandleInputChanged(InputTypes input) override;
    void HandleLeftPressed() override;
    void HandleRightPressed() override;
    void HandleUpPressed() override;
    void HandleDownPressed() override;
    void HandleCrossPressed() override;
    void HandleCancelPressed() override;
    void SetInactiveState(bool inactive, bool animated, float delay) override;
    void OnHelpGranted(bool success) override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

private:
    void Measure(engine::Vector2 position);
    void RequestSwap(Direction dir);
    void UpdateConnections();
    void Judge();
    void SelectCell(int cell, Direction incoming);
    void ColourAsSolved();
    bool AcceptsInput() const { return !isCompleted && !_blockTouches; }
    engine::Routine IE_Swipe(Direction dir);
    engine::Routine IE_Complete();
    engine::Routine IE_Reset();
    engine::Routine IE_UpdateInactiveState(bool inactive, bool animated, float delay);

    ConnectGrid _grid;
    std::vector<int> _indexes;
    std::vector<engine::Vector3> _originalPositions;
    std::vector<int> _originalGridPositions;
    int _swipeStartPoint = -1;
    int _startGridPos = -1;
    bool _isSwiping = false;
    bool _blockTouches = false;
    engine::Vector2 _swipeStart{0, 0};
    int _selectedButton = -1;
    int _selectedPos = -1;
};
