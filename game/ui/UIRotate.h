#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

// Spins an element and an object by a fixed angle per frame, not per second.
class UIRotate : public engine::Behaviour {
    TARNEL_OBJECT(UIRotate)
public:
    engine::Ref<engine::RectTransform> _rectTransform;
    engine::Ref<engine::Transform> _transform;
    // Degrees added per frame.
    engine::Vector3 _rotationVector{0, 0, 0};

    void Update() override;
};
