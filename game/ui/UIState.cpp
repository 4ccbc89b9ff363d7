/*
 * Switches its target object on or off from a curve sampled by the tween's timer; playing
 * backwards mirrors the sample point, so a timer of 0.2 reads the curve at 0.8.
 */
#include "game/ui/UIState.h"

TARNEL_REGISTER(UIState, UIEffect) {
    t.Field("_gameObject", &UIState::_gameObject).Field("_lerpCurve", &UIState::_lerpCurve);
}

void UIState::Start() {
    if (_playOnStart) Play(0, true, nullptr, nullptr, false);
}

void UIState::ResetToStart() {
    SetState(_lerpCurve.Evaluate(0));
}

void UIState::ResetToEnd() {
    SetState(_lerpCurve.Evaluate(1));
}

void UIState::Apply() {
    SetState(_lerpCurve.Evaluate(_forward ? _timer : 1 - _timer));
}

void UIState::OnPlayEnd() {
    _isPlaying = false;
    InvokeEndAction();
}

void UIState::SetState(float curveValue) {
    if (auto* target = _gameObject.Get()) target->SetActive(curveValue > 0.5f);
}
