#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"

namespace engine {

struct ChannelGains {
    float left = 0.0f;
    float right = 0.0f;
};

// Inverse-distance roll-off held at full gain inside minDistance and at its last value beyond
// maxDistance (OpenAL's clamped inverse model with a roll-off factor of 1).
float DistanceGain(float distance, float minDistance, float maxDistance);

// What each side of a stereo output gets of a voice: a 2D voice sits in the middle; a voice in the
// world is rolled off by its distance and panned by its direction from the listener (equal power, so
// the middle gets 1/sqrt(2) of the gain on each side).
ChannelGains StereoGains(const VoiceParams& voice, const AudioListener& listener);

} // namespace engine
