#pragma once
#include "engine/audio/AudioBackend.h"

#include <map>

namespace engine {

// Plays nothing; keeps every live voice so that tests and headless runs can see what would be heard.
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

    const std::map<VoiceId, Voice>& Voices() const { return voices_; }

private:
    VoiceId next_ = 1;
    std::map<VoiceId, Voice> voices_;
};

} // namespace engine
