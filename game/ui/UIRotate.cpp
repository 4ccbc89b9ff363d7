/*
 * Each frame adds the vector to the local angles of the targets that are set, so 2 degrees at 60
 * frames a second make 120 degrees a second.
 */
#include "game/ui/UIRotate.h"

TARNEL_REGISTER(UIRotate, engine::Behaviour) {
    t.Field("_rectTransform", &UIRotate::_rectTransform)
        .Optional()
        .Field("_transform", &UIRotate::_transform)
        .Optional()
        .Field("_rotationVector", &UIRotate::_rotationVector);
}

void UIRotate::Update() {
    if (auto* rect = _rectTransform.Get())
        rect->SetLocalEulerAngles(rect->localEulerAngles() + _rotationVector);
    if (auto* target = _transform.Get())
        target->SetLocalEulerAngles(target->localEulerAngles() + _rotationVector);
}
