#pragma once
#include "engine/core/Transform.h"
#include "engine/time/Routine.h"
#include "game/world/HintBase.h"

// A hint that covers the screen, cuts the camera to its target, holds, and cuts back under the cover.
class Level0PeekHint : public HintBase {
    TARNEL_OBJECT(Level0PeekHint)
public:
    static constexpr float CoverWait = 0.5f;

    engine::Ref<engine::Transform> _hintTarget;
    float _lookDuration = 2;
    float _delay = 0;

    void ShowHint(Callback onCompleted) override;

private:
    engine::Routine IE_ShowHint();
};
