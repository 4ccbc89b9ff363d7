#pragma once
#include <array>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "game/foundation/Singleton.h"

// One finger's current press: when and where it went down, and where it lifted.
struct MyTouch {
    float StartTime = 0; // real time in seconds
    engine::Vector3 StartPosition{0, 0, 0};
    engine::Vector3 EndPosition{0, 0, 0};
    // Went down on a control or during the pause: whatever it does, it is not a tap in the world.
    bool Excluded = false;
};

// Recognises short, still presses on the touch screen and announces where they began. Subscribers cast
// their own rays through the point, so a press that lands on the interface (other than the look pad,
// which lies over the world) or that happens while the game is paused is no tap.
class TapManager : public Singleton<TapManager> {
    TARNEL_OBJECT(TapManager)
public:
    static constexpr int FingerCount = 10;
    // A finger wobbles a little even when held still; the interface takes this much as the start of a
    // drag, so a tap stays below it.
    static constexpr float TapDistanceThreshold = 10;

    // Screen position in pixels (z = 0) at which the tap began.
    engine::Event<engine::Vector3> OnTap;
    // In real time, so that the length of a press does not depend on slow motion or the pause.
    float _tapTimeThreshold = 0.2f;

    void Update() override;

private:
    static bool OverInterface(engine::Vector2 screen);

    std::array<MyTouch, FingerCount> _touches{};
};
