/*
 * Maps key codes to names and back through a table built from the same list as the enum, so an
 * enum value is also its table index.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace engine {
namespace {

constexpr std::array<const char*, kKeyCodeCount> kNames = {
#define TARNEL_KEY_NAME(name) #name,
    TARNEL_KEY_CODES(TARNEL_KEY_NAME)
#undef TARNEL_KEY_NAME
};

} // namespace

const char* KeyCodeName(KeyCode key) {
    int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCodeCount ? kNames[i] : "None";
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    // Skips index 0, so "None" yields nullopt.
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (name == kNames[i]) return static_cast<KeyCode>(i);
    return std::nullopt;
}

} // namespace engine
