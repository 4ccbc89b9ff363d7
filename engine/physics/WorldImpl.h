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

struct PhysicsBody {
    BodyId id = kNoBody;
    // The settings the Bullet body was built from. position and rotation hold the pose set by code
    // while poseDirty is set; otherwise Bullet's transform is the truth.
    BodyDesc desc;
    BulletShape shape;
    std::unique_ptr<btRigidBody> rigid;
    bool inWorld = false;
    bool poseDirty = false;
    bool poseTeleport = false;

    bool IsDynamic() const { return desc.type == BodyType::Dynamic; }
};

// A joint between two bodies (b may be none: the world), with its frames in each body's object frame so
// it can be rebuilt whenever a body is.
struct PhysicsJoint {
    JointId id = kNoJoint;
    BodyId a = kNoBody;
    BodyId b = kNoBody;
    ConeTwistJointDesc desc;
    btTransform frameA;
    btTransform frameB;
    std::unique_ptr<btConeTwistConstraint> constraint;
};

// A swept or cast hit as Bullet reports it.
struct CastHit {
    PhysicsBody* body = nullptr;
    float fraction = 1.0f;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

// Which colliders a query looks at.
struct CastFilter {
    uint32_t mask = kAllLayers;
    bool hitTriggers = true;
    BodyId ignore = kNoBody;
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    // Bullet's default pools hold 4096 contact manifolds and algorithms up front (about 4 MB); a chapter
    // uses a few dozen, and past the pool Bullet allocates each one on its own.
    static btDefaultCollisionConstructionInfo SmallPools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration config{SmallPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btOverlapFilterCallback> pairFilter;

    std::unordered_map<BodyId, std::unique_ptr<PhysicsBody>> bodies;
    // Declared after the bodies so its constraints go first.
    std::unordered_map<JointId, std::unique_ptr<PhysicsJoint>> joints;
    JointId nextJointId = 1;
    std::vector<BodyId> dirtyPoses;
    std::array<uint32_t, kLayerCount> layerMatrix{};
    ContactTracker triggerPairs;
    ContactTracker collisionPairs;
    std::vector<ContactEvent> events;
    BodyId nextId = 1;

    PhysicsBody* Find(BodyId id) const;
    static PhysicsBody* FromObject(const btCollisionObject* object);
    bool LayersCollide(int a, int b) const { return (layerMatrix[a] >> b) & 1u; }
    bool Accepts(const CastFilter& filter, const PhysicsBody& body) const;

    // Pushes every pose set by code since the last sync into Bullet.
    void SyncPoses();
    void MarkPoseDirty(PhysicsBody& body, bool teleport);
    btTransform BulletTransform(const PhysicsBody& body) const;
    glm::vec3 PositionOf(const PhysicsBody& body) const;
    glm::quat RotationOf(const PhysicsBody& body) const;

    // Rebuilds the Bullet body from body.desc, keeping pose and velocities.
    void Rebuild(PhysicsBody& body);
    void AddToWorld(PhysicsBody& body);
    void RemoveFromWorld(PhysicsBody& body);
    // Puts the joints of this body into the world where both of their bodies are in it.
    void AttachJoints(const PhysicsBody& body);
    // Takes the joints of this body out of the world (before the body leaves it).
    void DetachJoints(const PhysicsBody& body);
    void AttachJoint(PhysicsJoint& joint);

    // Ray hits along a unit direction, one per collider, nearest first (only the nearest if closest).
    std::vector<CastHit> CastRay(const glm::vec3& origin, const glm::vec3& direction, float length,
                                 const CastFilter& filter, bool closest);
    // The nearest hit of a convex shape moved between two poses. With ignoreReceding, surfaces the
    // shape moves away from or along are passed through (it may start touching them).
    std::optional<CastHit> Sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                                 const CastFilter& filter, bool ignoreReceding, bool ignoreStartOverlaps);
    // Deepest penetration of a shape placed at `pose`: the push that separates it from the worst
    // offender, if it overlaps anything solid that the filter accepts.
    std::optional<glm::vec3> Penetration(const btCollisionShape& shape, const btTransform& pose,
                                         const CastFilter& filter);

    void GatherTriggerTouches(std::vector<PairContact>& out);
    void GatherCollisionTouches(std::vector<PairContact>& out);
};

} // namespace engine
