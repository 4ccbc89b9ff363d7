#pragma once
#include "engine/core/Ref.h"
#include "engine/rendering/LensFlare.h"
#include "engine/rendering/Renderer.h"

// A candle that starts dark and lights for good once it has been on screen for half a second of
// game time (the time need not be in one stretch).
class CandleFireLook : public engine::Behaviour {
    TARNEL_OBJECT(CandleFireLook)
public:
    engine::Ref<engine::Renderer> _myRenderer; // the flame
    engine::Ref<engine::LensFlare> _myFlare;
    engine::Ref<engine::Renderer> _myVisibilityRenderer; // the mesh whose being seen counts

    void Start() override;
    void Update() override;

private:
    void SetLit(bool lit);

    float _delay = 0.5f;
    bool _isActivated = false;
};
