/*
 * Keeps one engine audio source in step with the component's registered fields. Source() makes it
 * on first use and copies the fields once, so a later write to a field such as volume does not
 * reach a source that already exists. After that, LateUpdate passes on the position and SetOutput
 * the mixer group.
 */
#include "game/effects/SoundSource.h"

#include "engine/audio/AudioEngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

TARNEL_REGISTER(SoundSource, engine::Behaviour) {
    t.Field("clip", &SoundSource::clip)
        .Field("volume", &SoundSource::volume)
        .Field("pitch", &SoundSource::pitch)
        .Field("loop", &SoundSource::loop)
        .Field("mute", &SoundSource::mute)
        .Field("playOnAwake", &SoundSource::playOnAwake)
        .Field("output", &SoundSource::output)
        .Field("ignorePause", &SoundSource::ignorePause)
        .Field("spatial", &SoundSource::spatial)
        .Field("minDistance", &SoundSource::minDistance)
        .Field("maxDistance", &SoundSource::maxDistance);
}

void SoundSource::Awake() {
    if (playOnAwake) Source().Play();
}

void SoundSource::LateUpdate() {
    // Tests source_ itself instead of calling Source(), so a source that nothing has used yet is
    // not made just to be moved.
    if (source_ && spatial) source_->SetPosition(transform()->position());
}

engine::AudioSource& SoundSource::Source() const {
    if (!source_) {
        auto* audio = engine::AudioEngineSystem::Current();
        source_ = audio ? audio->Audio().CreateSource() : std::make_shared<engine::AudioSource>();
        source_->SetClip(clip);
        source_->SetVolume(volume);
        source_->SetPitch(pitch);
        source_->SetLoop(loop);
        source_->SetMute(mute);
        source_->SetSpatial(spatial);
        source_->SetDistances(minDistance, maxDistance);
        source_->SetPosition(transform()->position());
        Route();
    }
    return *source_;
}

// Before the source exists the name is only stored; Source() routes it on creation.
void SoundSource::SetOutput(const std::string& group) {
    output = group;
    if (source_) Route();
}

// Needs source_ to be set, which both callers ensure.
void SoundSource::Route() const {
    // The old group is dropped first, so an empty name, absent audio or an unknown group leaves
    // the source with no group, not on its former one.
    source_->SetOutputAudioMixerGroup(nullptr);
    if (output.empty()) return;
    auto* audio = engine::AudioEngineSystem::Current();
    if (!audio) return;
    if (auto found = audio->Audio().Mixer()->FindGroup(output))
        source_->SetOutputAudioMixerGroup(std::move(found));
    else
        engine::Log::Error("SoundSource on '" + gameObject()->name + "': the mixer has no group '" + output +
                           "'");
}

// A source on an object that goes inactive falls silent, as the object's other parts stop.
void SoundSource::OnDisable() {
    if (source_) source_->Stop();
}

void SoundSource::OnDestroy() {
    if (source_) source_->Stop();
}
