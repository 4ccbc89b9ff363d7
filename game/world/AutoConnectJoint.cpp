/*
 * Looks up the character joint beside it and the rigidbody on the direct parent; without a joint
 * or parent nothing changes.
 */
#include "game/world/AutoConnectJoint.h"

#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsComponents.h"

TARNEL_REGISTER(AutoConnectJoint, engine::Behaviour) {}

void AutoConnectJoint::Awake() {
    auto* joint = GetComponent<engine::CharacterJoint>();
    engine::Transform* parent = transform()->parent();
    if (joint && parent) joint->connectedBody = parent->GetComponent<engine::Rigidbody>();
}
