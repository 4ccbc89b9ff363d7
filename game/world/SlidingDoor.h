/*
 * Declares a door that opens either through a timed coroutine or at once; both ways set
 * `_isOpened`, and nothing clears it again.
 */
#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "game/effects/AudioItem.h"
#include "game/effects/MeshColorLerp.h"
#include "game/world/MovingObject.h"

// A door whose parts slide apart after the camera has been shown its glowing symbols.
class SlidingDoor : public engine::Behaviour {
    TARNEL_OBJECT(SlidingDoor)
public:
    // Serves both as the camera's transition time and as the pause before the sound, so changing
    // it shifts the whole opening.
    static constexpr float LookTransition = 0.8f;

    // Without a clip, the energy surge sound is played instead.
    AudioItem _openAudio;
    std::vector<engine::Ref<MovingObject>> _slidingParts;
    std::vector<engine::Ref<MeshColorLerp>> _symbolColorLerp;
    engine::Ref<engine::Transform> _lookTarget;
    float _openDuration = 4.5f;
    float _lookDuration = 6.5f;

    void Awake() override;

    void Open(float delay = 0, float audioWait = 0.8f, bool peek = false);
    void SetOpened();
    void TestOpen() { Open(1); }
    bool IsOpened() const { return _isOpened; }

private:
    engine::Routine IE_Open(float delay, float audioWait, bool peek);

    bool _isOpened = false;
};
