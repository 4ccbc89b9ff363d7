#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsTypes.h"

#include <memory>
#include <optional>

namespace engine {

class PhysicsWorld;
class Rigidbody;
class CharacterController;

// What a behaviour learns about a collision: the other side, and the contact seen from this side.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};           // from the other collider toward this one
    Vector3 relativeVelocity{0.0f}; // this side's velocity minus the other's
    float impulse = 0.0f;
};

// A collider a character controller ran into while moving.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    Vector3 moveDirection{0.0f};
    float moveLength = 0.0f;
};

// A cast or ray result named by component.
struct PhysicsHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
};

// A shape that stands in the physics world while it is enabled on an active object. The body is
// static unless a Rigidbody on the same object drives it. A disabled collider keeps its body out of the
// world, so the triggers it was in learn at its return whether it is still inside.
class Collider : public Behaviour {
    TARNEL_OBJECT(Collider)
public:
    ~Collider() override;

    bool isTrigger = false;
    Vector3 center{0.0f};

    BodyId body() const { return body_; }
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual ShapeDesc Shape() const = 0;
    // Creates the world body at the transform's pose; the system remembers it by id.
    virtual BodyId CreateBody(PhysicsWorld& world);
    virtual void DestroyBody(PhysicsWorld& world);
    // Brings field, layer and pose changes to the body. moved: the transform changed since last time.
    virtual void Sync(PhysicsWorld& world, bool moved);
    // Takes the body out of the world, or brings it back where the transform now is, not as a motion.
    virtual void SetBodyEnabled(PhysicsWorld& world, bool enabled);
    // The body already stands where the transform is.
    void MarkSynced();

private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    BodyType WantedType() const;

    BodyId body_ = kNoBody;
    uint64_t stamp_ = 0;
    ShapeDesc applied_;
    bool appliedTrigger_ = false;
    int appliedLayer_ = 0;
    Vector3 appliedScale_{1.0f};
    BodyType appliedType_ = BodyType::Static;
    bool appliedRigidbody_ = false;
    float appliedMass_ = 0.0f;
    bool appliedGravity_ = true;
    float appliedDrag_ = 0.0f, appliedAngularDrag_ = 0.0f;
};

class BoxCollider : public Collider {
    TARNEL_OBJECT(BoxCollider)
public:
    Vector3 size{1.0f};

protected:
    ShapeDesc Shape() const override { return ShapeDesc::Box(center, size); }
};

class SphereCollider : public Collider {
    TARNEL_OBJECT(SphereCollider)
public:
    float radius = 0.5f;

protected:
    ShapeDesc Shape() const override { return ShapeDesc::Sphere(center, radius); }
};

// Stands along the object's Y axis; height includes both caps.
class CapsuleCollider : public Collider {
    TARNEL_OBJECT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;

protected:
    ShapeDesc Shape() const override { return ShapeDesc::Capsule(center, radius, height); }
};

// Makes the first enabled collider of its object move under simulation (or under code when
// kinematic); the transform follows the body after each step. Further colliders on the object
// follow the transform as kinematic bodies.
class Rigidbody : public Component {
    TARNEL_OBJECT(Rigidbody)
public:
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;
    float angularDrag = 0.05f;

    void Awake() override;
    void OnDestroy() override;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& v);
    bool IsSleeping() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    // Moves to the position during the next step; a kinematic body carries what it meets on the way.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // The collider this rigidbody drives; null when the object has none enabled.
    Collider* MainCollider() const;

private:
    friend class PhysicsSystem;
    friend class Collider;
    BodyId Body() const;

    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
};

// A capsule that moves only by Move, sliding along what it meets and climbing steps and slopes.
// Other bodies see it as a kinematic capsule; its hits reach OnControllerColliderHit.
class CharacterController : public Collider {
    TARNEL_OBJECT(CharacterController)
public:
    ~CharacterController() override;

    float radius = 0.5f;
    float height = 2.0f;
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;

    // A displacement for this frame, not a velocity.
    CollisionFlags Move(const Vector3& motion);
    bool isGrounded() const { return Moving() && mover_->IsGrounded(); }
    CollisionFlags collisionFlags() const { return Moving() ? mover_->Flags() : CollisionFlags::None; }
    Vector3 velocity() const { return Moving() ? mover_->Velocity() : Vector3(0.0f); }

protected:
    ShapeDesc Shape() const override { return ShapeDesc::Capsule(center, radius, height); }
    BodyId CreateBody(PhysicsWorld& world) override;
    void DestroyBody(PhysicsWorld& world) override;
    void Sync(PhysicsWorld& world, bool moved) override;
    void SetBodyEnabled(PhysicsWorld& world, bool enabled) override;

private:
    bool Moving() const { return mover_ && mover_->IsEnabled(); }

    std::unique_ptr<CharacterMover> mover_;
    std::vector<ControllerHit> hits_;
};

} // namespace engine
