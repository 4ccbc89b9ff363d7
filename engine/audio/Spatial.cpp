/*
 * Works out how loud a voice is on each side of a stereo output, fading it by distance and then
 * splitting it by direction.
 */
#include "engine/audio/Spatial.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// With minDistance 2 and maxDistance 10, distance 1 gives 1, distance 4 gives 0.5 and distance 50
// gives 0.2.
float DistanceGain(float distance, float minDistance, float maxDistance) {
    const float reference = std::max(minDistance, 1e-4f);
    const float d = std::clamp(distance, reference, std::max(maxDistance, reference));
    return reference / d;
}

ChannelGains StereoGains(const VoiceParams& voice, const AudioListener& listener) {
    float gain = voice.gain;
    float pan = 0.0f; // -1 left, +1 right
    if (voice.spatial) {
        const glm::vec3 offset = voice.position - listener.position;
        const float distance = glm::length(offset);
        gain *= DistanceGain(distance, voice.minDistance, voice.maxDistance);
        // Left-handed, +Z forward: right = up x forward.
        const glm::vec3 right = glm::cross(listener.up, listener.forward);
        if (distance > 1e-5f && glm::length(right) > 1e-5f)
            pan = std::clamp(glm::dot(offset / distance, glm::normalize(right)), -1.0f, 1.0f);
    }
    // Pan -1, 0 and +1 become angles 0, pi/4 and pi/2; the squares of cosine and sine add up to 1,
    // so panning keeps the power.
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
    return {gain * std::cos(angle), gain * std::sin(angle)};
}

} // namespace engine
