#pragma once
#include <cstdint>

namespace engine {

// The frame clock. Game time and waits in scaled time stand still at time scale 0; real time never does.
class Clock {
public:
    // Starts a frame that took realDelta seconds of wall-clock time.
    void BeginFrame(double realDelta);
    // Called around each fixed step so deltaTime reads the fixed delta inside FixedUpdate.
    void BeginFixedStep();
    void EndFixedStep();

    float deltaTime = 0;         // scaled, capped at maximumDeltaTime
    float unscaledDeltaTime = 0; // capped at maximumDeltaTime
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double time = 0;         // game time, advanced by the scaled delta
    double fixedTime = 0;    // game time of the last fixed step
    double unscaledTime = 0; // real time since start
    int64_t frameCount = 0;
    bool inFixedStep = false;

private:
    float frameDelta_ = 0;
};

// Static view of the running engine's clock, as the game code reads it.
class Time {
public:
    static void SetCurrent(Clock* clock);
    static Clock& Current();

    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static double GameTime();
    static double UnscaledTime();
    static double RealtimeSinceStartup() { return UnscaledTime(); }
    static int64_t FrameCount();
};

} // namespace engine
