#pragma once
#include "engine/core/Behaviour.h"
#include "engine/platform/RuntimePlatform.h"

// Platform bits of a designer mask.
enum class AvailablePlatforms {
    iOS = 1,
    Android = 2,
    Pc = 4,
    Mac = 8,
    Linux = 16,
    Console = 32,
    WebGL = 64,
    WSA = 128
};

// Shows its object only on the platforms of its mask.
class DisableIfNotPlatform : public engine::Behaviour {
    TARNEL_OBJECT(DisableIfNotPlatform)
public:
    int _availablePlatforms = 0;

    void OnEnable() override;
    bool IsAvailable() const;

    // The platform's bit; every bit for a platform outside the table, so nothing is hidden there.
    static int PlatformBits(engine::RuntimePlatform platform);
    static bool IsAvailable(int mask, engine::RuntimePlatform platform) {
        return (mask & PlatformBits(platform)) != 0;
    }
};
