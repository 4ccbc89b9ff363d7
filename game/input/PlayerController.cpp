#include "game/input/PlayerController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/foundation/GameSettings.h"

TARNEL_REGISTER(PlayerController, Behaviour) {
    t.Field("_blockSetStateTrigger", &PlayerController::_blockSetStateTrigger)
        .Field("IsBlockedController", &PlayerController::IsBlockedController);
}

void PlayerController::SetControlsState(bool state, bool) {
    if (IsBlockedController) return;
    if (_blockSetStateTrigger && state) {
        _blockSetStateTrigger = false;
        return;
    }
    if (FirstPersonController* fps = controller.Get()) {
        fps->SetCharacterControllerActive(state);
        fps->SetEnabled(state);
    }
}

void PlayerController::Init() {
    auto* found = engine::Engine::Current().FindObjectOfType<FirstPersonController>();
    if (!found) return;
    controller = found;
    _playerTransform = found->transform();
    if (GameSettings* settings = GameSettings::Instance())
        found->SetCameraSmooth(!settings->saveData.options.isCameraSmoothOff);
}

void PlayerController::SetPlayerPosition(const engine::Transform* checkpoint, bool resetCamera) {
    if (!_playerTransform) Init();
    engine::Transform* player = _playerTransform.Get();
    FirstPersonController* fps = controller.Get();
    if (!player || !fps || !checkpoint) return;
    player->SetPositionAndRotation(checkpoint->position(), checkpoint->rotation());
    if (resetCamera) fps->ResetCameraTransform();
    if (engine::Camera* camera = fps->M_Camera())
        camera->transform()->SetLocalRotation(engine::QuaternionIdentity());
    fps->ReInitMouseLook();
}

void PlayerController::SetPickedItem(IPickable* item) {
    _heldItem = dynamic_cast<engine::Object*>(item);
    if (FirstPersonController* fps = controller.Get()) fps->SetPickedItem(item != nullptr);
}

void PlayerController::DropHeldItem() {
    if (IPickable* item = HeldItem()) item->Drop();
}

IPickable* PlayerController::HeldItem() const {
    return dynamic_cast<IPickable*>(_heldItem.Get());
}

engine::Transform* PlayerController::GetPickPivot() const {
    FirstPersonController* fps = controller.Get();
    return fps ? fps->PickPivot() : nullptr;
}
