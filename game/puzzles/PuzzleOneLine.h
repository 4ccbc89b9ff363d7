#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/puzzles/AnchorPoint.h"
#include "game/puzzles/LinePieces.h"
#include "game/puzzles/OneLineBoard.h"
#include "game/puzzles/PuzzleBase.h"

#include <memory>

// The single-path grid: from the start point the player draws one line through every free cell,
// around the blocked ones. Releasing the line early is a failed attempt; the gamepad never fails.
class PuzzleOneLine : public PuzzleBase {
    TARNEL_OBJECT(PuzzleOneLine)
public:
    static constexpr float CompleteWait = 1;
    static constexpr float MistakeWait = 1;
    static constexpr float ActiveEmission = 1.6f;
    static constexpr float InactiveEmission = 1;
    static constexpr const char* EmissionProperty = "_Emission";

    int gridWidth = 3;
    float _gridSelectionAdjusts = 0;
    engine::Ref<engine::RectTransform> linePrefab;
    std::vector<int> gridMatrix;
    std::vector<int> gridMatrixCompleted;
    AnchorPoint startPoint;
    std::vector<AnchorPoint> blockers;
    std::vector<engine::Ref<engine::GameObject>> gridColliders;

    void Awake() override;

    std::optional<std::vector<int>> GetGridMatrix() override;
    // The stored solution is drawn whatever was saved.
    void RestoreCompleted(const std::vector<int>& grid) override {
        (void)grid;
        SetCompleted();
    }
    void HandleInputChanged(InputTypes input) override;
    void HandleLeftPressed() override { Advance(Direction::left); }
    void HandleRightPressed() override { Advance(Direction::right); }
    void HandleUpPressed() override { Advance(Direction::up); }
    void HandleDownPressed() override { Advance(Direction::down); }
    void HandleCrossPressed() override;
    void HandleCancelPressed() override;
    void SetInactiveState(bool inactive, bool animated, float delay) override;
    void ActivateDissolve(float delay, float duration, bool forward) override;
    void OnHelpGranted(bool success) override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

    void SetCompleted();
    void Reset();
    const std::vector<OneLineBoard::Piece>& ActivePath() { return Board().ActivePath(); }
    OneLineBoard& Board();
    LinePieces& Pieces() { return pieces; }
    // The display material's emission now (its look: 1.6 in play, 1 dimmed).
    float Emission() const;

private:
    // One point of a drag: the cell, or the start's label, under the pointer there.
    void DragOver(const engine::PointerEventData& data);
    void PushSelection();
    void Advance(Direction dir);
    void OnTested(OneLineBoard::Outcome outcome);
    void SetLookAlpha(float alpha);
    void SetEmission(float value);
    engine::Routine IE_Complete();
    engine::Routine IE_Fail();
    engine::Routine IE_InactiveLook(bool inactive, bool animated, float delay);
    engine::Routine IE_FadePieces(float delay, float duration, bool forward);

    std::unique_ptr<OneLineBoard> board;
    LinePieces pieces;
    std::vector<engine::Ref<engine::UIImage>> _cellImages;
    engine::Coroutine completeRoutine;
};
