#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Joins the rigidbody of its object to another rigidbody (or to the world when none) with a limited
// swing and twist, like a limb. The joint is made where the bodies stand when both first exist, and
// made again whenever either body is rebuilt.
class CharacterJoint : public Behaviour {
    TARNEL_OBJECT(CharacterJoint)
public:
    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0.0f};
    Vector3 axis{1.0f, 0.0f, 0.0f};
    float swingLimit1 = 180.0f;
    float swingLimit2 = 180.0f;
    float twistLimit = 180.0f;

    void OnEnable() override;
    void OnDisable() override;

    // The world joint, or kNoJoint while a body is missing.
    JointId joint() const { return joint_; }

private:
    friend class PhysicsSystem;
    void Sync(PhysicsWorld& world);
    void Release(PhysicsWorld& world);

    JointId joint_ = kNoJoint;
    BodyId appliedBody_ = kNoBody;
    BodyId appliedConnected_ = kNoBody;
    // The connection the joint was made for, so a new target is noticed.
    const Rigidbody* appliedTarget_ = nullptr;
};

} // namespace engine
