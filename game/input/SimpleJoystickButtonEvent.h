#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/DesignerEvent.h"
#include "game/input/InputTypes.h"

// Turns one gamepad button into designer events on an interface element, in gamepad mode only.
class SimpleJoystickButtonEvent : public engine::Behaviour {
    TARNEL_OBJECT(SimpleJoystickButtonEvent)
public:
    SimpleJoystickButton _button = SimpleJoystickButton::Cross;
    // Listen only while this element is the selected one.
    bool _requireSelection = false;
    engine::DesignerEvent OnPressed;
    engine::DesignerEvent OnDown;
    // Only after a down was seen, so a release that started elsewhere fires nothing.
    engine::DesignerEvent OnUp;

    void Update() override;

private:
    bool _wasDown = false;
};
