#pragma once
#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace engine {

// Plays voices through OpenAL Soft's default device: one buffer per clip, shared by its voices and
// dropped once the clip is gone, and one AL source per voice from a pool that grows as sounds overlap.
// Spatial voices are placed in the world around the listener with OpenAL's clamped inverse-distance
// roll-off; the others are 2D (relative to the listener, no roll-off). OpenAL places only mono clips.
class OpenAlBackend : public AudioBackend {
public:
    // nullptr and the reason in error when no device or context opens.
    static std::unique_ptr<OpenAlBackend> Open(std::string& error);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    std::string_view Name() const override { return "OpenAL"; }
    const std::string& DeviceName() const;

    VoiceId StartVoice(std::shared_ptr<const AudioClip> clip, float offset,
                       const VoiceParams& params) override;
    void SetVoiceParams(VoiceId voice, const VoiceParams& params) override;
    void SetVoicePaused(VoiceId voice, bool paused) override;
    void StopVoice(VoiceId voice) override;
    VoiceStatus Status(VoiceId voice) const override;
    void SetListener(const AudioListener& listener) override;

    // AL buffers alive (one per clip in use).
    size_t BufferCount() const;

private:
    struct Impl;
    explicit OpenAlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
