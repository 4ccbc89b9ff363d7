/*
 * Finds the chapter's first-person controller and passes control switches, checkpoint placement
 * and item carrying on to it. Init binds the controller and its transform together;
 * SetPlayerPosition runs it when no transform is bound. The bindings are weak references, checked
 * at each use, so calls made between chapters simply do nothing to the player.
 */
#include "game/input/PlayerController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "game/foundation/GameSettings.h"
#include "game/input/InputManager.h"
#include "game/ui/GameGUI.h"

namespace {

constexpr float kControlsFadeDelay = 0.3f;

bool TouchInput() {
    InputManager* input = InputManager::Instance();
    return input && input->CurrentInput() == InputTypes::Touch;
}

} // namespace

TARNEL_REGISTER(PlayerController, Behaviour) {
    t.Field("_blockSetStateTrigger", &PlayerController::_blockSetStateTrigger)
        .Field("IsBlockedController", &PlayerController::IsBlockedController)
        .Field("_controlsFade", &PlayerController::_controlsFade);
}

void PlayerController::SetControlsState(bool state, bool) {
    // Tested before the one-shot flag, so a call ignored here does not use that flag up.
    if (IsBlockedController) return;
    // Only switching on is swallowed; switching off goes through and leaves the flag set for the
    // next switch on.
    if (_blockSetStateTrigger && state) {
        _blockSetStateTrigger = false;
        return;
    }
    GameGUI* gui = GameGUI::Instance();
    // A finger still on the joystick would keep the player walking once the controls come back; it is
    // let go before the joystick hides, while it can still take the release.
    if (!state && gui && gui->IsLevelLoaded() && TouchInput())
        if (engine::GameObject* joystick = gui->moveJoy.Get()) {
            engine::PointerEventData release;
            engine::ExecuteEvents::Execute<engine::IPointerUpHandler>(
                joystick, release, &engine::IPointerUpHandler::OnPointerUp);
        }
    if (TouchInput()) SetTouchControlsState(state);
    if (FirstPersonController* fps = controller.Get()) {
        fps->SetCharacterControllerActive(state);
        fps->SetEnabled(state);
    }
    GameSettings* settings = GameSettings::Instance();
    // At level 0 the controls come back without the fade.
    if (state && settings && settings->saveData.currentLevel > 0)
        if (UIAlpha* fade = _controlsFade.Get())
            fade->Play(kControlsFadeDelay, true, nullptr, nullptr, false);
}

void PlayerController::SetTouchControlsState(bool state) {
    GameGUI* gui = GameGUI::Instance();
    if (!gui) return;
    if (engine::GameObject* joystick = gui->moveJoy.Get()) joystick->SetActive(state);
    if (engine::GameObject* pad = gui->lookPad.Get()) pad->SetActive(state);
}

void PlayerController::Init() {
    auto* found = engine::Engine::Current().FindObjectOfType<FirstPersonController>();
    // When no controller is found, the earlier bindings stay as they are.
    if (!found) return;
    controller = found;
    _playerTransform = found->transform();
    // The option is stored as "off", hence the negation.
    if (GameSettings* settings = GameSettings::Instance())
        found->SetCameraSmooth(!settings->saveData.options.isCameraSmoothOff);
}

void PlayerController::SetPlayerPosition(const engine::Transform* checkpoint, bool resetCamera) {
    if (!_playerTransform) Init();
    engine::Transform* player = _playerTransform.Get();
    FirstPersonController* fps = controller.Get();
    if (!player || !fps || !checkpoint) return;
    // The order matters: the body takes the checkpoint's pose, then the camera's local rotation is
    // cleared so that it looks straight along the body, and mouse look is reinitialised last, once
    // both rotations are final.
    player->SetPositionAndRotation(checkpoint->position(), checkpoint->rotation());
    if (resetCamera) fps->ResetCameraTransform();
    if (engine::Camera* camera = fps->M_Camera())
        camera->transform()->SetLocalRotation(engine::QuaternionIdentity());
    fps->ReInitMouseLook();
}

void PlayerController::SetPickedItem(IPickable* item) {
    // A cross-cast from the interface to the engine object behind it. A null item casts to null,
    // which clears the held item.
    _heldItem = dynamic_cast<engine::Object*>(item);
    if (FirstPersonController* fps = controller.Get()) fps->SetPickedItem(item != nullptr);
}

void PlayerController::DropHeldItem() {
    // The stored reference is not touched here; it changes only through SetPickedItem.
    if (IPickable* item = HeldItem()) item->Drop();
}

IPickable* PlayerController::HeldItem() const {
    // Casts back to the interface; an empty or destroyed reference gives null, which callers read
    // as empty hands.
    return dynamic_cast<IPickable*>(_heldItem.Get());
}

engine::Transform* PlayerController::GetPickPivot() const {
    FirstPersonController* fps = controller.Get();
    return fps ? fps->PickPivot() : nullptr;
}
