/*
 * Mirrors the state of every source into backend voices. CreateSource records an entry holding
 * only a weak reference, and Update walks the entries, syncing each live source, advancing it and
 * syncing it again. Each entry remembers what the backend was last told, so Sync sends only
 * differences. Create chooses between the OpenAL and the null backend.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioSystem::~AudioSystem() {
    // Runs before the members are destroyed, so the backend still exists to take the stops.
    for (auto& e : entries_)
        Release(e);
}

std::unique_ptr<AudioSystem> AudioSystem::Create(bool preferOpenAL) {
    if (preferOpenAL) {
        std::string error;
        if (auto openAl = OpenAlBackend::Open(error)) {
            Log::Info("Audio: OpenAL on \"" + openAl->DeviceName() + "\"");
            return std::make_unique<AudioSystem>(std::move(openAl));
        }
        Log::Warning("Audio: " + error + "; sounds are kept in time but not heard (null backend)");
    }
    return std::make_unique<AudioSystem>(std::make_unique<NullAudioBackend>());
}

std::shared_ptr<AudioSource> AudioSystem::CreateSource() {
    auto source = std::make_shared<AudioSource>();
    Entry e;
    e.source = source;
    // Lets Find match a source by reference without locking the weak pointer.
    e.address = source.get();
    entries_.push_back(std::move(e));
    return source;
}

// Mute gives zero gain instead of ending the voice, so the sound keeps its place in time.
// Otherwise the factors multiply: volume 0.5, listener 0.5 and a group at -20 dB give 0.025.
float AudioSystem::GainOf(const AudioSource& source) const {
    if (source.Mute()) return 0.0f;
    float gain = source.Volume() * listener_.volume;
    if (const auto& group = source.OutputAudioMixerGroup()) gain *= group->Gain();
    return gain;
}

VoiceParams AudioSystem::ParamsOf(const AudioSource& source, float gain, bool loop) const {
    VoiceParams params{gain, source.Pitch(), loop};
    // A flat source keeps the default position and distances, so moving it produces no parameter
    // change to send.
    if (source.Spatial()) {
        params.spatial = true;
        params.position = source.Position();
        params.minDistance = source.MinDistance();
        params.maxDistance = source.MaxDistance();
    }
    return params;
}

void AudioSystem::Release(Entry& e) {
    if (e.clipVoice) backend_->StopVoice(e.clipVoice);
    // Zero marks an entry without a clip voice, here and in Sync.
    e.clipVoice = 0;
    for (auto& shot : e.shots)
        backend_->StopVoice(shot.voice);
    e.shots.clear();
}

// Brings one entry's voices in line with its source, first the clip and then the one-shots.
// Calling it again without a change in the source, listener or mixer sends nothing.
void AudioSystem::Sync(Entry& e, const AudioSource& source) {
    const float gain = GainOf(source);
    const bool paused = source.IsPaused();

    if (!source.ClipActive()) {
        if (e.clipVoice) backend_->StopVoice(e.clipVoice);
        e.clipVoice = 0;
    } else {
        VoiceParams params = ParamsOf(source, gain, source.Loop());
        // A changed generation means Play or SetTime was called since the last sync; the old voice
        // is stopped and a new one starts at the source's current time.
        if (!e.clipVoice || e.generation != source.Generation()) {
            if (e.clipVoice) backend_->StopVoice(e.clipVoice);
            e.clipVoice = backend_->StartVoice(source.Clip(), source.Time(), params);
            e.generation = source.Generation();
            e.clipParams = params;
            // A new voice counts as running, so for a paused source the check below pauses it at
            // once.
            e.clipPaused = false;
        } else if (params != e.clipParams) {
            backend_->SetVoiceParams(e.clipVoice, params);
            e.clipParams = params;
        }
        if (paused != e.clipPaused) {
            backend_->SetVoicePaused(e.clipVoice, paused);
            e.clipPaused = paused;
        }
    }

    const auto& shots = source.OneShots();
    // Matches by id rather than by clip, because the same clip may be playing several times over.
    // Voices whose one-shot has ended or was cleared are stopped here.
    std::erase_if(e.shots, [&](const Entry::Shot& shot) {
        bool alive =
            std::any_of(shots.begin(), shots.end(), [&](const AudioOneShot& s) { return s.id == shot.id; });
        if (!alive) backend_->StopVoice(shot.voice);
        return !alive;
    });
    for (const auto& s : shots) {
        // One-shots scale the source's gain by their own factor and do not loop, whatever the
        // source's loop flag says.
        VoiceParams params = ParamsOf(source, gain * s.volumeScale, false);
        auto it = std::find_if(e.shots.begin(), e.shots.end(),
                               [&](const Entry::Shot& shot) { return shot.id == s.id; });
        if (it == e.shots.end()) {
            e.shots.push_back({s.id, backend_->StartVoice(s.clip, s.time, params), params, false});
            // The push may have reallocated the vector, so the iterator is taken again for the
            // pause check.
            it = e.shots.end() - 1;
        } else if (params != it->params) {
            backend_->SetVoiceParams(it->voice, params);
            it->params = params;
        }
        if (paused != it->paused) {
            backend_->SetVoicePaused(it->voice, paused);
            it->paused = paused;
        }
    }
}

void AudioSystem::Update(float unscaledDelta) {
    // The flag forces the first send even when the listener still has its default values. It goes
    // out before any voice is synced.
    if (!listenerSent_ || listener_ != sentListener_) {
        backend_->SetListener(listener_);
        sentListener_ = listener_;
        listenerSent_ = true;
    }
    // Voices start at the position asked for before the frame's time is counted, so the start of a
    // sound is heard rather than skipped.
    std::erase_if(entries_, [&](Entry& e) {
        auto source = e.source.lock();
        // The last holder has let go; its voices are stopped before the entry is dropped.
        if (!source) {
            Release(e);
            return true;
        }
        Sync(e, *source);
        source->Advance(unscaledDelta);
        // The second pass stops voices whose sound ran out during Advance.
        Sync(e, *source);
        return false;
    });
}

const AudioSystem::Entry* AudioSystem::Find(const AudioSource& source) const {
    for (const auto& e : entries_)
        if (e.address == &source && !e.source.expired()) return &e;
    return nullptr;
}

VoiceId AudioSystem::ClipVoice(const AudioSource& source) const {
    const Entry* e = Find(source);
    return e ? e->clipVoice : 0;
}

std::vector<VoiceId> AudioSystem::OneShotVoices(const AudioSource& source) const {
    std::vector<VoiceId> voices;
    if (const Entry* e = Find(source))
        for (const auto& shot : e->shots)
            voices.push_back(shot.voice);
    return voices;
}

} // namespace engine
