#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/Spatial.h"

#include <map>

namespace engine {

// Plays nothing; keeps every live voice and the listener so that tests and headless runs can see what
// would be heard, down to the gain of each side of a stereo output.
class NullAudioBackend : public AudioBackend {
public:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float offset = 0.0f;
        VoiceParams params;
        bool paused = false;
    };

    std::string_view Name() const override { return "null"; }
    VoiceId StartVoice(std::shared_ptr<const AudioClip> clip, float offset,
                       const VoiceParams& params) override;
    void SetVoiceParams(VoiceId voice, const VoiceParams& params) override;
    void SetVoicePaused(VoiceId voice, bool paused) override;
    void StopVoice(VoiceId voice) override;
    VoiceStatus Status(VoiceId voice) const override;
    void SetListener(const AudioListener& listener) override { listener_ = listener; }

    const AudioListener& Listener() const { return listener_; }
    // Both sides 0 for a voice that is not live.
    ChannelGains Gains(VoiceId voice) const;

    const std::map<VoiceId, Voice>& Voices() const { return voices_; }

private:
    VoiceId next_ = 1;
    std::map<VoiceId, Voice> voices_;
    AudioListener listener_;
};

} // namespace engine
