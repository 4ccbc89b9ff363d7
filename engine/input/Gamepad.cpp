/*
 * Maps gamepad buttons, axes and change kinds to names, and button and axis names back to enum
 * values. Both directions share one table per enum, indexed by the enum's number, so a name
 * written out reads back as the same value. Values outside the enum give "?", unknown names give
 * nullopt.
 */
#include "engine/input/Gamepad.h"

#include <array>

namespace engine {
namespace {

// Entries must follow the order of GamepadButton. A missing one would leave a null pointer at the
// end, which FromName would then compare against.
constexpr std::array<const char*, kGamepadButtonCount> kButtonNames = {
    "South",       "East",         "West",      "North",     "LeftShoulder", "RightShoulder",
    "LeftTrigger", "RightTrigger", "DpadUp",    "DpadDown",  "DpadLeft",     "DpadRight",
    "Start",       "Back",         "LeftStick", "RightStick"};

constexpr std::array<const char*, kGamepadAxisCount> kAxisNames = {"LeftX",  "LeftY",       "RightX",
                                                                   "RightY", "LeftTrigger", "RightTrigger"};

// The match is exact, case included: "South" gives value 0, "south" gives nullopt. The caller
// picks the table as well as E, since "LeftTrigger" is 6 as a button but 4 as an axis.
template <class E, size_t N>
std::optional<E> FromName(const std::array<const char*, N>& names, std::string_view n) {
    for (size_t i = 0; i < N; ++i)
        if (n == names[i]) return static_cast<E>(i);
    return std::nullopt;
}

} // namespace

const char* GamepadButtonName(GamepadButton button) {
    int i = static_cast<int>(button);
    return i >= 0 && i < kGamepadButtonCount ? kButtonNames[i] : "?";
}

const char* GamepadAxisName(GamepadAxis axis) {
    int i = static_cast<int>(axis);
    return i >= 0 && i < kGamepadAxisCount ? kAxisNames[i] : "?";
}

const char* GamepadChangeName(GamepadChange change) {
    switch (change) {
    case GamepadChange::Added:
        return "Added";
    case GamepadChange::Removed:
        return "Removed";
    case GamepadChange::Reconnected:
        return "Reconnected";
    case GamepadChange::Remapped:
        return "Remapped";
    }
    // Reached only by a value cast from outside the enum.
    return "?";
}

std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
    return FromName<GamepadButton>(kButtonNames, name);
}

std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name) {
    return FromName<GamepadAxis>(kAxisNames, name);
}

} // namespace engine
