#pragma once
#include "engine/core/Behaviour.h"

// Joins its object's character joint to the rigidbody of its parent when it is created.
class AutoConnectJoint : public engine::Behaviour {
    TARNEL_OBJECT(AutoConnectJoint)
public:
    void Awake() override;
};
