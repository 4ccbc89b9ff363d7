#pragma once
#include "engine/math/Math.h"
#include "game/puzzles/PuzzleType.h"

class PuzzleBase;
class PuzzleBox;

// The puzzle contract's calls into the shell, the camera director, the gamepad overlay, the cursor,
// the level and the puzzle box; each does nothing while its manager is missing (a chapter scene run
// without the host scene).
namespace PuzzleHubs {

bool IsPaused();
bool IsSolvingPuzzle();
void SetSolvingPuzzle(bool state);
// The camera curve of every camera move.
float Ease(float t);
void SaveCameraPose(const engine::Vector3& position, const engine::Quaternion& rotation);
void SavedCameraPose(engine::Vector3& position, engine::Quaternion& rotation);
void AddShakeEnded(PuzzleBase* puzzle);
void RemoveShakeEnded(PuzzleBase* puzzle);
void HideHintButton();

void AddGamepadHandlers(PuzzleBase* puzzle);
void RemoveGamepadHandlers(PuzzleBase* puzzle);
void SetGamepadOverlayActive(bool state);
void SetHelpVisible(PuzzleType type, bool state);
void SetExitCursorActive(bool state);

void IncreaseMistakes();
void CountInBox(PuzzleBox* box);

} // namespace PuzzleHubs
