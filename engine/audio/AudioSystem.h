#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

#include <memory>
#include <vector>

namespace engine {

// Owns the backend, the default mixer and the listener, and moves every source on once a frame.
class AudioSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // OpenAL when preferOpenAL and a device opens; otherwise the null backend, with one warning when
    // OpenAL was wanted.
    static std::unique_ptr<AudioSystem> Create(bool preferOpenAL);

    // A source the system plays; it is released when the last holder lets go.
    std::shared_ptr<AudioSource> CreateSource();

    // Once a frame with the unscaled frame time: starts what was asked to play, moves every playing
    // source and one-shot on by delta x pitch, ends what ran out and brings the backend in line.
    void Update(float unscaledDelta);

    AudioListener& Listener() { return listener_; }
    const std::shared_ptr<AudioMixer>& Mixer() const { return mixer_; }
    AudioBackend& Backend() { return *backend_; }
    // The voices a source has in the backend: its clip's (0 when none) and its one-shots'.
    VoiceId ClipVoice(const AudioSource& source) const;
    std::vector<VoiceId> OneShotVoices(const AudioSource& source) const;

private:
    struct Entry {
        std::weak_ptr<AudioSource> source;
        const AudioSource* address = nullptr;
        VoiceId clipVoice = 0;
        uint64_t generation = 0;
        VoiceParams clipParams;
        bool clipPaused = false;
        struct Shot {
            uint64_t id;
            VoiceId voice;
            VoiceParams params;
            bool paused;
        };
        std::vector<Shot> shots;
    };

    float GainOf(const AudioSource& source) const;
    VoiceParams ParamsOf(const AudioSource& source, float gain, bool loop) const;
    void Sync(Entry& entry, const AudioSource& source);
    void Release(Entry& entry);
    const Entry* Find(const AudioSource& source) const;

    std::unique_ptr<AudioBackend> backend_;
    std::shared_ptr<AudioMixer> mixer_ = AudioMixer::CreateDefault();
    AudioListener listener_;
    AudioListener sentListener_;
    bool listenerSent_ = false;
    std::vector<Entry> entries_;
};

} // namespace engine
