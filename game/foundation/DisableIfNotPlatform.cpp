/*
 * Decides at each enable whether the object stays active: the running platform becomes one bit,
 * which is tested against the designer's mask.
 */
#include "game/foundation/DisableIfNotPlatform.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"

TARNEL_REGISTER(DisableIfNotPlatform, Behaviour) {
    t.Field("_availablePlatforms", &DisableIfNotPlatform::_availablePlatforms);
}

int DisableIfNotPlatform::PlatformBits(engine::RuntimePlatform platform) {
    using engine::RuntimePlatform;
    auto bit = [](AvailablePlatforms p) { return static_cast<int>(p); };
    switch (platform) {
    case RuntimePlatform::IPhonePlayer:
        return bit(AvailablePlatforms::iOS);
    case RuntimePlatform::Android:
        return bit(AvailablePlatforms::Android);
    case RuntimePlatform::WindowsPlayer:
    // The editor shares the bit of its desktop player, so an object shows there as it would in the
    // build.
    case RuntimePlatform::WindowsEditor:
        return bit(AvailablePlatforms::Pc);
    case RuntimePlatform::OSXPlayer:
    case RuntimePlatform::OSXEditor:
        return bit(AvailablePlatforms::Mac);
    case RuntimePlatform::LinuxPlayer:
        return bit(AvailablePlatforms::Linux);
    case RuntimePlatform::Switch:
        return bit(AvailablePlatforms::Console);
    case RuntimePlatform::WebGLPlayer:
        return bit(AvailablePlatforms::WebGL);
    case RuntimePlatform::WSAPlayerX86:
    case RuntimePlatform::WSAPlayerX64:
        return bit(AvailablePlatforms::WSA);
    default:
        // Xbox One, for example, has no case and lands here. A mask of 0 still hides the object,
        // since 0 & ~0 is 0.
        return ~0;
    }
}

bool DisableIfNotPlatform::IsAvailable() const {
    return IsAvailable(_availablePlatforms, engine::Application::platform());
}

void DisableIfNotPlatform::OnEnable() {
    // An object switched off here is tested again the next time something activates it.
    gameObject()->SetActive(IsAvailable());
}
