#pragma once

namespace engine {

// Levels at or below this are silence, as the volume settings map their zero to it.
constexpr float SilentDecibels = -80.0f;
// The loudest a group may be raised.
constexpr float MaxDecibels = 20.0f;

// 10^(dB/20), 0 at or below SilentDecibels, capped at MaxDecibels; a NaN level is silence.
float DecibelsToGain(float decibels);

} // namespace engine
