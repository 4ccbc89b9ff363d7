#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

// Scales its object from a start scale to an end scale over a duration, each time it is enabled.
class ScaleAnimation : public engine::Behaviour {
    TARNEL_OBJECT(ScaleAnimation)
public:
    engine::Vector3 startScale{0, 0, 0};
    engine::Vector3 endScale{1, 1, 1};
    float duration = 1;

    void OnEnable() override;
    void Update() override;
    void SetStartScale(const engine::Vector3& scale) { startScale = scale; }

private:
    float _t = 0;
};
