#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// A base for world objects the player works with; it keeps its transform from its start.
class InteractableObject : public engine::Behaviour {
    TARNEL_OBJECT(InteractableObject)
public:
    void Start() override { _transform = transform(); }
    virtual void Init() {}
    virtual void Interact() {}

protected:
    engine::Ref<engine::Transform> _transform;
};
