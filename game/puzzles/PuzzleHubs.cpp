#include "game/puzzles/PuzzleHubs.h"

#include "engine/math/Curve.h"
#include "game/levels/LevelBase.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/puzzles/PuzzleBox.h"
#include "game/ui/GameGUI.h"
#include "game/ui/HintButton.h"

namespace PuzzleHubs {

namespace {
// A chapter scene run without the host scene keeps the shell's shared state here, so a puzzle can
// still be entered and left.
engine::Vector3 savedPosition{0, 0, 0};
engine::Quaternion savedRotation = engine::QuaternionIdentity();
bool solvingPuzzle = false;
const engine::AnimationCurve standInCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
} // namespace

bool IsPaused() {
    GameGUI* gui = GameGUI::Instance();
    return gui && gui->IsPaused();
}

bool IsSolvingPuzzle() {
    GameGUI* gui = GameGUI::Instance();
    return gui ? gui->IsSolvingPuzzle() : solvingPuzzle;
}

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
    (void)puzzle;
}

void RemoveShakeEnded(PuzzleBase* puzzle) {
    (void)puzzle;
}

void HideHintButton() {
    if (HintButton* button = HintButton::Instance()) button->HideHintButton(true, false);
}

void AddGamepadHandlers(PuzzleBase* puzzle) {
    (void)puzzle;
}

void RemoveGamepadHandlers(PuzzleBase* puzzle) {
    (void)puzzle;
}

void SetGamepadOverlayActive(bool state) {
    (void)state;
}

void SetHelpVisible(PuzzleType type, bool state) {
    (void)type;
    (void)state;
}

void SetExitCursorActive(bool state) {
    (void)state;
}

void IncreaseMistakes() {
    if (LevelBase* level = LevelBase::Instance()) level->IncreaseMistakes();
}

void CountInBox(PuzzleBox* box) {
    if (box) box->PuzzleCompleted(true, false, false);
}

} // namespace PuzzleHubs
