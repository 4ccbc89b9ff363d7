/*
 * Two lookups over the input enumerations: a type's name for the log, and the engine control
 * behind each pad button.
 */
#include "game/input/InputTypes.h"

// The switch has no default, so a compiler can warn when a new type lacks a case; a value cast
// from outside the enumeration ends at the last return.
const char* InputTypeName(InputTypes type) {
    switch (type) {
    case InputTypes::KeyboardAndMouse:
        return "KeyboardAndMouse";
    case InputTypes::Gamepad:
        return "Gamepad";
    case InputTypes::Touch:
        return "Touch";
    }
    return "Unknown";
}

// Callers must test the result before using it, as InputManager's pad helpers do. Face buttons map
// by place on the pad: Cross is the bottom one, hence South.
std::optional<engine::GamepadButton> GamepadControlOf(SimpleJoystickButton button) {
    using engine::GamepadButton;
    switch (button) {
    case SimpleJoystickButton::Cross:
        return GamepadButton::South;
    case SimpleJoystickButton::Circle:
        return GamepadButton::East;
    case SimpleJoystickButton::Triangle:
        return GamepadButton::North;
    case SimpleJoystickButton::Square:
        return GamepadButton::West;
    case SimpleJoystickButton::R1:
        return GamepadButton::RightShoulder;
    case SimpleJoystickButton::R2:
        return GamepadButton::RightTrigger;
    case SimpleJoystickButton::L1:
        return GamepadButton::LeftShoulder;
    case SimpleJoystickButton::L2:
        return GamepadButton::LeftTrigger;
    case SimpleJoystickButton::Left:
        return GamepadButton::DpadLeft;
    case SimpleJoystickButton::Right:
        return GamepadButton::DpadRight;
    case SimpleJoystickButton::Up:
        return GamepadButton::DpadUp;
    case SimpleJoystickButton::Down:
        return GamepadButton::DpadDown;
    case SimpleJoystickButton::Start:
        return GamepadButton::Start;
    case SimpleJoystickButton::Select:
        return GamepadButton::Back;
    }
    return std::nullopt;
}
