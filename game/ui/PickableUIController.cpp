/*
 * Shows a pick or drop button beside an object and reports its clicks through OnClicked. SetActive
 * switches input at once and stores _isActive, and Update eases the alpha toward it. SetPicked
 * swaps the two images independently of whether the button is shown.
 */
#include "game/ui/PickableUIController.h"

namespace {
constexpr float kEasing = 0.1f;
}

TARNEL_REGISTER(PickableUIController, engine::Behaviour) {
    t.Field("_canvasGroup", &PickableUIController::_canvasGroup)
        .Field("_pickImage", &PickableUIController::_pickImage)
        .Field("_dropImage", &PickableUIController::_dropImage)
        .Field("_follow", &PickableUIController::_follow);
    t.Method("OnClick", &PickableUIController::OnClick);
}

void PickableUIController::SetActive(bool state, engine::Transform* objectToFollow) {
    if (engine::CanvasGroup* group = _canvasGroup.Get()) {
        group->interactable = state;
        group->blocksRaycasts = state;
    }
    // With a null target the follow is left alone, so closing that way lets the button fade out
    // while it still tracks its last object.
    if (objectToFollow)
        if (UIFollow* follow = _follow.Get()) {
            follow->SetObjectToFollow(objectToFollow);
            follow->SetEnabled(state);
        }
    _isActive = state;
}

void PickableUIController::SetPicked(bool state) {
    if (engine::UIImage* drop = _dropImage.Get()) drop->gameObject()->SetActive(state);
    if (engine::UIImage* pick = _pickImage.Get()) pick->gameObject()->SetActive(!state);
}

void PickableUIController::OnClick() {
    OnClicked.Invoke();
}

void PickableUIController::SetObjectToFollow(engine::Transform* target) {
    if (UIFollow* follow = _follow.Get()) follow->SetObjectToFollow(target);
}

void PickableUIController::Update() {
    // Covers a tenth of the remaining gap per frame: 0.1, then 0.19.
    if (engine::CanvasGroup* group = _canvasGroup.Get())
        group->alpha += ((_isActive ? 1.0f : 0.0f) - group->alpha) * kEasing;
}
