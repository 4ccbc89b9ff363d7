/*
 * Maps the timer kept by UIEffect through _curve to a scale between _from and _to and writes it to
 * the targets that are set. Play wakes those targets and hands over to the base timing, Apply sets
 * or eases the scale on each running frame, and OnPlayEnd stops the run or turns it round.
 */
#include "game/ui/UIScale.h"

#include "engine/math/Math.h"

TARNEL_REGISTER(UIScale, UIEffect) {
    t.Field("_rectTransform", &UIScale::_rectTransform)
        .Optional()
        .Field("_transform", &UIScale::_transform)
        .Optional()
        .Field("_from", &UIScale::_from)
        .Field("_to", &UIScale::_to)
        .Field("_curve", &UIScale::_curve)
        .Field("_pingPong", &UIScale::_pingPong)
        .Field("_lerp", &UIScale::_lerp);
}

void UIScale::Play(float delay, bool forward, Callback onStartAction, Callback onEndAction, bool keepAction) {
    // The targets may be other objects than the one that holds this effect, and the base call
    // activates only the latter.
    if (_setActiveOnPlay) {
        if (auto* rect = _rectTransform.Get()) rect->gameObject()->SetActive(true);
        if (auto* target = _transform.Get()) target->gameObject()->SetActive(true);
    }
    UIEffect::Play(delay, forward, std::move(onStartAction), std::move(onEndAction), keepAction);
}

// Resets use the end scales themselves, past both the curve and the easing.
void UIScale::ResetToStart() {
    SetScale(_from);
}

void UIScale::ResetToEnd() {
    SetScale(_to);
}

void UIScale::Apply() {
    // A bounce reads the curve backwards, while a backward play swaps the ends. From 1 to 2 on a
    // straight curve, _timer 0.25 gives 1.25 forward and 1.75 backward.
    const float c = _curve.Evaluate(_isBouncingBack ? 1 - _timer : _timer);
    const engine::Vector3 scale = _forward ? engine::Lerp(_from, _to, c) : engine::Lerp(_to, _from, c);
    if (!_lerp) {
        SetScale(scale);
        return;
    }
    // Each frame covers a quarter of the gap to the computed scale, so the visible size trails
    // behind the curve.
    if (auto* rect = _rectTransform.Get())
        rect->SetLocalScale(engine::Lerp(rect->localScale(), scale, 0.25f));
    if (auto* target = _transform.Get())
        target->SetLocalScale(engine::Lerp(target->localScale(), scale, 0.25f));
}

void UIScale::OnPlayEnd() {
    EndRun(_pingPong, _isBouncingBack);
    _onEndEvent.Invoke();
}

void UIScale::SetScale(const engine::Vector3& scale) {
    if (auto* rect = _rectTransform.Get()) rect->SetLocalScale(scale);
    if (auto* target = _transform.Get()) target->SetLocalScale(scale);
}
