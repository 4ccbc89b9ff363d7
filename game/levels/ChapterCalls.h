#pragma once
#include <string>

#include "engine/core/Transform.h"
#include "game/input/InputTypes.h"

// The chapter scripts' calls into the shell, the camera director, the audio and the analytics; each
// does nothing while its manager is missing.
namespace ChapterCalls {

void LogEvent(const std::string& name);
// The music to this share of its volume over transition seconds, and there it stays.
void FadeMusic(float volume, float transition);
void LookAt(engine::Transform* target, float look, float transition, float delay, bool goBackToFPS);
void GoToFPSCamera();
bool GamepadActive();
// The gamepad overlay's help for the kind, shown for the gamepad.
void SetHelpVisible(int puzzleType, InputTypes input);

} // namespace ChapterCalls
