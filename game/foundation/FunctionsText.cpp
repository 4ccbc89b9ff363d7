/*
 * Builds the text pieces that depend on the platform and the stored options. The overloads without
 * arguments fetch the current platform or option and pass it to the overloads that take one, where
 * the rules stand.
 */
#include "engine/platform/Application.h"
#include "game/foundation/Functions.h"
#include "game/foundation/GameSettings.h"

std::string Functions::GetPlatformSpecificLocalizationTermPrefix() {
    return GetPlatformSpecificLocalizationTermPrefix(engine::Application::platform());
}

std::string Functions::GetPlatformSpecificLocalizationTermPrefix(engine::RuntimePlatform platform) {
    using engine::RuntimePlatform;
    switch (platform) {
    case RuntimePlatform::WindowsPlayer:
    case RuntimePlatform::OSXPlayer:
    case RuntimePlatform::WSAPlayerX86:
    case RuntimePlatform::WSAPlayerX64:
        return "tutorial/pc";
    case RuntimePlatform::Switch:
        return "tutorial/switch";
    case RuntimePlatform::XboxOne:
        return "tutorial/xbox";
    // Every other platform takes the ps4 terms, among them Android, Linux and the Windows editor.
    default:
        return "tutorial/ps4";
    }
}

namespace {

// Read afresh at each call, so a changed option shows in the next suffix requested.
bool ControlsSwitched() {
    GameSettings* settings = GameSettings::Instance();
    return settings && settings->saveData.options.isControlsSwitched;
}

} // namespace

std::string Functions::GetGamepadLookControlsLocalizationSuffix() {
    return GetGamepadLookControlsLocalizationSuffix(ControlsSwitched());
}

std::string Functions::GetGamepadMoveControlsLocalizationSuffix() {
    return GetGamepadMoveControlsLocalizationSuffix(ControlsSwitched());
}

// Look and move must stay on opposite sides: look is _right and move _left until the controls are
// switched, then they trade places.
std::string Functions::GetGamepadLookControlsLocalizationSuffix(bool isControlsSwitched) {
    return isControlsSwitched ? "_left" : "_right";
}

std::string Functions::GetGamepadMoveControlsLocalizationSuffix(bool isControlsSwitched) {
    return isControlsSwitched ? "_right" : "_left";
}

// Android and iPhone append a fixed ending to the application version, so 1.2 becomes 1.2.7 on
// Android; elsewhere the text is empty.
std::string Functions::GetFormattedVersion(engine::RuntimePlatform platform) {
    if (platform == engine::RuntimePlatform::Android) return engine::Application::version() + ".7";
    if (platform == engine::RuntimePlatform::IPhonePlayer) return engine::Application::version() + ".3";
    return "";
}
