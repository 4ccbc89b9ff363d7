#pragma once
#include "engine/core/Transform.h"
#include "engine/time/Routine.h"
#include "game/world/HintBase.h"

// A hint that turns the camera to look at its target, holds, and returns to the player's view.
class Level0LookHint : public HintBase {
    TARNEL_OBJECT(Level0LookHint)
public:
    engine::Ref<engine::Transform> _hintTarget;
    float _lookDuration = 2;
    float _lookTransitionDuration = 1;
    float _delay = 0;

    void ShowHint(Callback onCompleted) override;

private:
    engine::Routine IE_ShowHint();
};
