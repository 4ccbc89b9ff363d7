/*
 * Forwards chapter requests to the manager singletons, which are looked up again on each call, so
 * no state is kept here and a manager may come or go between calls.
 */
#include "game/levels/ChapterCalls.h"

#include "game/effects/AudioManager.h"
#include "game/foundation/Analytics.h"
#include "game/input/InputManager.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GamepadUIController.h"

namespace ChapterCalls {

void LogEvent(const std::string& name) {
    if (Analytics* analytics = Analytics::Instance()) analytics->LogEvent(name);
}

void FadeMusic(float volume, float transition) {
    // Only the music source is faded; other sound types keep their volume.
    if (AudioManager* audio = AudioManager::Instance())
        audio->FadeSource(AudioManager::SourceType::music, volume, transition, 0);
}

void LookAt(engine::Transform* target, float look, float transition, float delay, bool goBackToFPS) {
    if (CameraDirector* director = CameraDirector::Instance())
        director->LookAtTarget(target, look, transition, delay, nullptr, goBackToFPS);
}

void GoToFPSCamera() {
    if (CameraDirector* director = CameraDirector::Instance()) director->GoToFPSCamera();
}

bool GamepadActive() {
    InputManager* input = InputManager::Instance();
    // A missing input manager counts as "not on the gamepad".
    return input && input->CurrentInput() == InputTypes::Gamepad;
}

void SetHelpVisible(int puzzleType, InputTypes input) {
    // Any input other than the gamepad passes false, so the same call also hides the help.
    if (GamepadUIController* pad = GamepadUIController::Instance())
        pad->SetHelpVisibleState(puzzleType, input == InputTypes::Gamepad);
}

} // namespace ChapterCalls
