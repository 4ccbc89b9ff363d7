/*
 * Runs a puzzle of stone buttons that is solved when the pressed stones match the code. Pointer
 * events and gamepad keys both end in StoneButtonPressed, which finds the stone by id and lets it
 * react. CheckCompleted compares the stones with the code and, on a match, closes the ways in and
 * out before IE_Complete plays the flash and the shared completion steps. The gamepad selection is
 * a 0-based index, while stone ids start at 1.
 */
#include "game/puzzles/PuzzleButtons.h"

#include "game/input/InputManager.h"
#include "game/puzzles/BoardLook.h"
#include "game/puzzles/PuzzleButtonsHelper.h"
#include "game/puzzles/PuzzleHubs.h"
#include "game/puzzles/StoneBoard.h"
#include "game/puzzles/TileOverlay.h"

TARNEL_REGISTER(PuzzleButtons, PuzzleBase) {
    t.Field("normalColor", &PuzzleButtons::normalColor)
        .Field("pressedColor", &PuzzleButtons::pressedColor)
        .Field("emmisiveColor", &PuzzleButtons::emmisiveColor)
        .Field("pressedEmmisiveColor", &PuzzleButtons::pressedEmmisiveColor)
        .Field("code", &PuzzleButtons::code)
        .Field("puzzleButtonsHelper", &PuzzleButtons::puzzleButtonsHelper)
        .Optional()
        .Field("_gridSelectionOffset", &PuzzleButtons::_gridSelectionOffset)
        .Field("_gridSelectionAdjust", &PuzzleButtons::_gridSelectionAdjust)
        .Field("_localSelectionOfset", &PuzzleButtons::_localSelectionOfset)
        .Field("buttons", &PuzzleButtons::buttons);
    // The casts pick the handlers taking a stone id or nothing, not the base class's pointer event
    // handlers of the same names.
    t.Method("StoneButtonPressed", &PuzzleButtons::StoneButtonPressed)
        .Method("OnPointerDown", static_cast<void (PuzzleButtons::*)(int)>(&PuzzleButtons::OnPointerDown))
        .Method("OnPointerUp", static_cast<void (PuzzleButtons::*)()>(&PuzzleButtons::OnPointerUp))
        .Method("OnPointerEnter", &PuzzleButtons::OnPointerEnter)
        .Method("SetCompleted", &PuzzleButtons::SetCompleted);
}

void PuzzleButtons::Awake() {
    PuzzleBase::Awake();
    // Numbers the stones from 1, so the stone at index 4 answers to id 5; HandleCrossPressed
    // relies on the same offset.
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
        buttons[i].Init(i + 1, this, normalColor, pressedColor, emmisiveColor, pressedEmmisiveColor, true,
                        false);
}

void PuzzleButtons::Update() {
    PuzzleBase::Update();
    // Tested after the base update, which can open the view and must run even while the puzzle is
    // closed.
    if (!isActive) return;
    for (auto& b : buttons)
        b.Update();
}

// Keeps the order of buttons, so entry i lines up with code[i].
std::vector<bool> PuzzleButtons::PressedStates() const {
    std::vector<bool> states;
    for (const auto& b : buttons)
        states.push_back(b.IsPressed());
    return states;
}

void PuzzleButtons::StoneButtonPressed(int id) {
    if (!isActive) return;
    // Raised before the stone reacts, so listeners still see its previous state.
    OnButtonPressed.Invoke();
    for (auto& b : buttons) {
        if (b.Id() == id) {
            b.OnButtonPressed();
            return;
        }
    }
}

void PuzzleButtons::OnPointerDown(int id) {
    isPointerDown = true;
    StoneButtonPressed(id);
}

void PuzzleButtons::OnPointerUp() {
    isPointerDown = false;
}

// Lets a drag press several stones: pressing down on stone 3 and sliding onto stone 4 presses
// both.
void PuzzleButtons::OnPointerEnter(int id) {
    if (isPointerDown) StoneButtonPressed(id);
}

// Shows the solution directly, without the flash, the wait or the completion steps of IE_Complete.
// It presses the stones the code marks and leaves the others as they are.
void PuzzleButtons::SetCompleted() {
    for (size_t i = 0; i < buttons.size() && i < code.size(); ++i) {
        if (code[i]) buttons[i].SetPressed(true);
    }
    isCompleted = true;
    SetColliderState(false);
}

void PuzzleButtons::HandleInputChanged(InputTypes input) {
    PuzzleBase::HandleInputChanged(input);
    TileOverlay::SetActive(input == InputTypes::Gamepad && !isCompleted, false);
    // A negative index means no selection. A start stone is chosen for every input type, so one is
    // ready when the gamepad takes over.
    if (_selectedButton < 0 && !buttons.empty())
        SelectButton(StoneBoard::StartSelection(static_cast<int>(buttons.size())));
}

void PuzzleButtons::SelectButton(int index) {
    // An index off the board is ignored and the earlier selection stays.
    if (index < 0 || index >= static_cast<int>(buttons.size())) return;
    _selectedButton = index;
    const StoneButton& b = buttons[index];
    // Stays zero when the stone has no selection rectangle.
    engine::Vector2 size{0, 0};
    if (auto* rect = b.mySelection.Get()) size = rect->rect().size();
    TileOverlay::SetSelection(
        b.mySelection.Get(), size,
        StoneBoard::AvailableDirections(index, StoneBoard::Side(static_cast<int>(buttons.size()))),
        {_gridSelectionAdjust, _gridSelectionAdjust}, _gridSelectionOffset, _localSelectionOfset);
}

void PuzzleButtons::MoveSelection(Direction dir) {
    if (isCompleted || _selectedButton < 0) return;
    SelectButton(StoneBoard::Step(_selectedButton, dir, StoneBoard::Side(static_cast<int>(buttons.size()))));
    // Holding Cross while steering presses a path of stones, like a touch drag.
    InputManager* input = InputManager::Instance();
    if (input && input->GetButtonDown(SimpleJoystickButton::Cross)) HandleCrossPressed();
}

void PuzzleButtons::HandleLeftPressed() {
    MoveSelection(Direction::left);
}
void PuzzleButtons::HandleRightPressed() {
    MoveSelection(Direction::right);
}
void PuzzleButtons::HandleUpPressed() {
    MoveSelection(Direction::up);
}
void PuzzleButtons::HandleDownPressed() {
    MoveSelection(Direction::down);
}

void PuzzleButtons::HandleCrossPressed() {
    if (isCompleted || _selectedButton < 0) return;
    // Converts the selected index to a stone id.
    StoneButtonPressed(_selectedButton + 1);
}

void PuzzleButtons::HandleCancelPressed() {
    if (!isCompleted) OnExitClicked();
}

void PuzzleButtons::OnExitClicked() {
    PuzzleBase::OnExitClicked();
    // A release that never reached its stone must not leave hovering toggling stones afterwards.
    isPointerDown = false;
    // Cleared only when leaving is allowed, so a refused exit keeps the player's stone. After a
    // real exit, the next input change selects the start stone again.
    if (isAbleToExit) _selectedButton = -1;
}

void PuzzleButtons::CheckCompleted() {
    if (isCompleted) return;
    if (!StoneBoard::Matches(PressedStates(), code)) {
        PuzzleBase::CheckCompleted();
        return;
    }
    // Blocks the exit button during the success flash; the gamepad's cancel key is blocked by
    // isCompleted instead.
    if (auto* exit = exitButton.Get()) exit->SetInteractable(false);
    PuzzleHubs::SetSolvingPuzzle(false);
    SetColliderState(false);
    StartCoroutine(IE_Complete());
    PuzzleBase::CheckCompleted();
}

engine::Routine PuzzleButtons::IE_Complete() {
    // Repeats the test in CheckCompleted because the flag is set only here; a second run ends
    // before it can flash or complete again.
    if (isCompleted) co_return;
    isCompleted = true;
    PlayEffect(true);
    co_await engine::WaitForSeconds(1);
    RunCompletionSteps();
}

void PuzzleButtons::SetInactiveState(bool inactive, bool animated, float delay) {
    PuzzleBase::SetInactiveState(inactive, animated, delay);
    // Given the same state and delay as the base, so the board's look changes in step with the
    // rest of the panel.
    StartCoroutine(
        BoardLook::IE_UpdateInactiveState(BoardLook::DisplayRenderer(*this), inactive, animated, delay));
}
