/*
 * Polls one gamepad button per frame and raises the matching designer events while the element is
 * listening. A press sets _wasDown, which the release needs before it can raise OnUp.
 */
#include "game/input/SimpleJoystickButtonEvent.h"

#include "game/input/InputManager.h"
#include "game/input/SelectedElement.h"

TARNEL_REGISTER(SimpleJoystickButtonEvent, Behaviour) {
    t.Field("_button", &SimpleJoystickButtonEvent::_button)
        .Field("_requireSelection", &SimpleJoystickButtonEvent::_requireSelection)
        .Field("OnPressed", &SimpleJoystickButtonEvent::OnPressed)
        .Field("OnDown", &SimpleJoystickButtonEvent::OnDown)
        .Field("OnUp", &SimpleJoystickButtonEvent::OnUp);
}

void SimpleJoystickButtonEvent::Update() {
    InputManager* input = InputManager::Instance();
    if (!input || input->CurrentInput() != InputTypes::Gamepad) return;
    bool listening = !_requireSelection || SelectedElement::Get() == gameObject();
    if (!listening) return;
    if (input->GetButtonPressed(_button)) OnPressed.Invoke();
    // Down is handled before up, so a press and release reported in the same frame still raise
    // OnDown and then OnUp.
    if (input->GetButtonDown(_button)) {
        OnDown.Invoke();
        _wasDown = true;
    }
    if (_wasDown && input->GetButtonUp(_button)) {
        _wasDown = false;
        OnUp.Invoke();
    }
}
