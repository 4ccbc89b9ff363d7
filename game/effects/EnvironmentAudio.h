#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/effects/AudioItem.h"
#include "game/effects/SoundSource.h"

enum class MyAudioType { music = 0, sound = 1 };

// A sound placed in a chapter: a bank item played through AudioManager, plus the object's own source.
class EnvironmentAudio : public engine::Behaviour {
    TARNEL_OBJECT(EnvironmentAudio)
public:
    MyAudioType _type = MyAudioType::sound;
    float volume = 1;
    bool autoPlay = false;
    // Repeated plays overlap on the own source instead of waiting for it to finish.
    bool oneShot = false;
    AudioItem _audioItem;

    void Start() override;
    void Play();

private:
    engine::Ref<SoundSource> _audioSource;
};
