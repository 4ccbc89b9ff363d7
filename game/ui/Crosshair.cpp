/*
 * Decides afresh each frame whether the aiming mark is shown, with no state kept between frames.
 * One failed condition hides it.
 */
#include "game/ui/Crosshair.h"

#include "game/input/FirstPersonController.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerController.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"

TARNEL_REGISTER(Crosshair, engine::Behaviour) {
    t.Field("_image", &Crosshair::_image);
}

bool Crosshair::Wanted() {
    GameGUI* gui = GameGUI::Instance();
    if (!gui || !gui->IsInGame() || gui->CurrentScreen() != ActiveScreen::game || gui->IsPaused() ||
        gui->IsSolvingPuzzle())
        return false;
    // A missing director counts as no cinematic, whereas a missing GameGUI or player hides the
    // mark.
    if (CameraDirector* director = CameraDirector::Instance(); director && director->IsCameraCinematic())
        return false;
    InputManager* input = InputManager::Instance();
    if (input && input->CurrentInput() == InputTypes::Touch) return false;
    PlayerController* players = PlayerController::Instance();
    FirstPersonController* player = players ? players->controller.Get() : nullptr;
    // The controller must also be enabled on an active object, so the mark goes when it is
    // switched off.
    return player && player->isActiveAndEnabled();
}

void Crosshair::LateUpdate() {
    if (engine::UIImage* image = _image.Get()) image->SetEnabled(Wanted());
}
