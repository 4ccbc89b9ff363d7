#pragma once
// Bullet-facing internals of PhysicsWorld, shared with the character mover.
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeBuilder.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

struct Body {
    BodyId id = kNoBody;
    // The settings the Bullet body was built from. position and rotation hold the pose set by code
    // while poseDirty is set; otherwise Bullet's transform is the truth.
    BodyDesc desc;
    BuiltShape shape;
    std::unique_ptr<btRigidBody> rigid;
    bool inWorld = false;
    bool poseDirty = false;

    bool IsDynamic() const { return desc.type == BodyType::Dynamic; }
};

// A swept or cast hit as Bullet reports it.
struct SweepHit {
    Body* body = nullptr;
    float fraction = 1.0f;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

// Which colliders a query looks at.
struct QueryFilter {
    uint32_t mask = kAllLayers;
    bool hitTriggers = true;
    BodyId ignore = kNoBody;
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btOverlapFilterCallback> pairFilter;

    std::unordered_map<BodyId, std::unique_ptr<Body>> bodies;
    std::vector<BodyId> dirtyPoses;
    std::array<uint32_t, kLayerCount> layerMatrix{};
    ContactTracker triggerPairs;
    ContactTracker collisionPairs;
    std::vector<ContactEvent> events;
    BodyId nextId = 1;

    Body* Find(BodyId id) const;
    static Body* FromObject(const btCollisionObject* object);
    bool LayersCollide(int a, int b) const { return (layerMatrix[a] >> b) & 1u; }
    bool Accepts(const QueryFilter& filter, const Body& body) const;

    // Pushes every pose set by code since the last sync into Bullet.
    void SyncPoses();
    void MarkPoseDirty(Body& body);
    btTransform BulletTransform(const Body& body) const;
    glm::vec3 PositionOf(const Body& body) const;
    glm::quat RotationOf(const Body& body) const;

    // Rebuilds the Bullet body from body.desc, keeping pose and velocities.
    void Rebuild(Body& body);
    void AddToWorld(Body& body);
    void RemoveFromWorld(Body& body);

    // Ray hits along a unit direction, one per collider, nearest first (only the nearest if closest).
    std::vector<SweepHit> CastRay(const glm::vec3& origin, const glm::vec3& direction, float length,
                                  const QueryFilter& filter, bool closest);
    // The nearest hit of a convex shape moved between two poses. With ignoreReceding, surfaces the
    // shape moves away from or along are passed through (it may start touching them).
    std::optional<SweepHit> Sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                                  const QueryFilter& filter, bool ignoreReceding, bool ignoreStartOverlaps);
    // Deepest penetration of a shape placed at `pose`: the push that separates it from the worst
    // offender, if it overlaps anything solid that the filter accepts.
    std::optional<glm::vec3> Penetration(const btCollisionShape& shape, const btTransform& pose,
                                         const QueryFilter& filter);

    void GatherTriggerTouches(std::vector<Touch>& out);
    void GatherCollisionTouches(std::vector<Touch>& out);
};

} // namespace engine
