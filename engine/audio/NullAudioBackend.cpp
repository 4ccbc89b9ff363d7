/*
 * Stands in for a device by recording each voice's clip, offset, parameters and pause flag in a
 * map keyed by id. Nothing advances here, so a voice stays until StopVoice removes it.
 */
#include "engine/audio/NullAudioBackend.h"

namespace engine {

VoiceId NullAudioBackend::StartVoice(std::shared_ptr<const AudioClip> clip, float offset,
                                     const VoiceParams& params) {
    VoiceId id = next_++;
    voices_[id] = Voice{std::move(clip), offset, params, false};
    return id;
}

void NullAudioBackend::SetVoiceParams(VoiceId voice, const VoiceParams& params) {
    // An id that is unknown or already stopped is ignored.
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.params = params;
}

void NullAudioBackend::SetVoicePaused(VoiceId voice, bool paused) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void NullAudioBackend::StopVoice(VoiceId voice) {
    voices_.erase(voice);
}

VoiceStatus NullAudioBackend::Status(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return VoiceStatus::Unknown;
    // Stopped is not reported, since a stopped voice is erased and reads as Unknown.
    return it->second.paused ? VoiceStatus::Paused : VoiceStatus::Playing;
}

ChannelGains NullAudioBackend::Gains(VoiceId voice) const {
    auto it = voices_.find(voice);
    // Computed on request from the current parameters and listener.
    return it == voices_.end() ? ChannelGains{} : StereoGains(it->second.params, listener_);
}

} // namespace engine
