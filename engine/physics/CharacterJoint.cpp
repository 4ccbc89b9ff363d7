/*
 * Keeps a cone-twist joint in the physics world matched to the two bodies it connects. Enabling
 * and disabling only add the component to or remove it from the current PhysicsSystem, if there is
 * one. Sync builds the joint and records what it was built for, so a later call returns early
 * while nothing has changed.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/physics/PhysicsSystem.h"

namespace engine {

TARNEL_REGISTER(CharacterJoint, Behaviour) {
    t.Field("connectedBody", &CharacterJoint::connectedBody)
        .Field("anchor", &CharacterJoint::anchor)
        .Field("axis", &CharacterJoint::axis)
        .Field("swingLimit1", &CharacterJoint::swingLimit1)
        .Field("swingLimit2", &CharacterJoint::swingLimit2)
        .Field("twistLimit", &CharacterJoint::twistLimit);
}

void CharacterJoint::OnEnable() {
    if (PhysicsSystem* physics = PhysicsSystem::Current()) physics->AddJoint(this);
}

void CharacterJoint::OnDisable() {
    if (PhysicsSystem* physics = PhysicsSystem::Current()) physics->RemoveJoint(this);
}

void CharacterJoint::Sync(PhysicsWorld& world) {
    const Rigidbody* own = GetComponent<Rigidbody>();
    const Collider* ownCollider = own ? own->MainCollider() : nullptr;
    const BodyId body = ownCollider ? ownCollider->body() : kNoBody;
    const Rigidbody* target = connectedBody.Get();
    const Collider* targetCollider = target ? target->MainCollider() : nullptr;
    const BodyId connected = targetCollider ? targetCollider->body() : kNoBody;
    // The target is compared as well as its body, because no target and a target without a body
    // both give kNoBody.
    const bool current = joint_ != kNoJoint && world.HasJoint(joint_) && body == appliedBody_ &&
                         connected == appliedConnected_ && target == appliedTarget_;
    if (current) return;
    Release(world);
    // A connection whose body is not there yet waits for it rather than holding on to the world.
    if (body == kNoBody || (target && connected == kNoBody)) return;
    // Anchor, axis and limits are read only here, when a joint is built.
    ConeTwistJointDesc desc;
    desc.anchor = anchor;
    desc.axis = axis;
    desc.swingLimit1 = swingLimit1;
    desc.swingLimit2 = swingLimit2;
    desc.twistLimit = twistLimit;
    joint_ = world.CreateConeTwistJoint(body, connected, desc);
    appliedBody_ = body;
    appliedConnected_ = connected;
    appliedTarget_ = target;
}

void CharacterJoint::Release(PhysicsWorld& world) {
    if (joint_ != kNoJoint) world.DestroyJoint(joint_);
    // Clearing the handle makes a repeated Release harmless and lets the next Sync build afresh.
    joint_ = kNoJoint;
    appliedBody_ = appliedConnected_ = kNoBody;
    appliedTarget_ = nullptr;
}

} // namespace engine
