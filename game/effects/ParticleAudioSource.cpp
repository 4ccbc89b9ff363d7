/*
 * Looks up the live particles each frame, moves the sound to the first of them and starts or stops
 * playback to match. Without a source or a particle system it does nothing.
 */
#include "game/effects/ParticleAudioSource.h"

TARNEL_REGISTER(ParticleAudioSource, engine::Behaviour) {
    t.Field("_audioSource", &ParticleAudioSource::_audioSource)
        .Field("_particleSystem", &ParticleAudioSource::_particleSystem);
}

void ParticleAudioSource::Start() {
    if (_audioSource) _audioTransform = _audioSource->transform();
}

void ParticleAudioSource::Update() {
    if (!_audioSource || !_particleSystem) return;
    engine::AudioSource& source = _audioSource->Source();
    if (_particleSystem->GetParticles(_particles) > 0) {
        engine::Vector3 position = _particles.front().position;
        // Particles simulated in local space have positions relative to the system, so they are
        // converted before the sound's transform is placed. Otherwise the sound would stay near
        // the world origin.
        if (_particleSystem->simulationSpace == engine::ParticleSimulationSpace::Local)
            position = _particleSystem->transform()->TransformPoint(position);
        if (_audioTransform) _audioTransform->SetPosition(position);
        // A source paused mid-clip keeps its place; only an idle one starts.
        if (!source.IsPlaying() && source.Time() <= 0) source.Play();
    } else if (source.IsPlaying()) {
        source.Stop();
    }
}
