#pragma once
#include "engine/ui/RectTransform.h"
#include "game/puzzles/AnchorPoint.h"
#include "game/puzzles/LinePieces.h"
#include "game/puzzles/LinesBoard.h"
#include "game/puzzles/PuzzleBase.h"

#include <memory>

// The pair-linking grid: the player draws a line from each anchor to its partner of the same colour,
// through empty cells, until every pair is linked and no cell is empty. Dragged on the canvas or
// stepped with the gamepad.
class PuzzleLines : public PuzzleBase {
    TARNEL_OBJECT(PuzzleLines)
public:
    static constexpr float CompleteWait = 1;
    static constexpr float ResetWait = 1;
    static constexpr float LinkFlashSeconds = 0.5f;

    int gridWidth = 3;
    float _gridSelectionAdjust = 0;
    engine::Ref<engine::RectTransform> linePrefab;
    std::vector<int> gridMatrix;
    std::vector<int> gridMatrixCompleted;
    std::vector<AnchorPoint> anchorPoints;
    // Raised with the colour index each time a pair is linked.
    engine::Event<int> OnLinkedPointsCompleted;
    engine::Action OnPuzzleResetted;
    std::vector<engine::Ref<engine::GameObject>> gridColliders;

    void Awake() override;

    std::optional<std::vector<int>> GetGridMatrix() override;
    void RestoreCompleted(const std::vector<int>& grid) override { SetCompleted(grid); }
    void HandleInputChanged(InputTypes input) override;
    void HandleLeftPressed() override { Advance(Direction::left); }
    void HandleRightPressed() override { Advance(Direction::right); }
    void HandleUpPressed() override { Advance(Direction::up); }
    void HandleDownPressed() override { Advance(Direction::down); }
    void HandleNextPressed() override;
    void HandlePrevPressed() override;
    void HandleCrossPressed() override;
    void HandleCancelPressed() override;
    void SetInactiveState(bool inactive, bool animated, float delay) override;
    void ActivateDissolve(float delay, float duration, bool forward) override;
    void OnHelpGranted(bool success) override;
    void OnCellDown(engine::GameObject* cell) override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

    // Restore as solved from a saved grid: one bar per cell, every anchor linked.
    void SetCompleted(const std::vector<int>& grid);
    void Reset();
    int GetLinkedLines() { return Board().GetLinkedLines(); }
    const std::vector<LinesBoard::Piece>& ActivePath() { return Board().ActivePath(); }
    int ActiveSegmentIndex() { return Board().ActiveSegmentIndex(); }
    LinesBoard& Board();
    LinePieces& Pieces() { return pieces; }

private:
    void BindBoard();
    void PushSelection();
    void Advance(Direction dir);
    void OnLinked(int start, int end, const std::vector<int>& pieceIds);
    void OnTested(LinesBoard::Outcome outcome);
    void OnUnlinked(int colorIndex);
    void SyncGrid();
    std::optional<int> CellUnderPointer(const engine::PointerEventData& data) const;
    std::optional<int> AnchorLabel(const engine::GameObject* object) const;
    engine::Transform* PieceParent() const;
    engine::RectTransform* CanvasRect() const;
    engine::Routine IE_Complete();
    engine::Routine IE_Reset();
    engine::Routine IE_FlashPath(std::vector<int> pieceIds, int start, int end);
    engine::Routine IE_FadePieces(float delay, float duration, bool forward);

    std::unique_ptr<LinesBoard> board;
    LinePieces pieces;
    engine::Coroutine resetRoutine;
    engine::Coroutine completeRoutine;
};
