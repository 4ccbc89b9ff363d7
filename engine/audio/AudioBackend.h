#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

// One sound being played by a backend: a source's clip or one of its one-shots. Ids are never reused.
using VoiceId = uint64_t;

struct VoiceParams {
    // Source volume, mute, mixer groups and listener, multiplied together.
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    // In the world: heard from position, rolled off between the two distances. Otherwise 2D.
    bool spatial = false;
    glm::vec3 position{0.0f};
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    bool operator==(const VoiceParams&) const = default;
};

enum class VoiceStatus { Unknown, Playing, Paused, Stopped };

// Where the sound goes. The audio system keeps the timeline of every source itself and only tells the
// backend when voices start, change, pause and end, so a backend holds no game state.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;

    // Starts clip at offset seconds. The voice holds the clip until it is stopped.
    virtual VoiceId StartVoice(std::shared_ptr<const AudioClip> clip, float offset,
                               const VoiceParams& params) = 0;
    virtual void SetVoiceParams(VoiceId voice, const VoiceParams& params) = 0;
    virtual void SetVoicePaused(VoiceId voice, bool paused) = 0;
    // Ends the voice and forgets it.
    virtual void StopVoice(VoiceId voice) = 0;
    // What the device says of a voice; Unknown once it has been stopped.
    virtual VoiceStatus Status(VoiceId voice) const = 0;
    // Where the spatial voices are heard from; set before the voices of each frame.
    virtual void SetListener(const AudioListener& listener) = 0;
};

} // namespace engine
