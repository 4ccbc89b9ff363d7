#include "game/ui/UITransform.h"

#include <algorithm>

#include "engine/math/Math.h"

TARNEL_REGISTER(UITransform, UIEffect) {
    t.Field("_rectTransform", &UITransform::_rectTransform)
        .Optional()
        .Field("_transform", &UITransform::_transform)
        .Optional()
        .Field("_from", &UITransform::_from)
        .Field("_to", &UITransform::_to)
        .Field("_curve", &UITransform::_curve)
        .Field("_lerp", &UITransform::_lerp);
}

void UITransform::ResetToStart() {
    _timer = 0;
    SetPosition(_to * _curve.Evaluate(0) + _from);
}

void UITransform::ResetToEnd() {
    _timer = 1;
    SetPosition(_to * _curve.Evaluate(1));
}

void UITransform::Apply() {
    const float c = _curve.Evaluate(_timer);
    // The last frame carries the timer past 1 by its share of the play; the start's weight stops at 0
    // there, or the end position would depend on the frame time (cinematic bars left short of the edge).
    const float rest = std::max(0.0f, 1 - _timer);
    const engine::Vector3 position = _forward ? _to * c + _from * rest : _from * c + _to * rest;
    if (!_lerp) {
        SetPosition(position);
        return;
    }
    if (auto* rect = _rectTransform.Get()) {
        const engine::Vector3 current(rect->anchoredPosition, 0);
        const engine::Vector3 next = engine::LerpUnclamped(current, position, 0.25f);
        rect->anchoredPosition = {next.x, next.y};
    }
    if (auto* target = _transform.Get())
        target->SetLocalPosition(engine::LerpUnclamped(target->localPosition(), position, 0.25f));
}

void UITransform::OnPlayEnd() {
    _isPlaying = false;
    InvokeEndAction();
    _onEndEvent.Invoke();
}

void UITransform::SetPosition(const engine::Vector3& position) {
    if (auto* rect = _rectTransform.Get()) rect->anchoredPosition = {position.x, position.y};
    if (auto* target = _transform.Get()) target->SetLocalPosition(position);
}
