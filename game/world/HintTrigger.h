#pragma once
#include "engine/time/Routine.h"
#include "game/world/HintBase.h"

// A zone that offers one of the level's hints while the player stands in it, after a delay.
class HintTrigger : public engine::Behaviour {
    TARNEL_OBJECT(HintTrigger)
public:
    float _triggerDelay = 0;
    // Index into the level's hint list.
    int _hintIndex = 0;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    bool IsDelayPending() const { return _delayRoutine.IsRunning(); }

private:
    engine::Routine IE_ShowHintButton();

    engine::Coroutine _delayRoutine;
};
