#pragma once
#include "engine/ui/RectTransform.h"
#include "game/puzzles/FlashLineBoard.h"
#include "game/puzzles/FlashSequence.h"
#include "game/puzzles/LinePieces.h"
#include "game/puzzles/PuzzleBase.h"

#include <memory>

// The memory grid: on entry it flashes its lines cell by cell, and the player redraws them in the same
// order and direction, each line as its own stroke. A display-only puzzle loops its lines as a hint.
class PuzzleFlashLine : public PuzzleBase {
    TARNEL_OBJECT(PuzzleFlashLine)
public:
    static constexpr float EnterShowDelay = 0.5f;
    static constexpr float RetryShowDelay = 0.75f;
    static constexpr float DisplayLoopDelay = 1;
    static constexpr float AfterShowWait = 0.1f;
    static constexpr float ResetWait = 0.7f;
    static constexpr float CompleteWait = 1;
    static constexpr float ActiveEmission = 1.6f;
    static constexpr float InactiveEmission = 1;
    static constexpr const char* EmissionProperty = "_Emission";

    int gridWidth = 3;
    engine::Ref<engine::RectTransform> linePrefab;
    std::vector<int> gridMatrix;
    std::vector<FlashSequence> _sequences;
    bool _onlyDisplay = false;
    std::vector<engine::Ref<engine::GameObject>> gridColliders;

    void Awake() override;
    void Start() override;

    std::optional<std::vector<int>> GetGridMatrix() override;
    // Marked solved; nothing is drawn.
    void RestoreCompleted(const std::vector<int>& grid) override {
        (void)grid;
        SetCompleted();
    }
    void OnPuzzleClicked() override;
    void HandleInputChanged(InputTypes input) override;
    void HandleLeftPressed() override { Move(Direction::left); }
    void HandleRightPressed() override { Move(Direction::right); }
    void HandleUpPressed() override { Move(Direction::up); }
    void HandleDownPressed() override { Move(Direction::down); }
    void HandleCrossPressed() override;
    void HandleCancelPressed() override;
    void OnExitClicked() override;
    void SetInactiveState(bool inactive, bool animated, float delay) override;
    void OnHelpGranted(bool success) override;
    void OnCellDown(engine::GameObject* cell) override;
    void OnCellUp(engine::PointerEventData& data, engine::GameObject* cell) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

    void SetCompleted();
    void SetInactiveColor(bool inactive);
    float Emission() const;
    FlashLineBoard& Board();
    LinePieces& Drawn() { return drawn; }
    LinePieces& Flashed() { return flashed; }
    bool IsShowing() const { return showRoutine.IsRunning(); }

private:
    // One point of a drag: the cell under the pointer there.
    void DragOver(const engine::PointerEventData& data);
    void PushSelection();
    void Move(Direction dir);
    void EndTouch();
    void OnTested(FlashLineBoard::Outcome outcome);
    void StopRoutines();
    void StartShow(float delay);
    engine::Routine IE_ShowFlashLines(float delay);
    engine::Routine IE_UpdateFlashLines();
    engine::Routine IE_DisplayLoop();
    engine::Routine IE_Reset();
    engine::Routine IE_Complete();
    engine::Routine IE_InactiveLook(bool inactive, bool animated, float delay);

    std::unique_ptr<FlashLineBoard> board;
    // Drawn pieces are judged; flashed cells only show the lines and are never taken as drawn.
    LinePieces drawn;
    LinePieces flashed;
    int nextFlashId = 1;
    int lineSoundIndex = 0;
    engine::Ref<engine::GameObject> connectStartPoint;
    bool _isDragging = false;
    engine::Coroutine updaterRoutine;
    engine::Coroutine showRoutine;
    engine::Coroutine completeRoutine;
};
