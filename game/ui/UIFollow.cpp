/*
 * Projects the target's world position plus the offset to a screen point and writes it to this
 * element's position. SetObjectToFollow does so at once, and LateUpdate repeats it while there is
 * a target. Both rely on the rect that Init finds, which Awake or an earlier SetObjectToFollow
 * provides.
 */
#include "game/ui/UIFollow.h"

#include "engine/math/Math.h"

TARNEL_REGISTER(UIFollow, engine::Behaviour) {
    t.Field("_camera", &UIFollow::_camera)
        .Optional()
        .Field("canvas", &UIFollow::canvas)
        .Field("canvasRectT", &UIFollow::canvasRectT)
        .Field("objectToFollow", &UIFollow::objectToFollow)
        .Optional()
        .Field("offset", &UIFollow::offset)
        .Field("_lerp", &UIFollow::_lerp)
        .Field("_localOffset", &UIFollow::_localOffset)
        .Field("myRectT", &UIFollow::myRectT)
        .Field("_lerpValue", &UIFollow::_lerpValue);
    t.Method("SetLerp", &UIFollow::SetLerp);
}

void UIFollow::Awake() {
    Init();
}

void UIFollow::Init() {
    // The cast gives null on an object without a RectTransform, and UpdatePosition then does
    // nothing.
    myRectT = dynamic_cast<engine::RectTransform*>(transform());
    // A canvas set beforehand is kept along with its canvasRectT; otherwise only the topmost
    // parent is searched for one.
    if (canvas) return;
    canvas = transform()->root()->GetComponent<engine::Canvas>();
    if (auto* root = canvas.Get(); root && root->transform()->childCount() > 0)
        canvasRectT = dynamic_cast<engine::RectTransform*>(root->transform()->GetChild(0));
}

void UIFollow::SetObjectToFollow(engine::Transform* target) {
    objectToFollow = target;
    // A target may arrive before Awake has run, so the rect is looked up here if it is still
    // unset.
    if (!myRectT) Init();
    UpdatePosition(true);
}

void UIFollow::LateUpdate() {
    if (objectToFollow) UpdatePosition(false);
}

void UIFollow::UpdatePosition(bool instant) {
    engine::Transform* target = objectToFollow.Get();
    engine::RectTransform* rect = myRectT.Get();
    engine::Camera* camera = _camera ? _camera.Get() : engine::Camera::main();
    if (!target || !rect || !camera) return;
    const engine::Vector3 shift = _localOffset ? target->rotation() * offset : offset;
    const engine::Vector3 screen = camera->WorldToScreenPoint(target->position() + shift);
    // With _lerpValue 0.2, a gap of 100 pixels shrinks to 80, then 64. An instant call skips this,
    // so the element does not slide in from its old place.
    rect->SetPosition(_lerp && !instant ? engine::Lerp(rect->position(), screen, _lerpValue) : screen);
}
