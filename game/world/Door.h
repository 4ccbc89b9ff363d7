#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "game/effects/AudioItem.h"
#include "game/effects/SoundSource.h"

// A hinged door that swings open about its local axes, taking its attached objects along.
class Door : public engine::Behaviour {
    TARNEL_OBJECT(Door)
public:
    AudioItem _openAudio;
    float _duration = 4;
    engine::Vector3 angle{0, 0, 45};
    std::vector<engine::Ref<engine::Transform>> rotateObjects;

    void Awake() override;

    void Open(float delay = 0);
    // Only the unlock sound; nothing moves.
    void Unlock(float delay = 0);
    void SetOpened();

private:
    engine::Routine IE_Open(float delay);
    void AttachRotateObjects();
    void PlayUnlock();

    engine::Ref<SoundSource> _source;
};
