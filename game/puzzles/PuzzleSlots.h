#pragma once
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/puzzles/PuzzleSlotsHint.h"
#include "game/puzzles/SlotNumber.h"

#include <string>
#include <vector>

// The number lock: four wheels turned by vertical drags or the gamepad until they show the code,
// which code displays in the world give away. No failure, no help, no tower.
class PuzzleSlots : public PuzzleBase {
    TARNEL_OBJECT(PuzzleSlots)
public:
    PuzzleSlots() { puzzleType = PuzzleType::numbers; }

    static constexpr float GamepadTurnPixels = 80;

    std::vector<engine::Ref<PuzzleSlotsHint>> hints;
    std::string code;
    std::vector<SlotNumber> slots;
    float _selectionSizeAdjust = 80;
    int draggingSlot = -1;
    int _selectedSlot = 0;
    bool isCompleting = false;

    void Update() override;

    // Draws a code unless the scene gave one, and shows it on every display.
    void InitCode();
    // Restores a saved code; a damaged one is replaced by a fresh draw.
    void SetCode(const std::vector<int>& codeValue);
    // The saved form: the four digits.
    std::vector<int> GetCode() const;
    // Restores the lock as solved: the wheels show the code.
    void SetCompleted();
    std::string GetCodeString() const;

    void HandleInputChanged(InputTypes input) override;
    void HandleLeftPressed() override;
    void HandleRightPressed() override;
    void HandleUpPressed() override;
    void HandleDownPressed() override;
    void HandleCancelPressed() override;
    void CheckCompleted() override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

private:
    bool AcceptsInput() const { return !isCompleted && !isCompleting; }
    void TurnSelected(float pixels);
    void SelectSlot();
    void ShowCodeOnHints();
    engine::Routine IE_Complete();
};
