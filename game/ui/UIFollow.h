#pragma once
#include "engine/core/Behaviour.h"
#include "engine/rendering/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

// Keeps an element of a screen-space canvas on the screen point of a world object plus an offset.
class UIFollow : public engine::Behaviour {
    TARNEL_OBJECT(UIFollow)
public:
    // None: the main camera.
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::RectTransform> canvasRectT;
    engine::Ref<engine::Transform> objectToFollow;
    engine::Vector3 offset{0, 0, 0};
    bool _lerp = false;
    // Turn the offset with the target first.
    bool _localOffset = false;
    engine::Ref<engine::RectTransform> myRectT;
    // Share of the remaining distance covered per frame while easing.
    float _lerpValue = 0.2f;

    engine::Transform* ObjectToFollow() const { return objectToFollow.Get(); }
    // Places the element at once.
    void SetObjectToFollow(engine::Transform* target);

    virtual void Init();
    void UpdatePosition(bool instant);
    void SetLerp(float value) { _lerpValue = value; }

    void Awake() override;
    // After all movement of the frame.
    void LateUpdate() override;
};
