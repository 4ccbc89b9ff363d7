#pragma once
#include <optional>

#include "engine/input/Gamepad.h"

// The three ways to play; whichever the player used last is the active one.
enum class InputTypes { KeyboardAndMouse = 0, Gamepad = 1, Touch = 2 };

// Gamepad controls by position, so the face buttons mean the same on every pad.
enum class SimpleJoystickButton {
    Cross = 0,
    Circle = 1,
    Triangle = 2,
    Square = 3,
    R1 = 4,
    R2 = 5,
    L1 = 6,
    L2 = 7,
    Left = 8,
    Right = 9,
    Up = 10,
    Down = 11,
    Start = 12,
    Select = 13
};
inline constexpr int kSimpleJoystickButtonCount = 14;

const char* InputTypeName(InputTypes type);
// The engine's control for a button; none for a value outside the enumeration.
std::optional<engine::GamepadButton> GamepadControlOf(SimpleJoystickButton button);
