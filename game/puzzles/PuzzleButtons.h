#pragma once
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "game/foundation/RecordCodecs.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/puzzles/StoneButton.h"

#include <vector>

class PuzzleButtonsHelper;

// The pattern board: n x n toggle stones, solved when exactly the stones of the pattern are down.
// A press on one stone and a drag across others toggles each stone the pointer enters.
class PuzzleButtons : public PuzzleBase {
    TARNEL_OBJECT(PuzzleButtons)
public:
    PuzzleButtons() { puzzleType = PuzzleType::buttons; }

    engine::Color normalColor;
    engine::Color pressedColor;
    engine::Color emmisiveColor{96.f / 255.f, 96.f / 255.f, 96.f / 255.f, 1};
    engine::Color pressedEmmisiveColor;
    std::vector<bool> code = std::vector<bool>(25, false);
    engine::Ref<PuzzleButtonsHelper> puzzleButtonsHelper;
    engine::Vector3 _gridSelectionOffset{-0.1f, 0, 0};
    float _gridSelectionAdjust = 100;
    bool _localSelectionOfset = false;
    std::vector<StoneButton> buttons;
    // Raised on every press request that reaches the open puzzle, before the stone is asked.
    engine::Action OnButtonPressed;
    bool isPointerDown = false;
    // The stone under the gamepad selection, -1 none.
    int _selectedButton = -1;

    void Awake() override;
    void Update() override;

    void StoneButtonPressed(int id);
    using PuzzleBase::OnPointerDown;
    using PuzzleBase::OnPointerUp;
    void OnPointerDown(int id);
    void OnPointerUp();
    void OnPointerEnter(int id);
    // Restores the board as solved: the pattern's stones down at once, no routine, no tower.
    void SetCompleted();

    void HandleInputChanged(InputTypes input) override;
    void HandleLeftPressed() override;
    void HandleRightPressed() override;
    void HandleUpPressed() override;
    void HandleDownPressed() override;
    void HandleCrossPressed() override;
    void HandleCancelPressed() override;
    void OnExitClicked() override;
    void CheckCompleted() override;
    void SetInactiveState(bool inactive, bool animated, float delay) override;

    std::vector<bool> PressedStates() const;

private:
    void SelectButton(int index);
    void MoveSelection(Direction dir);
    engine::Routine IE_Complete();
};
