#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Buttons by position, whatever the pad prints on them: South is the lower face button.
// The triggers also read as buttons once pressed past the press point.
enum class GamepadButton {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    LeftTrigger,
    RightTrigger,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Start,
    Back,
    LeftStick,
    RightStick,
    Count
};
inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);

// Stick axes run -1..1 with y up; triggers 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
inline constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::Count);

enum class GamepadStick { Left, Right };

inline constexpr int kNoGamepad = -1;

struct GamepadInfo {
    int id = kNoGamepad;
    std::string name;
};

// Reconnected: a pad that was removed came back under the same id. Remapped: its control mapping changed.
enum class GamepadChange { Added, Removed, Reconnected, Remapped };

struct GamepadEvent {
    GamepadChange change;
    int padId;
    std::string name;
};

const char* GamepadButtonName(GamepadButton button);
const char* GamepadAxisName(GamepadAxis axis);
const char* GamepadChangeName(GamepadChange change);
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);
std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name);

} // namespace engine
