#pragma once
#include "engine/core/Ref.h"
#include "engine/rendering/ParticleSystem.h"
#include "game/effects/AudioItem.h"
#include "game/effects/SoundSource.h"

// A part that slides between two markers after an optional wait, with its own moving sound, particles
// and an end sound.
class MovingObject : public engine::Behaviour {
    TARNEL_OBJECT(MovingObject)
public:
    // Optional: without it the move starts where the part stands.
    engine::Ref<engine::Transform> _fromTransform;
    engine::Ref<engine::Transform> _toTransform;
    engine::Ref<engine::Transform> _myTransform;
    engine::Ref<engine::ParticleSystem> _myParticles;
    AudioItem _endAudioItem;

    void Awake() override;
    void Update() override;

    // particlesDelay 0 starts the particles at once, a negative one with the first moving frame.
    void Play(float duration, float delay = 0, float audioDelay = 0, float particlesDelay = -1);
    // Ends a running move and puts the part at one of its ends.
    void Reset(bool toEnd = false);

    bool IsActive() const { return _isActive; }
    float Timer() const { return _timer; }

private:
    engine::Transform* Moved() const;
    void PlayParticles();
    void PlayAudio();
    // The share of the move after which something delayed by this many seconds starts.
    float Threshold(float delaySeconds) const;

    bool _isActive = false;
    bool _audioTriggered = false;
    bool _particlesTriggered = false;
    float _timer = 0;
    float _duration = 0;
    float _audioDelay = 0;
    float _particlesDelay = -1;
    engine::Vector3 _fromPosition{0, 0, 0};
    engine::Vector3 _toPosition{0, 0, 0};
    // Where the part stood at creation: the start when there is no from-marker.
    engine::Vector3 _restPosition{0, 0, 0};
    engine::Ref<SoundSource> _myAudio;
};
