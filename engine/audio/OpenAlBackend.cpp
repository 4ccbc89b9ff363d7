/*
 * Plays voices by tying each voice id to an OpenAL source and each clip to one OpenAL buffer.
 * StartVoice finds or uploads the clip's buffer, takes a source from the pool, sets it up and
 * plays it; StopVoice hands the source back and drops buffers whose clips are gone. A voice that
 * gets no source still has an id and an entry, and reports Stopped. A voice that plays to its end
 * keeps its source until StopVoice is called. The AL calls act on the current context, which Open
 * sets before it builds the backend.
 */
#include "engine/audio/OpenAlBackend.h"

#include "engine/audio/Decibels.h"
#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace engine {

namespace {
// Our space is left-handed with +Z forward; OpenAL's is right-handed with -Z forward.
glm::vec3 ToAl(const glm::vec3& v) {
    // Flipping z alone changes the handedness, for directions as well as positions: (1, 2, 3)
    // becomes (1, 2, -3).
    return {v.x, v.y, -v.z};
}

std::string Hex(int code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", static_cast<unsigned>(code));
    return text;
}
} // namespace

// Owns the device, the context and all AL objects made on them. A source listed in sources is
// either held by one voice or waiting in freeSources.
struct OpenAlBackend::Impl {
    struct Voice {
        ALuint source = 0; // 0: the device had no source to spare, so the voice is not heard
        std::shared_ptr<const AudioClip> clip;
    };
    // The weak pointer lets the cache see that a clip has died without keeping it alive; the map's
    // raw pointer key serves only for lookup.
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0; // 0: the device refused the data
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string deviceName;
    // Ids count up and are not handed out again after StopVoice, so an old id finds no voice
    // instead of someone else's.
    VoiceId next = 1;
    std::map<VoiceId, Voice> voices;
    std::vector<ALuint> sources;     // every source made
    std::vector<ALuint> freeSources; // those not playing a voice
    std::map<const AudioClip*, Buffer> buffers;
    bool warnedNoSource = false;

    ~Impl() {
        // Sources are stopped and detached before anything is deleted, because OpenAL refuses to
        // delete a buffer that a source still uses. Open also relies on this destructor when it
        // fails halfway, hence the null checks further down.
        for (auto& [id, voice] : voices)
            if (voice.source) alSourceStop(voice.source);
        for (ALuint s : sources)
            alSourcei(s, AL_BUFFER, 0);
        if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
        for (auto& [clip, buffer] : buffers)
            if (buffer.id) alDeleteBuffers(1, &buffer.id);
        // The context must stop being current before it is destroyed, and the device can close
        // only after its context is gone.
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }

    ALuint TakeSource() {
        // A reused source still carries the settings of its last voice; StartVoice overwrites them
        // through Apply.
        if (!freeSources.empty()) {
            ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        // alGetError returns a stored error and clears it, so this call keeps an older failure
        // from being blamed on alGenSources.
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) {
            if (!warnedNoSource)
                Log::Warning("Audio: the device has no more sources; overlapping sounds beyond " +
                             std::to_string(sources.size()) + " are not heard");
            warnedNoSource = true;
            return 0;
        }
        sources.push_back(s);
        // OpenAL caps a source's gain at this value, 1 by default. It stays with the source
        // through reuse, so setting it once is enough.
        alSourcef(s, AL_MAX_GAIN, DecibelsToGain(MaxDecibels));
        return s;
    }

    ALuint BufferOf(const std::shared_ptr<const AudioClip>& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) {
            // An entry counts as a hit only if its clip is still alive and is the very one asked
            // for.
            if (it->second.clip.lock() == clip) return it->second.id;
            // A freed clip's address was reused by a new one.
            if (it->second.id) alDeleteBuffers(1, &it->second.id);
            buffers.erase(it);
        }
        Buffer b{clip, 0};
        alGetError();
        alGenBuffers(1, &b.id);
        ALenum format = clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        // The buffer holds the sound from here on; the decoded samples are not kept twice.
        const std::vector<int16_t> samples = clip->Samples();
        alBufferData(b.id, format, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)),
                     clip->Frequency());
        // One check covers both the buffer's creation and the upload, since OpenAL keeps the first
        // error until it is read.
        if (ALenum e = alGetError(); e != AL_NO_ERROR) {
            Log::Error("Audio: OpenAL refused the data of clip '" + clip->Name() + "' (" + Hex(e) + ")");
            if (b.id) alDeleteBuffers(1, &b.id);
            b.id = 0;
        }
        // A refused clip is stored too, with id 0, so later voices of it stay silent without
        // another upload attempt or log line.
        buffers[clip.get()] = b;
        return b.id;
    }

    // A clip's buffer can go once no voice holds the clip and nobody else does.
    void DropUnusedBuffers() {
        // An expired clip is held by no voice, and StopVoice has detached the sources that played
        // it, so its buffer can be deleted.
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                if (it->second.id) alDeleteBuffers(1, &it->second.id);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Both branches set the relative flag, position and roll-off, so a pooled source or a voice
    // that switches between 3D and 2D keeps none of the other mode's placement.
    void Apply(ALuint s, const VoiceParams& p) {
        alSourcef(s, AL_GAIN, p.gain);
        alSourcef(s, AL_PITCH, p.pitch);
        alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        if (p.spatial) {
            alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
            const glm::vec3 at = ToAl(p.position);
            alSource3f(s, AL_POSITION, at.x, at.y, at.z);
            // The same floor as in DistanceGain keeps the reference distance above zero.
            alSourcef(s, AL_REFERENCE_DISTANCE, std::max(p.minDistance, 1e-4f));
            // The clamped model needs a maximum no smaller than the reference, so a maxDistance
            // below minDistance is raised to it.
            alSourcef(s, AL_MAX_DISTANCE, std::max(p.maxDistance, p.minDistance));
            // With a factor of 1 the gain is reference / distance: reference 2 at distance 8 plays
            // at 0.25.
            alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
        } else {
            // A 2D sound sits on the listener and does not fade with distance.
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        }
    }
};

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        error = "no output device opened";
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    // Returning early here or above destroys impl, which closes whatever had been opened by then.
    if (!impl->context || !alcMakeContextCurrent(impl->context)) {
        error = "cannot make a context on the output device (" + Hex(alcGetError(impl->device)) + ")";
        return nullptr;
    }
    if (const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER)) impl->deviceName = name;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenAlBackend::~OpenAlBackend() = default;

const std::string& OpenAlBackend::DeviceName() const {
    return impl_->deviceName;
}

size_t OpenAlBackend::BufferCount() const {
    return impl_->buffers.size();
}

VoiceId OpenAlBackend::StartVoice(std::shared_ptr<const AudioClip> clip, float offset,
                                  const VoiceParams& params) {
    VoiceId id = impl_->next++;
    // The voice shares ownership of the clip, which keeps the clip's buffer from being dropped
    // while the voice exists.
    Impl::Voice voice{0, clip};
    ALuint buffer = clip ? impl_->BufferOf(clip) : 0;
    // Past the end there is nothing left to play: the voice is born stopped.
    bool audible = buffer && clip->Frames() > 0 && offset < clip->Length();
    // A 2-second clip started at 2.5 seconds takes no source from the pool, yet the caller still
    // gets an id to pass to StopVoice.
    if (audible) voice.source = impl_->TakeSource();
    if (voice.source) {
        ALuint s = voice.source;
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
        impl_->Apply(s, params);
        // The buffer has to be attached first, since its sample rate turns seconds into a
        // position. The offset takes effect with the play call below, and a negative one starts at
        // the beginning.
        alSourcef(s, AL_SEC_OFFSET, std::max(offset, 0.0f));
        alSourcePlay(s);
    }
    impl_->voices[id] = std::move(voice);
    return id;
}

void OpenAlBackend::SetVoiceParams(VoiceId voice, const VoiceParams& params) {
    auto it = impl_->voices.find(voice);
    if (it != impl_->voices.end() && it->second.source) impl_->Apply(it->second.source, params);
}

void OpenAlBackend::SetVoicePaused(VoiceId voice, bool paused) {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end() || !it->second.source) return;
    ALuint s = it->second.source;
    ALint state = 0;
    // Playing a source that already plays restarts it, and playing a finished one repeats it, so
    // each request acts only on the state it is meant to change.
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING)
        alSourcePause(s);
    else if (!paused && state == AL_PAUSED)
        alSourcePlay(s);
}

void OpenAlBackend::StopVoice(VoiceId voice) {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return;
    if (ALuint s = it->second.source) {
        // OpenAL does not let the buffer of a playing source change, so the stop comes first.
        // Detaching leaves the buffer deletable while the source waits in the pool.
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        impl_->freeSources.push_back(s);
    }
    // The voice must go before the buffers are swept: its clip pointer could be the last one
    // keeping the clip from expiring.
    impl_->voices.erase(it);
    impl_->DropUnusedBuffers();
}

void OpenAlBackend::SetListener(const AudioListener& listener) {
    const glm::vec3 at = ToAl(listener.position);
    alListener3f(AL_POSITION, at.x, at.y, at.z);
    const glm::vec3 forward = ToAl(listener.forward);
    const glm::vec3 up = ToAl(listener.up);
    // OpenAL expects the forward vector first and the up vector after it, in one array.
    const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

VoiceStatus OpenAlBackend::Status(VoiceId voice) const {
    auto it = impl_->voices.find(voice);
    // Unknown means that no entry exists, because the id was not handed out or StopVoice removed
    // it; a sound that merely ended reports Stopped.
    if (it == impl_->voices.end()) return VoiceStatus::Unknown;
    if (!it->second.source) return VoiceStatus::Stopped;
    ALint state = 0;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return VoiceStatus::Playing;
    if (state == AL_PAUSED) return VoiceStatus::Paused;
    return VoiceStatus::Stopped;
}

} // namespace engine
