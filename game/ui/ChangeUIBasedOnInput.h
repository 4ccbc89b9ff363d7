#pragma once
#include <vector>

#include "engine/ui/Text.h"
#include "game/input/InputTypes.h"

// Shows the objects that belong to the current input type (prompts, key icons, touch buttons) and
// sets texts up for it.
class ChangeUIBasedOnInput : public engine::Behaviour {
    TARNEL_OBJECT(ChangeUIBasedOnInput)
public:
    struct TextSettings {
        engine::Ref<engine::Text> Text;
        // 0 or less keeps the size.
        int TextSize = 0;
        engine::TextAnchor TextAlignment = engine::TextAnchor::UpperLeft;
        template <class F> static void Reflect(F& f) {
            f.Field("Text", &TextSettings::Text)
                .Field("TextSize", &TextSettings::TextSize)
                .Field("TextAlignment", &TextSettings::TextAlignment);
        }
    };

    std::vector<engine::Ref<engine::GameObject>> _objectsEnabledPCInput;
    std::vector<engine::Ref<engine::GameObject>> _objectsEnabledTouchInput;
    std::vector<engine::Ref<engine::GameObject>> _objectsEnabledGamepadInput;
    std::vector<TextSettings> _textSettingsPCInput;
    std::vector<TextSettings> _textSettingsGamepadInput;

    void ChangeUI(InputTypes input);

    void Start() override;
    void OnDestroy() override;
};
