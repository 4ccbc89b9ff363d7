#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Curve.h"
#include "game/ui/UIEffect.h"

// Switches an object on while its curve is above one half. Always in scaled time.
class UIState : public UIEffect {
    TARNEL_OBJECT(UIState)
public:
    engine::Ref<engine::GameObject> _gameObject;
    engine::AnimationCurve _lerpCurve;

    void Start() override;
    void ResetToStart() override;
    void ResetToEnd() override;

protected:
    void Apply() override;
    void OnPlayEnd() override;

private:
    void SetState(float curveValue);
};
