#include "game/puzzles/PuzzleHubs.h"

#include "game/puzzles/PuzzleBase.h"

namespace PuzzleHubs {

namespace {
// Held here until the shell's shared first-person pose takes over.
engine::Vector3 savedPosition{0, 0, 0};
engine::Quaternion savedRotation = engine::QuaternionIdentity();
bool solvingPuzzle = false;
} // namespace

bool IsPaused() {
    return false;
}

bool IsSolvingPuzzle() {
    return solvingPuzzle;
}

void SetSolvingPuzzle(bool state) {
    solvingPuzzle = state;
}

float Ease(float t) {
    return t;
}

void SaveCameraPose(const engine::Vector3& position, const engine::Quaternion& rotation) {
    savedPosition = position;
    savedRotation = rotation;
}

void SavedCameraPose(engine::Vector3& position, engine::Quaternion& rotation) {
    position = savedPosition;
    rotation = savedRotation;
}

void AddShakeEnded(PuzzleBase* puzzle) {
    (void)puzzle;
}

void RemoveShakeEnded(PuzzleBase* puzzle) {
    (void)puzzle;
}

void HideHintButton() {}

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

void IncreaseMistakes() {}

void CountInBox(PuzzleBox* box) {
    (void)box;
}

} // namespace PuzzleHubs
