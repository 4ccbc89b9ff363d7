#pragma once
#include "engine/core/Engine.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"

#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

// Runs the physics world for the engine: colliders enter it while enabled, moved transforms are pushed
// to it before each step and query, simulated bodies write their poses back, and contact events reach
// the behaviours of both objects.
class PhysicsSystem : public EngineSystem {
public:
    // Which layers pass through each other; read when the system starts.
    static constexpr const char* kCollisionMatrixFile = "settings/physics.json";

    PhysicsSystem();
    ~PhysicsSystem() override;

    // The running engine's physics, or null when it has none.
    static PhysicsSystem* Current();

    PhysicsWorld& world() { return world_; }

    void FixedStep(float dt) override;
    void OnGameObjectDestroyed(GameObject& go) override;

    // Pushes every collider whose transform, fields or layer changed since it was last seen.
    void SyncTransforms();
    Collider* ColliderOf(BodyId body) const;

    // A collider joins with a new body, or comes back with the body it was disabled with.
    void AddCollider(Collider* collider);
    void DisableCollider(Collider* collider);
    void RemoveCollider(Collider* collider);
    // Rebuilds the bodies of an object whose rigidbody came or went.
    void RefreshBodies(GameObject& go);
    // Joints are (re)made against the current bodies whenever transforms are pushed.
    void AddJoint(CharacterJoint* joint);
    void RemoveJoint(CharacterJoint* joint);

private:
    void Dispatch(const ContactEvent& e);
    void WriteBack();

    PhysicsWorld world_;
    std::vector<Collider*> colliders_;
    std::vector<Collider*> disabled_; // their bodies wait out of the world
    std::vector<CharacterJoint*> joints_;
    std::unordered_map<BodyId, Ref<Collider>> bodies_;
};

// Queries against the running engine's physics. Moved transforms are pushed first, so a query sees
// what was set this frame. All return nothing when the engine has no physics. Casts pass through the
// "Ignore Raycast" layer unless their mask names it.
class Physics {
public:
    static std::optional<PhysicsHit> Raycast(const Vector3& origin, const Vector3& direction,
                                             float maxDistance = std::numeric_limits<float>::infinity(),
                                             uint32_t layerMask = kDefaultRaycastLayers,
                                             bool hitTriggers = true);
    static std::vector<PhysicsHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = std::numeric_limits<float>::infinity(),
                                              uint32_t layerMask = kDefaultRaycastLayers,
                                              bool hitTriggers = true);
    static std::optional<PhysicsHit> SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                                float maxDistance = std::numeric_limits<float>::infinity(),
                                                uint32_t layerMask = kDefaultRaycastLayers,
                                                bool hitTriggers = true);
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                uint32_t layerMask = kAllLayers, bool hitTriggers = true);
    static void SetLayerCollision(int layerA, int layerB, bool collide);
    static void SetGravity(const Vector3& gravity);
};

} // namespace engine
