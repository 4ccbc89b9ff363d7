/*
 * Runs a number lock whose wheels must show the same text as code. Drags and gamepad presses both
 * turn a wheel through SlotNumber::Rotate, settle it with EndDrag and then call CheckCompleted.
 * The code is drawn or restored first and passed to the hints each time it changes. isCompleting
 * covers the second between the match and the completion steps; together with isCompleted it shuts
 * out further turns.
 */
#include "game/puzzles/PuzzleSlots.h"

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/puzzles/PressedHandle.h"
#include "game/puzzles/PuzzleHubs.h"
#include "game/puzzles/SlotsCode.h"
#include "game/puzzles/TileOverlay.h"

TARNEL_REGISTER(PuzzleSlots, PuzzleBase) {
    t.Field("hints", &PuzzleSlots::hints)
        .Field("code", &PuzzleSlots::code)
        .Field("slots", &PuzzleSlots::slots)
        .Field("_selectionSizeAdjust", &PuzzleSlots::_selectionSizeAdjust);
    t.Method("InitCode", &PuzzleSlots::InitCode).Method("SetCompleted", &PuzzleSlots::SetCompleted);
}

void PuzzleSlots::Update() {
    PuzzleBase::Update();
    if (!isActive) return;
    // The wheels are stepped only while the puzzle is active.
    for (auto& s : slots)
        s.FrameStep();
}

void PuzzleSlots::InitCode() {
    // The present code goes in as well, so one set in the scene can be kept instead of a new draw.
    code = SlotsCode::InitCode(code, engine::Random::Shared());
    ShowCodeOnHints();
}

void PuzzleSlots::SetCode(const std::vector<int>& codeValue) {
    if (auto restored = SlotsCode::FromDigits(codeValue)) {
        code = *restored;
    } else {
        engine::Log::Warning("PuzzleSlots: saved code is damaged, drawing a new one");
        code = SlotsCode::Draw(engine::Random::Shared());
    }
    // Both branches end here, so the hints show the code in use even after a damaged save was
    // replaced.
    ShowCodeOnHints();
}

std::vector<int> PuzzleSlots::GetCode() const {
    std::vector<int> digits;
    for (char c : code)
        digits.push_back(c - '0');
    return digits;
}

void PuzzleSlots::SetCompleted() {
    isCompleted = true;
    const std::vector<int> digits = GetCode();
    // Stops at the shorter of the two lists, so a code and a set of wheels of different lengths do
    // not read past either end.
    for (size_t i = 0; i < slots.size() && i < digits.size(); ++i)
        slots[i].SetNumber(digits[i]);
}

// Joins what the wheels show, in slot order; CheckCompleted compares this text with code, so the
// order of slots matters.
std::string PuzzleSlots::GetCodeString() const {
    std::string shown;
    for (const auto& s : slots)
        shown += s.GetCode();
    return shown;
}

void PuzzleSlots::ShowCodeOnHints() {
    for (auto& h : hints) {
        if (h) h->Init(code);
    }
}

void PuzzleSlots::HandleInputChanged(InputTypes input) {
    PuzzleBase::HandleInputChanged(input);
    TileOverlay::SetActive(input == InputTypes::Gamepad && AcceptsInput(), false);
    if (AcceptsInput()) SelectSlot();
}

// Offers left and right only where a neighbour exists: with four wheels, the first gets right, up
// and down, the last left, up and down.
void PuzzleSlots::SelectSlot() {
    if (_selectedSlot < 0 || _selectedSlot >= static_cast<int>(slots.size())) return;
    std::vector<Direction> dirs;
    if (_selectedSlot > 0) dirs.push_back(Direction::left);
    if (_selectedSlot + 1 < static_cast<int>(slots.size())) dirs.push_back(Direction::right);
    dirs.push_back(Direction::up);
    dirs.push_back(Direction::down);
    TileOverlay::SetSelection(slots[_selectedSlot].mySelection.Get(),
                              {_selectionSizeAdjust, _selectionSizeAdjust}, dirs);
}

void PuzzleSlots::HandleLeftPressed() {
    if (!AcceptsInput() || _selectedSlot <= 0) return;
    --_selectedSlot;
    SelectSlot();
}

void PuzzleSlots::HandleRightPressed() {
    if (!AcceptsInput() || _selectedSlot + 1 >= static_cast<int>(slots.size())) return;
    ++_selectedSlot;
    SelectSlot();
}

// Treats a button press as a whole drag in one call: turn, settle, check. Up passes 80 pixels and
// down -80.
void PuzzleSlots::TurnSelected(float pixels) {
    if (!AcceptsInput() || _selectedSlot < 0 || _selectedSlot >= static_cast<int>(slots.size())) return;
    SlotNumber& s = slots[_selectedSlot];
    if (s.Rotate(pixels)) {
        if (auto* audio = AudioManager::Instance(); audio && AudioGame::Instance())
            audio->PlayEffect(AudioGame::Instance()->puzzleSlotClick);
    }
    // The wheel has to settle before the check, which reads what the wheels show.
    s.EndDrag();
    CheckCompleted();
}

void PuzzleSlots::HandleUpPressed() {
    TurnSelected(GamepadTurnPixels);
}
void PuzzleSlots::HandleDownPressed() {
    TurnSelected(-GamepadTurnPixels);
}

void PuzzleSlots::HandleCancelPressed() {
    if (AcceptsInput()) OnExitClicked();
}

void PuzzleSlots::CheckCompleted() {
    if (GetCodeString() == code && !isCompleting) {
        // Stays set, so a later check that still finds the code does not start a second ending.
        isCompleting = true;
        PuzzleHubs::SetSolvingPuzzle(false);
        TileOverlay::SetActive(false, false);
        StartCoroutine(IE_Complete());
    }
    PuzzleBase::CheckCompleted();
}

engine::Routine PuzzleSlots::IE_Complete() {
    PlayEffect(true);
    co_await engine::WaitForSeconds(1);
    RunCompletionSteps();
}

void PuzzleSlots::OnBeginDrag(engine::PointerEventData& data) {
    if (!isActive || !AcceptsInput()) return;
    // A negative result means the press was on none of the wheels, and the drag is ignored.
    const int i = PressedHandle(slots, &SlotNumber::myTouch, data);
    if (i < 0) return;
    draggingSlot = i;
    slots[i].StartDrag();
}

void PuzzleSlots::OnDrag(engine::PointerEventData& data) {
    if (!isActive || !AcceptsInput() || draggingSlot < 0) return;
    // Only the vertical movement since the last event turns the wheel. The code is not checked
    // here, so passing over it in mid-drag does not open the lock.
    if (slots[draggingSlot].Rotate(data.delta.y)) {
        if (auto* audio = AudioManager::Instance(); audio && AudioGame::Instance())
            audio->PlayEffect(AudioGame::Instance()->puzzleSlotClick);
    }
}

void PuzzleSlots::OnEndDrag(engine::PointerEventData& data) {
    (void)data;
    if (isCompleted) return;
    if (draggingSlot >= 0) slots[draggingSlot].EndDrag();
    // Cleared so that drag events without a new press on a wheel turn nothing.
    draggingSlot = -1;
    CheckCompleted();
}
