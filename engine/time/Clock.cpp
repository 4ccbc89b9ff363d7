/*
 * Advances scaled and real time once per frame, swaps in the fixed delta for the length of a fixed
 * step, and gives static access to one current clock.
 */
#include "engine/time/Clock.h"

#include <algorithm>

namespace engine {

void Clock::BeginFrame(double realDelta) {
    ++frameCount;
    // With the default cap of 1/3, a 2 s stall counts as 1/3 s and a negative delta as 0, in real
    // time as well as game time.
    unscaledDeltaTime = static_cast<float>(std::clamp(realDelta, 0.0, static_cast<double>(maximumDeltaTime)));
    deltaTime = unscaledDeltaTime * timeScale;
    // Kept so that EndFixedStep can restore the frame's delta after BeginFixedStep overwrites it.
    frameDelta_ = deltaTime;
    time += deltaTime;
    unscaledTime += unscaledDeltaTime;
}

void Clock::BeginFixedStep() {
    inFixedStep = true;
    fixedTime += fixedDeltaTime;
    deltaTime = fixedDeltaTime;
}

void Clock::EndFixedStep() {
    inFixedStep = false;
    deltaTime = frameDelta_;
}

namespace {
Clock fallbackClock;
Clock* currentClock = &fallbackClock;
} // namespace

// Null selects the fallback clock, so the accessors below still have one to read.
void Time::SetCurrent(Clock* clock) { currentClock = clock ? clock : &fallbackClock; }
Clock& Time::Current() { return *currentClock; }
float Time::DeltaTime() { return currentClock->deltaTime; }
float Time::UnscaledDeltaTime() { return currentClock->unscaledDeltaTime; }
float Time::FixedDeltaTime() { return currentClock->fixedDeltaTime; }
float Time::TimeScale() { return currentClock->timeScale; }
void Time::SetTimeScale(float scale) { currentClock->timeScale = std::max(0.0f, scale); }
double Time::GameTime() { return currentClock->time; }
double Time::UnscaledTime() { return currentClock->unscaledTime; }
int64_t Time::FrameCount() { return currentClock->frameCount; }

} // namespace engine
