#pragma once
#include "engine/core/Event.h"
#include "engine/time/Routine.h"
#include "engine/ui/Graphic.h"
#include "game/puzzles/AnchorPoint.h"
#include "game/puzzles/LineSegment.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/puzzles/SlideGrid.h"

#include <vector>

// The sliding grid: each swipe or gamepad direction slides the path's head until a wall or the
// edge, covering the cells it passes; solved when every open cell is covered. A slide that covers
// nothing new fails and clears the path.
class PuzzleSlide : public PuzzleBase {
    TARNEL_OBJECT(PuzzleSlide)
public:
    PuzzleSlide() { puzzleType = PuzzleType::slide; }

    static constexpr float StepSeconds = 0.03f;
    static constexpr float InactiveEmission = 1;
    static constexpr float ActiveEmission = 1.6f;

    int gridWidth = 5;
    float _swipeTreshold = 100;
    engine::Ref<engine::Transform> linePrefab;
    std::vector<int> gridMatrix;
    engine::Ref<engine::Transform> _linesParent;
    AnchorPoint startPoint;
    std::vector<AnchorPoint> blockers;
    engine::Action OnSwipeCompleted;
    bool isSwiping = false;
    bool blockTouches = false;
    int _lastLineSegmentPos = 0;
    int swipeCount = 0;
    engine::Vector2 swipeStart{0, 0};
    std::vector<bool> lineChecks;

    void Awake() override;

    std::optional<std::vector<int>> GetGridMatrix() override { return gridMatrix; }
    void RestoreCompleted(const std::vector<int>& grid) override;
    // Restores the puzzle as solved: every open cell filled.
    void SetCompleted();
    void CompleteWithHelp();
    const std::vector<LineSegment>& ActivePath() const { return _activePath; }
    const SlideGrid& Grid() const { return _grid; }

    // A slide from the head; ignored towards a wall or the edge.
    void RequestSlide(Direction dir);

    void OnPuzzleClicked() override;
    void HandleInputChanged(InputTypes input) override;
    void HandleLeftPressed() override;
    void HandleRightPressed() override;
    void HandleUpPressed() override;
    void HandleDownPressed() override;
    void HandleCancelPressed() override;
    void SetInactiveState(bool inactive, bool animated, float delay) override;
    void ActivateDissolve(float delay, float duration, bool forward) override;
    void OnHelpGranted(bool success) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

private:
    void MeasureSwipe(engine::Vector2 position);
    void CreateSegment(int cell, bool withDirection, bool flash, bool muted);
    void CheckCompleted(bool shouldReset);
    void SelectCell(int cell);
    void ClearPath();
    void DrawFilled();
    void SyncMatrix() { gridMatrix = _grid.Matrix(); }
    std::vector<engine::UIImage*> InactiveLookImages() const;
    engine::Routine IE_Swipe(Direction dir);
    engine::Routine IE_Complete();
    engine::Routine IE_Reset();
    engine::Routine IE_UpdateFlashLines();
    engine::Routine IE_UpdateInactiveState(bool inactive, bool animated, float delay);
    engine::Routine IE_FadePaths(float delay, float duration, bool forward);

    SlideGrid _grid;
    std::vector<LineSegment> _activePath;
    std::vector<engine::Ref<engine::GameObject>> _pathObjects;
    std::vector<engine::Ref<engine::UIImage>> _cellImages;
    engine::Ref<engine::UIImage> _lastImage;
    engine::Ref<engine::UIImage> _startPointImage;
    engine::Coroutine _flashLinesRoutine;
};
