#include "game/puzzles/PuzzleHubs.h"

#include "engine/math/Curve.h"
#include "game/levels/LevelBase.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/puzzles/PuzzleBox.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/CustomCursor.h"
#include "game/ui/GameGUI.h"
#include "game/ui/GamepadUIController.h"
#include "game/ui/HintButton.h"

namespace PuzzleHubs {

namespace {
// A chapter scene run without the host scene keeps the shell's shared state here, so a puzzle can
// still be entered and left.
engine::Vector3 savedPosition{0, 0, 0};
// The identity rotation and the zero position are what SavedCameraPose returns without a GUI if
// nothing has been saved yet.
engine::Quaternion savedRotation = engine::QuaternionIdentity();
bool solvingPuzzle = false;
const engine::AnimationCurve standInCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
} // namespace

// Without a GUI there is no pause state to ask for, so the answer is false.
bool IsPaused() {
    GameGUI* gui = GameGUI::Instance();
    return gui && gui->IsPaused();
}

bool IsSolvingPuzzle() {
    GameGUI* gui = GameGUI::Instance();
    return gui ? gui->IsSolvingPuzzle() : solvingPuzzle;
}

// The one-argument IsSolvingPuzzle on the GUI is its setter; the overload without arguments is the
// getter used above.
void SetSolvingPuzzle(bool state) {
    if (GameGUI* gui = GameGUI::Instance())
        gui->IsSolvingPuzzle(state);
    else
        solvingPuzzle = state;
}

float Ease(float t) {
    GameGUI* gui = GameGUI::Instance();
    return (gui ? gui->lerpCurve : standInCurve).Evaluate(t);
}

void SaveCameraPose(const engine::Vector3& position, const engine::Quaternion& rotation) {
    if (GameGUI* gui = GameGUI::Instance()) {
        gui->_originalCameraPosition = position;
        gui->_originalCameraRotation = rotation;
        return;
    }
    savedPosition = position;
    savedRotation = rotation;
}

void SavedCameraPose(engine::Vector3& position, engine::Quaternion& rotation) {
    if (GameGUI* gui = GameGUI::Instance()) {
        position = gui->_originalCameraPosition;
        rotation = gui->_originalCameraRotation;
        return;
    }
    position = savedPosition;
    rotation = savedRotation;
}

void AddShakeEnded(PuzzleBase* puzzle) {
    if (CameraDirector* director = CameraDirector::Instance())
        director->OnCameraShakeEnded.Add(puzzle, &PuzzleBase::OnCameraShakeEnded);
}

// IsCreated is asked before Instance, so the lookup happens only for a director that exists.
void RemoveShakeEnded(PuzzleBase* puzzle) {
    // During tear-down the director may already be gone.
    if (CameraDirector::IsCreated())
        CameraDirector::Instance()->OnCameraShakeEnded.Remove(puzzle, &PuzzleBase::OnCameraShakeEnded);
}

void HideHintButton() {
    if (HintButton* button = HintButton::Instance()) button->HideHintButton(true, false);
}

namespace {
using PadEvent = engine::Action GamepadUIController::*;
using PadHandler = void (PuzzleBase::*)();
// The overlay's events and the handler each one reaches, in the order they are subscribed.
constexpr std::pair<PadEvent, PadHandler> kPadLinks[] = {
    {&GamepadUIController::OnLeftPressed, &PuzzleBase::HandleLeftPressed},
    {&GamepadUIController::OnRightPressed, &PuzzleBase::HandleRightPressed},
    {&GamepadUIController::OnUpPressed, &PuzzleBase::HandleUpPressed},
    {&GamepadUIController::OnDownPressed, &PuzzleBase::HandleDownPressed},
    {&GamepadUIController::OnNextPressed, &PuzzleBase::HandleNextPressed},
    {&GamepadUIController::OnPrevPressed, &PuzzleBase::HandlePrevPressed},
    {&GamepadUIController::OnCrossPressed, &PuzzleBase::HandleCrossPressed},
    {&GamepadUIController::OnCancelPressed, &PuzzleBase::HandleCancelPressed},
    {&GamepadUIController::OnL1Pressed, &PuzzleBase::HandleL1Pressed},
    {&GamepadUIController::OnR1Pressed, &PuzzleBase::HandleR1Pressed},
    {&GamepadUIController::OnL2Pressed, &PuzzleBase::HandleL2Pressed},
    {&GamepadUIController::OnR2Pressed, &PuzzleBase::HandleR2Pressed},
};
} // namespace

// Walks the same table as RemoveGamepadHandlers, so a row added there is both subscribed and
// unsubscribed.
void AddGamepadHandlers(PuzzleBase* puzzle) {
    GamepadUIController* pad = GamepadUIController::Instance();
    if (!pad) return;
    // The handlers are virtual, so each event reaches the kind's own override.
    for (const auto& [event, handler] : kPadLinks)
        (pad->*event).Add(puzzle, handler);
}

void RemoveGamepadHandlers(PuzzleBase* puzzle) {
    if (!GamepadUIController::IsCreated()) return;
    GamepadUIController* pad = GamepadUIController::Instance();
    for (const auto& [event, handler] : kPadLinks)
        (pad->*event).Remove(puzzle, handler);
}

void SetGamepadOverlayActive(bool state) {
    if (GamepadUIController* pad = GamepadUIController::Instance()) pad->SetActive(state, false);
}

// The overlay receives the numeric value of the type, so renumbering PuzzleType changes which
// number it is given.
void SetHelpVisible(PuzzleType type, bool state) {
    if (GamepadUIController* pad = GamepadUIController::Instance())
        pad->SetHelpVisibleState(static_cast<int>(type), state);
}

void SetExitCursorActive(bool state) {
    if (CustomCursor* cursor = CustomCursor::Instance()) cursor->SetExitCursorActive(state);
}

void IncreaseMistakes() {
    if (LevelBase* level = LevelBase::Instance()) level->IncreaseMistakes();
}

// A null box is accepted, so a puzzle that has none can call this without a check.
void CountInBox(PuzzleBox* box) {
    if (box) box->PuzzleCompleted(true, false, false);
}

} // namespace PuzzleHubs
