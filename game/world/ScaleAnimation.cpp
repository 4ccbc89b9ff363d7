/*
 * Each enable puts the object back to `startScale` and restarts `_t`, which Update carries up to 1
 * as the blend between the two scales; after that Update returns at once.
 */
#include "game/world/ScaleAnimation.h"

#include "game/effects/MaterialSlots.h"

TARNEL_REGISTER(ScaleAnimation, engine::Behaviour) {
    t.Field("startScale", &ScaleAnimation::startScale)
        .Field("endScale", &ScaleAnimation::endScale)
        .Field("duration", &ScaleAnimation::duration);
}

void ScaleAnimation::OnEnable() {
    _t = 0;
    transform()->SetLocalScale(startScale);
}

void ScaleAnimation::Update() {
    if (_t >= 1) return;
    _t = std::min(1.0f, _t + MaterialSlots::TimerStep(duration));
    transform()->SetLocalScale(engine::Lerp(startScale, endScale, _t));
}
