#pragma once
#include "engine/physics/PhysicsTypes.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {

// The rigid-body world: bodies with one collider each, 32 layers with a symmetric collision matrix,
// casts, and the contact events of the last step. It knows nothing of game objects; each body carries
// an opaque user pointer and id so callers can map hits and events back to their own things.
//
// Poses set by code are kept aside and pushed to Bullet in one go before the next step or query, so
// moving many static or kinematic colliders between steps costs one transform update each.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void SetGravity(const glm::vec3& gravity);
    glm::vec3 Gravity() const;

    // Layers collide with each other by default. Changes apply to bodies already in the world.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;
    // The layers a body on `layer` collides with, as a mask of 1 << layer bits.
    uint32_t CollisionMask(int layer) const;

    // Advances the simulation by exactly dt in one step, then gathers the contact events.
    void Step(float dt);
    // Trigger and collision events of the last step, for the caller to dispatch.
    const std::vector<ContactEvent>& Events() const;

    BodyId CreateBody(const BodyDesc& desc);
    void DestroyBody(BodyId body);
    bool HasBody(BodyId body) const;

    // A disabled body leaves the world; its trigger and collision pairs end without exit events. Once it
    // is back, a trigger it was in when disabled gives it a fresh enter at the next step if they touch,
    // and its exit if they do not.
    void SetEnabled(BodyId body, bool enabled);
    bool IsEnabled(BodyId body) const;

    void SetTrigger(BodyId body, bool isTrigger);
    bool IsTrigger(BodyId body) const;
    void SetLayer(BodyId body, int layer);
    int GetLayer(BodyId body) const;
    void SetShape(BodyId body, const ShapeDesc& shape);
    void SetScale(BodyId body, const glm::vec3& scale);
    // Meshes cannot be dynamic; a dynamic mesh body stays kinematic.
    void SetBodyType(BodyId body, BodyType type);
    BodyType GetBodyType(BodyId body) const;
    void SetMass(BodyId body, float mass);
    float GetMass(BodyId body) const;
    void SetUseGravity(BodyId body, bool useGravity);
    void SetFreeze(BodyId body, const FreezeFlags& freeze);
    // Drag slows a body by (1 - drag * dt) each step.
    void SetDrag(BodyId body, float drag, float angularDrag);
    void SetMaterial(BodyId body, float friction, float restitution);

    // A kinematic body moved by SetPose gets the velocity of the move at the next step, so it carries
    // and pushes what it meets; a teleport moves it without one.
    void SetPose(BodyId body, const glm::vec3& position, const glm::quat& rotation, bool teleport = false);
    glm::vec3 GetPosition(BodyId body) const;
    glm::quat GetRotation(BodyId body) const;

    // Velocities of dynamic bodies; a kinematic body's velocity follows from how its pose moved.
    void SetVelocity(BodyId body, const glm::vec3& velocity);
    glm::vec3 GetVelocity(BodyId body) const;
    void SetAngularVelocity(BodyId body, const glm::vec3& radiansPerSecond);
    glm::vec3 GetAngularVelocity(BodyId body) const;
    bool IsSleeping(BodyId body) const;

    // Forces act on dynamic bodies only and wake them.
    void AddForce(BodyId body, const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(BodyId body, const glm::vec3& force, const glm::vec3& point,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(BodyId body, const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `center` with a strength that falls linearly to 0 at `radius`
    // (measured to its centre of mass; radius 0 means no falloff). The direction is taken from a
    // point `upwardsModifier` below the centre, which lifts bodies more.
    void AddExplosionForce(BodyId body, float force, const glm::vec3& center, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    // Joins body to connected (kNoBody: to the world). Joints last while both bodies exist; they leave
    // the world with either body and come back with both. kNoJoint for an unknown or dynamic-less pair.
    JointId CreateConeTwistJoint(BodyId body, BodyId connected, const ConeTwistJointDesc& desc);
    void DestroyJoint(JointId joint);
    bool HasJoint(JointId joint) const;

    void* GetUserData(BodyId body) const;
    uint64_t GetUserId(BodyId body) const;

    // A ray ignores colliders that contain its origin. maxDistance may be infinite.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      uint32_t mask = kAllLayers, bool hitTriggers = true);
    // One hit per collider, nearest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       uint32_t mask = kAllLayers, bool hitTriggers = true);
    // The first collider a moving sphere touches, ignoring those it overlaps where it starts. The hit
    // distance is how far the sphere's centre travelled.
    std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                         float maxDistance, uint32_t mask = kAllLayers,
                                         bool hitTriggers = true);
    // Every collider that touches or overlaps the sphere, by ascending id.
    std::vector<BodyId> OverlapSphere(const glm::vec3& center, float radius, uint32_t mask = kAllLayers,
                                      bool hitTriggers = true);

    struct Impl;

private:
    friend class CharacterMover;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
