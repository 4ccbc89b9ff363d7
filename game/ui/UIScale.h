#pragma once
#include "engine/math/Curve.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIEffect.h"

// Tweens the local scale of an interface element and of a scene object between two scales.
class UIScale : public UIEffect {
    TARNEL_OBJECT(UIScale)
public:
    engine::Ref<engine::RectTransform> _rectTransform;
    engine::Ref<engine::Transform> _transform;
    engine::Vector3 _from{0, 0, 0};
    engine::Vector3 _to{1, 1, 1};
    engine::AnimationCurve _curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    bool _pingPong = false;
    // Trail the tween by a quarter of the remaining difference per frame.
    bool _lerp = false;

    void Play(float delay, bool forward, Callback onStartAction, Callback onEndAction,
              bool keepAction) override;
    void ResetToStart() override;
    void ResetToEnd() override;

protected:
    // No duration counts as one second.
    float PlayDuration() const override { return _duration > 0 ? _duration : 1.0f; }
    bool CanUseUnscaledTime() const override { return true; }
    void Apply() override;
    void OnPlayEnd() override;

private:
    void SetScale(const engine::Vector3& scale);

    bool _isBouncingBack = false;
};
