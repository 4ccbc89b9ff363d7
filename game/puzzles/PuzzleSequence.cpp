/*
 * Runs one station of stones whose presses are judged elsewhere. A press stores the stone's id in
 * two lists and sets the stone moving; CheckCompleted later hands the id to the linker, which may
 * call back into Reset or Complete before that call returns. _pressedSequence bars an id from
 * being pressed again until Reset, while _pressedQueue holds the ids not yet reported. The gamepad
 * moves a selection along the same stones and presses them through StoneButtonPressed.
 */
#include "game/puzzles/PuzzleSequence.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/puzzles/PuzzleHubs.h"
#include "game/puzzles/PuzzleSequenceLinker.h"
#include "game/ui/GamepadUIController.h"

TARNEL_REGISTER(PuzzleSequence, PuzzleBase) {
    t.Field("puzzleSequenceLinker", &PuzzleSequence::puzzleSequenceLinker)
        .Field("normalColor", &PuzzleSequence::normalColor)
        .Field("pressedColor", &PuzzleSequence::pressedColor)
        .Field("emmisiveColor", &PuzzleSequence::emmisiveColor)
        .Field("pressedEmmisiveColor", &PuzzleSequence::pressedEmmisiveColor)
        .Field("buttonIDs", &PuzzleSequence::buttonIDs)
        .Field("_colorSuccessEffect", &PuzzleSequence::_colorSuccessEffect)
        .Field("buttons", &PuzzleSequence::buttons)
        .Field("_gridSelectionOffset", &PuzzleSequence::_gridSelectionOffset)
        .Field("_gridSelectionAdjust", &PuzzleSequence::_gridSelectionAdjust)
        .Field("_localSelectionOfset", &PuzzleSequence::_localSelectionOfset);
    t.Method("StoneButtonPressed", &PuzzleSequence::StoneButtonPressed)
        .Method("InitButtons", &PuzzleSequence::InitButtons)
        .Method("SetCompleted", &PuzzleSequence::SetCompleted)
        .Method("Reset", &PuzzleSequence::Reset);
}

void PuzzleSequence::Awake() {
    PuzzleBase::Awake();
    InitButtons();
}

void PuzzleSequence::InitButtons() {
    // Ids go to stones by position, and a stone beyond the list gets 0: three stones with ids 4
    // and 7 become 4, 7 and 0. Ids need to differ within a station, since StoneButtonPressed
    // accepts each one only once.
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i].Init(i < buttonIDs.size() ? buttonIDs[i] : 0, this, normalColor, pressedColor,
                        emmisiveColor, pressedEmmisiveColor, false, false);
}

void PuzzleSequence::Update() {
    PuzzleBase::Update();
    // A stone pressed just before the view closed keeps travelling, so its press is still reported
    // (in order) when it lands instead of at the next visit.
    for (StoneButton& stone : buttons)
        if (isActive || stone.isAnimating) stone.Update();
}

void PuzzleSequence::StoneButtonPressed(engine::Button* button) {
    if (!isActive) return;
    // Fired before the stone is looked up, so listeners also hear a press on a stone that is
    // already down.
    OnButtonPressed.Invoke();
    auto stone = std::find_if(buttons.begin(), buttons.end(),
                              [&](const StoneButton& b) { return button && b.myButton.Get() == button; });
    if (stone == buttons.end()) return;
    const int id = stone->Id();
    if (std::find(_pressedSequence.begin(), _pressedSequence.end(), id) != _pressedSequence.end()) return;
    // Both lists are filled before the stone starts to move, so the id is already waiting when
    // CheckCompleted looks for it.
    _pressedSequence.push_back(id);
    _pressedQueue.push_back(id);
    stone->OnButtonPressed();
    if (MeshColorLerp* glow = _colorSuccessEffect.Get()) glow->LerpColor(true, GlowDelay, true, true);
}

void PuzzleSequence::CheckCompleted() {
    PuzzleBase::CheckCompleted();
    if (isCompleted) return;
    // One call reports one id, the oldest first: after presses of 2 and then 5, the first call
    // sends 2 and the next sends 5. Without a linker the ids stay queued.
    if (PuzzleSequenceLinker* linker = puzzleSequenceLinker.Get(); linker && !_pressedQueue.empty()) {
        // Taken off the queue before the report: a wrong id resets this station and empties it.
        const int id = _pressedQueue.front();
        _pressedQueue.erase(_pressedQueue.begin());
        linker->OnSequenceButtonPressed(id);
    }
    // Tested after the report, so it sees the stones as the linker left them; a wrong press has by
    // then gone through Reset.
    if (AllDown() && PuzzleHubs::IsSolvingPuzzle()) StartCoroutine(IE_ExitDelayed());
}

bool PuzzleSequence::AllDown() const {
    // Landed, not only pressed: a stone still on its way down has yet to report its press, and leaving
    // first would freeze it there (stones travel only in view), so the press that completes the order
    // would never count. Travel takes frames, the leave takes seconds: at a low frame rate it happened.
    return std::all_of(buttons.begin(), buttons.end(),
                       [](const StoneButton& b) { return b.IsPressed() && !b.isAnimating; });
}

engine::Routine PuzzleSequence::IE_ExitDelayed() {
    co_await engine::WaitForSeconds(ExitDelay);
    // The player may have left during the half second, so the view is checked again before
    // leaving.
    if (isActive) OnExitClicked();
}

void PuzzleSequence::Complete() {
    // Set before the routine waits, so that gamepad moves and further reports from CheckCompleted
    // stop while the effect plays.
    isCompleted = true;
    StartCoroutine(IE_Complete());
}

engine::Routine PuzzleSequence::IE_Complete() {
    PlayEffect(true);
    co_await engine::WaitForSeconds(1);
    RunCompletionSteps();
}

// Shows the station as solved without the effect or the completion steps, which belong to
// Complete.
void PuzzleSequence::SetCompleted() {
    for (StoneButton& stone : buttons)
        stone.SetPressed(true);
    if (MeshColorLerp* glow = _colorSuccessEffect.Get()) {
        glow->SetResetOnStart(false);
        glow->ResetToEnd();
    }
    isCompleted = true;
}

void PuzzleSequence::Reset() {
    if (MeshColorLerp* glow = _colorSuccessEffect.Get()) glow->ResetToStart();
    // Clearing the first list lets the same ids be pressed again. Clearing the queue drops presses
    // not yet reported, which would otherwise count towards the next attempt.
    _pressedSequence.clear();
    _pressedQueue.clear();
    for (StoneButton& stone : buttons)
        stone.SetPressed(false);
    PlayEffect(false);
}

// ---- Gamepad ----

void PuzzleSequence::HandleInputChanged(InputTypes input) {
    PuzzleBase::HandleInputChanged(input);
    if (GamepadUIController* pad = GamepadUIController::Instance())
        pad->SetActive(input == InputTypes::Gamepad && !isCompleted, false);
    // _selected is -1 before the first visit and after each exit, while _selectedPos keeps the
    // last stone, so the selection resumes where it was.
    if (_selected < 0) Select(_selectedPos);
}

void PuzzleSequence::Select(int p) {
    // A step past either end is ignored and does not wrap: with three stones, Down on index 2 asks
    // for 3 and the selection stays.
    if (p < 0 || p >= static_cast<int>(buttons.size())) return;
    _selectedPos = p;
    // Stored before the controller is looked up, so Cross has a stone to press even if there is no
    // controller to draw the frame.
    _selected = p;
    GamepadUIController* pad = GamepadUIController::Instance();
    if (!pad) return;
    const StoneButton& stone = buttons[static_cast<size_t>(p)];
    engine::RectTransform* frame = stone.mySelection.Get();
    std::vector<Direction> directions;
    // Only steps that Select would accept are offered: of three stones, the first gets down, the
    // middle one both and the last one up.
    if (p - 1 >= 0) directions.push_back(Direction::up);
    if (p + 1 < static_cast<int>(buttons.size())) directions.push_back(Direction::down);
    // A single stone needs no frame; Cross still presses it.
    engine::Transform* target = buttons.size() < 2 || !frame ? nullptr : frame;
    const engine::Vector2 size = frame ? frame->rect().size() : engine::Vector2(0, 0);
    pad->SetSelection(target, size, directions, _gridSelectionAdjust, _gridSelectionOffset,
                      _localSelectionOfset);
}

void PuzzleSequence::HandleUpPressed() {
    if (!isCompleted) Select(_selectedPos - 1);
}

void PuzzleSequence::HandleDownPressed() {
    if (!isCompleted) Select(_selectedPos + 1);
}

void PuzzleSequence::HandleLeftPressed() {
    // The stones are handled as a single column, so Left and Right have no neighbour to go to and
    // both jump to the first stone.
    if (!isCompleted) Select(0);
}

void PuzzleSequence::HandleRightPressed() {
    if (!isCompleted) Select(0);
}

void PuzzleSequence::HandleCrossPressed() {
    // The lower bound matters as much as the upper one: -1 cast to size_t would index far outside
    // the list.
    if (isCompleted || _selected < 0 || _selected >= static_cast<int>(buttons.size())) return;
    StoneButtonPressed(buttons[static_cast<size_t>(_selected)].myButton.Get());
}

void PuzzleSequence::HandleCancelPressed() {
    if (!isCompleted) OnExitClicked();
}

void PuzzleSequence::OnExitClicked() {
    PuzzleBase::OnExitClicked();
    // Only the current selection is dropped; _selectedPos is left for the next visit.
    _selected = -1;
}

// ---- Inactive look ----

void PuzzleSequence::SetInactiveState(bool inactive, bool animated, float delay) {
    PuzzleBase::SetInactiveState(inactive, animated, delay);
    StartCoroutine(IE_UpdateInactiveState(inactive, animated, delay));
}

engine::Routine PuzzleSequence::IE_UpdateInactiveState(bool inactive, bool animated, float delay) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    const engine::Color target = inactive ? engine::Color::Black() : normalColor;
    // Both ends of the fade are fixed colours and are not read from the stones, so an animated
    // change starts from here whatever the stones show.
    const engine::Color from = inactive ? normalColor : engine::Color::Black();
    if (!animated) {
        for (StoneButton& stone : buttons)
            stone.SetColor(target);
        co_return;
    }
    float t = 0;
    while (t < 1) {
        // t counts seconds, so the fade takes about one: frames of 0.25 give steps at 0.25, 0.5,
        // 0.75 and 1.
        t += engine::Engine::Current().clock().deltaTime;
        for (StoneButton& stone : buttons)
            stone.SetColor(engine::Color::Lerp(from, target, t));
        co_await engine::WaitForEndOfFrame();
    }
}
