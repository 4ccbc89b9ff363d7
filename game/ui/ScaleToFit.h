#pragma once
#include "engine/core/Behaviour.h"
#include "engine/rendering/Camera.h"

// Scales an object to the extent of the camera's view at a distance in front of it.
class ScaleToFit : public engine::Behaviour {
    TARNEL_OBJECT(ScaleToFit)
public:
    engine::Ref<engine::Camera> _camera;
    bool modifyX = false;
    bool modifyY = false;
    float distance = 1;

    void Update() override;
};
