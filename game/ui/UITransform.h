#pragma once
#include "engine/math/Curve.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIEffect.h"

// Tweens the anchored position of an interface element and the local position of a scene object.
// Always in scaled time.
class UITransform : public UIEffect {
    TARNEL_OBJECT(UITransform)
public:
    engine::Ref<engine::RectTransform> _rectTransform;
    engine::Ref<engine::Transform> _transform;
    engine::Vector3 _from{0, 0, 0};
    engine::Vector3 _to{0, 0, 0};
    engine::AnimationCurve _curve;
    // Trail the tween by a quarter of the remaining distance per frame.
    bool _lerp = true;

    void ResetToStart() override;
    void ResetToEnd() override;

protected:
    void Apply() override;
    void OnPlayEnd() override;

private:
    void SetPosition(const engine::Vector3& position);
};
