#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/rendering/ParticleSystem.h"
#include "game/effects/SoundSource.h"

// A sound that rides on the first live particle of a particle system: it sounds while a particle
// lives and stops when none does.
class ParticleAudioSource : public engine::Behaviour {
    TARNEL_OBJECT(ParticleAudioSource)
public:
    engine::Ref<SoundSource> _audioSource;
    engine::Ref<engine::ParticleSystem> _particleSystem;

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Transform> _audioTransform;
    std::vector<engine::Particle> _particles;
};
