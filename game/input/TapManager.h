#pragma once
#include <array>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "game/foundation/Singleton.h"

// One finger's current press: when and where it went down, and where it lifted.
struct MyTouch {
    float StartTime = 0; // game time in seconds
    engine::Vector3 StartPosition{0, 0, 0};
    engine::Vector3 EndPosition{0, 0, 0};
};

// Recognises short, still presses on the touch screen and announces where they began. Subscribers cast
// their own rays through the point.
class TapManager : public Singleton<TapManager> {
    TARNEL_OBJECT(TapManager)
public:
    static constexpr int FingerCount = 10;
    // A tap moves less than this many pixels between press and release.
    static constexpr float TapDistanceThreshold = 1;

    // Screen position in pixels (z = 0) at which the tap began.
    engine::Event<engine::Vector3> OnTap;
    float _tapTimeThreshold = 0.2f;

    void Update() override;

private:
    std::array<MyTouch, FingerCount> _touches{};
};
