// Joints of the physics world: made between bodies, kept in each body's object frame and put into
// Bullet only while both bodies are in the world.
#include "engine/math/Math.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WorldImpl.h"

namespace engine {

namespace {

btTransform ObjectPose(const PhysicsWorld::Impl& impl, const PhysicsBody& body) {
    return btTransform(ToBullet(glm::normalize(impl.RotationOf(body))), ToBullet(impl.PositionOf(body)));
}

// From a frame in the object's frame to one in the Bullet body's, which sits at the shape's offset.
btTransform ToBodyFrame(const PhysicsBody& body, const btTransform& objectFrame) {
    return btTransform(btQuaternion::getIdentity(), ToBullet(body.shape.offset)).inverse() * objectFrame;
}

} // namespace

void PhysicsWorld::Impl::AttachJoint(PhysicsJoint& joint) {
    if (joint.constraint) return;
    PhysicsBody* a = Find(joint.a);
    PhysicsBody* b = joint.b == kNoBody ? nullptr : Find(joint.b);
    if (!a || !a->inWorld || (joint.b != kNoBody && (!b || !b->inWorld))) return;
    const btTransform frameA = ToBodyFrame(*a, joint.frameA);
    // Joined to the world: Bullet's fixed body stands at the origin, so the frame is the world one.
    btRigidBody& other = b ? *b->rigid : btTypedConstraint::getFixedBody();
    const btTransform frameB = b ? ToBodyFrame(*b, joint.frameB) : joint.frameB;
    joint.constraint = std::make_unique<btConeTwistConstraint>(*a->rigid, other, frameA, frameB);
    joint.constraint->setLimit(joint.desc.swingLimit1 * kDeg2Rad, joint.desc.swingLimit2 * kDeg2Rad,
                               joint.desc.twistLimit * kDeg2Rad);
    // The joined bodies do not collide with each other.
    world.addConstraint(joint.constraint.get(), true);
    a->rigid->activate(true);
    if (b) b->rigid->activate(true);
}

void PhysicsWorld::Impl::AttachJoints(const PhysicsBody& body) {
    for (auto& [id, joint] : joints)
        if (joint->a == body.id || joint->b == body.id) AttachJoint(*joint);
}

void PhysicsWorld::Impl::DetachJoints(const PhysicsBody& body) {
    for (auto& [id, joint] : joints) {
        if ((joint->a != body.id && joint->b != body.id) || !joint->constraint) continue;
        world.removeConstraint(joint->constraint.get());
        joint->constraint.reset();
    }
}

JointId PhysicsWorld::CreateConeTwistJoint(BodyId body, BodyId connected, const ConeTwistJointDesc& desc) {
    impl_->SyncPoses();
    PhysicsBody* a = impl_->Find(body);
    PhysicsBody* b = connected == kNoBody ? nullptr : impl_->Find(connected);
    if (!a || body == connected || (connected != kNoBody && !b)) return kNoJoint;
    auto joint = std::make_unique<PhysicsJoint>();
    joint->id = impl_->nextJointId++;
    joint->a = body;
    joint->b = connected;
    joint->desc = desc;
    const glm::vec3 axis = glm::length(desc.axis) > 1e-6f ? glm::normalize(desc.axis) : glm::vec3(1, 0, 0);
    joint->frameA = btTransform(ToBullet(FromToRotation({1, 0, 0}, axis)), ToBullet(desc.anchor));
    const btTransform world = ObjectPose(*impl_, *a) * joint->frameA;
    joint->frameB = b ? ObjectPose(*impl_, *b).inverse() * world : world;
    const JointId id = joint->id;
    PhysicsJoint& stored = *joint;
    impl_->joints[id] = std::move(joint);
    impl_->AttachJoint(stored);
    return id;
}

void PhysicsWorld::DestroyJoint(JointId id) {
    auto it = impl_->joints.find(id);
    if (it == impl_->joints.end()) return;
    if (it->second->constraint) impl_->world.removeConstraint(it->second->constraint.get());
    impl_->joints.erase(it);
}

bool PhysicsWorld::HasJoint(JointId id) const {
    return impl_->joints.count(id) > 0;
}

} // namespace engine
