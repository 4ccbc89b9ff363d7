/*
 * Switches object lists and text settings to match the input type, once in Start and again on each
 * change the InputManager reports. ChangeUI does all the work and can be called repeatedly with
 * the same type.
 */
#include "game/ui/ChangeUIBasedOnInput.h"

#include "game/input/InputManager.h"

namespace {

void SetActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool state) {
    for (const auto& go : objects)
        if (engine::GameObject* g = go.Get()) g->SetActive(state);
}

void Apply(const std::vector<ChangeUIBasedOnInput::TextSettings>& settings) {
    // An entry without a text is skipped. The alignment is applied in every other entry, even
    // where the size is kept.
    for (const auto& s : settings) {
        engine::Text* text = s.Text.Get();
        if (!text) continue;
        text->alignment = s.TextAlignment;
        if (s.TextSize > 0) text->fontSize = s.TextSize;
    }
}

} // namespace

TARNEL_REGISTER(ChangeUIBasedOnInput, engine::Behaviour) {
    t.Field("_objectsEnabledPCInput", &ChangeUIBasedOnInput::_objectsEnabledPCInput)
        .Field("_objectsEnabledTouchInput", &ChangeUIBasedOnInput::_objectsEnabledTouchInput)
        .Field("_objectsEnabledGamepadInput", &ChangeUIBasedOnInput::_objectsEnabledGamepadInput)
        .Field("_textSettingsPCInput", &ChangeUIBasedOnInput::_textSettingsPCInput)
        .Field("_textSettingsGamepadInput", &ChangeUIBasedOnInput::_textSettingsGamepadInput);
}

void ChangeUIBasedOnInput::Start() {
    InputManager* input = InputManager::Instance();
    if (!input) return;
    input->OnInputChanged.Add(this, &ChangeUIBasedOnInput::ChangeUI);
    // Applied at once, so the screen is right before the first change is reported.
    ChangeUI(input->CurrentInput());
}

void ChangeUIBasedOnInput::OnDestroy() {
    // The manager can be gone before this object, so its existence is checked first.
    if (InputManager::IsCreated())
        InputManager::Instance()->OnInputChanged.Remove(this, &ChangeUIBasedOnInput::ChangeUI);
}

void ChangeUIBasedOnInput::ChangeUI(InputTypes input) {
    // Everything goes off before one list goes on, so an object listed for both mouse and gamepad
    // ends up shown with either.
    SetActive(_objectsEnabledPCInput, false);
    SetActive(_objectsEnabledTouchInput, false);
    SetActive(_objectsEnabledGamepadInput, false);
    switch (input) {
    // Touch has no text settings, so texts keep those applied last.
    case InputTypes::Touch:
        SetActive(_objectsEnabledTouchInput, true);
        break;
    case InputTypes::Gamepad:
        SetActive(_objectsEnabledGamepadInput, true);
        Apply(_textSettingsGamepadInput);
        break;
    case InputTypes::KeyboardAndMouse:
        SetActive(_objectsEnabledPCInput, true);
        Apply(_textSettingsPCInput);
        break;
    }
}
