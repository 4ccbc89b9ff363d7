/*
 * Wraps a Bullet world behind numeric body ids. Impl holds the bodies, each with a BodyDesc for
 * its wanted state and a btRigidBody built from it. Setters either patch the live body or call
 * Rebuild, which makes a new btRigidBody and carries the pose over. SetPose only queues a pose;
 * Step and the public queries flush that queue through SyncPoses before Bullet looks at the
 * bodies. After simulating, Step gathers touching pairs and passes them to two pair trackers along
 * with the event list. Queries run Bullet tests with callback classes that pick their bodies
 * through Accepts.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/WorldImpl.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Casts longer than this are cut short: float precision along a ray degrades past it.
constexpr float kMaxQueryDistance = 1e4f;
// Points of a contact manifold closer than this count as touching.
constexpr float kTouchDistance = 0.01f;

// Pairs the solver must handle: solid, at least one dynamic, on layers that collide. Triggers find
// their overlaps with their own queries after each step.
class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld::Impl& impl) : impl_(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const PhysicsBody* a =
            PhysicsWorld::Impl::FromObject(static_cast<btCollisionObject*>(proxy0->m_clientObject));
        const PhysicsBody* b =
            PhysicsWorld::Impl::FromObject(static_cast<btCollisionObject*>(proxy1->m_clientObject));
        // An object without a user pointer is not one of this world's bodies.
        if (a == nullptr || b == nullptr) return false;
        if (a->desc.isTrigger || b->desc.isTrigger) return false;
        if (!a->IsDynamic() && !b->IsDynamic()) return false;
        return impl_.LayersCollide(a->desc.layer, b->desc.layer);
    }

private:
    const PhysicsWorld::Impl& impl_;
};

// A query shape that is not part of the world.
struct Probe {
    Probe(const btCollisionShape& shape, const btTransform& pose) {
        // Bullet takes a non-const shape here. The shape is borrowed, so it must outlive the
        // probe.
        object.setCollisionShape(const_cast<btCollisionShape*>(&shape));
        object.setWorldTransform(pose);
    }
    btCollisionObject object;
};

// The deepest point of a contact query, with the normal turned to point toward `self`.
class DeepestContact : public btCollisionWorld::ContactResultCallback {
public:
    // The filter and the probe object are kept by reference and must outlive the callback.
    DeepestContact(const PhysicsWorld::Impl& impl, const CastFilter& filter, const btCollisionObject& self)
        : impl_(impl), filter_(filter), self_(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsBody* body =
            PhysicsWorld::Impl::FromObject(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return body != nullptr && impl_.Accepts(filter_, *body);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float distance = cp.getDistance();
        // Depth starts at 0 and overlap is a negative distance, so only real penetration gets in.
        // Distances of 0.02, -0.01 and -0.05 leave depth at -0.05.
        if (distance < depth) {
            depth = distance;
            const glm::vec3 n = ToGlm(cp.m_normalWorldOnB);
            // Bullet's normal points from the second object toward the first. If self is the
            // second, it is negated so that it still points toward self.
            normal = wrap0->getCollisionObject() == &self_ ? n : -n;
        }
        return 0;
    }

    float depth = 0.0f;
    glm::vec3 normal{0.0f};

private:
    const PhysicsWorld::Impl& impl_;
    const CastFilter& filter_;
    const btCollisionObject& self_;
};

// Whether two objects overlap (touching is not overlapping).
class OverlapTest : public btCollisionWorld::ContactResultCallback {
public:
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() < 0.0f) overlapping = true;
        return 0;
    }
    bool overlapping = false;
};

class RayCollector : public btCollisionWorld::RayResultCallback {
public:
    // With closest set, the ray is shortened at each hit so that Bullet can skip what lies beyond;
    // otherwise it keeps its full length and gathers one hit per body.
    RayCollector(const PhysicsWorld::Impl& impl, const CastFilter& filter, const btVector3& origin,
                 bool closest)
        : impl_(impl), filter_(filter), origin_(origin), closest_(closest) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsBody* body =
            PhysicsWorld::Impl::FromObject(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (body == nullptr || !impl_.Accepts(filter_, *body)) return false;
        // The ray's origin is moved into the body's shape frame, and a body that already contains
        // it is left out, so a ray starting inside a collider does not hit that collider.
        const btVector3 local = body->rigid->getWorldTransform().invXform(origin_);
        return !ShapeContains(body->shape, ToGlm(local));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const btCollisionObject* object = result.m_collisionObject;
        const btVector3 n = normalInWorldSpace
                                ? result.m_hitNormalLocal
                                : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        PhysicsBody* body = PhysicsWorld::Impl::FromObject(object);
        // A body can report several hits, as a mesh does for its triangles. Only its nearest is
        // kept, so a body appears once in the result.
        auto same =
            std::find_if(hits.begin(), hits.end(), [body](const CastHit& h) { return h.body == body; });
        if (same == hits.end()) {
            // The point stays empty here; CastRay fills it in from the fraction.
            hits.push_back({body, result.m_hitFraction, {}, ToGlm(n.normalized())});
        } else if (result.m_hitFraction < same->fraction) {
            same->fraction = result.m_hitFraction;
            same->normal = ToGlm(n.normalized());
        }
        m_collisionObject = object;
        if (closest_) m_closestHitFraction = std::min(m_closestHitFraction, result.m_hitFraction);
        // Bullet goes on with the fraction returned here. In the all-hits mode it is still the
        // initial value, so farther bodies are still reported.
        return m_closestHitFraction;
    }

    std::vector<CastHit> hits;

private:
    const PhysicsWorld::Impl& impl_;
    const CastFilter& filter_;
    btVector3 origin_;
    bool closest_;
};

class SweepCollector : public btCollisionWorld::ConvexResultCallback {
public:
    // Keeps the nearest hit of a moving convex shape. Two switches narrow it: ignoreReceding drops
    // surfaces the motion does not run into, and ignoreStartOverlaps drops bodies the shape
    // overlaps at its start. The filter is held by reference for the length of the sweep.
    SweepCollector(PhysicsWorld::Impl& impl, const CastFilter& filter, const btConvexShape& shape,
                   const btTransform& from, const btVector3& motion, bool ignoreReceding,
                   bool ignoreStartOverlaps)
        : impl_(impl), filter_(filter), start_(shape, from), motion_(motion), ignoreReceding_(ignoreReceding),
          ignoreStartOverlaps_(ignoreStartOverlaps) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsBody* body =
            PhysicsWorld::Impl::FromObject(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (body == nullptr || !impl_.Accepts(filter_, *body)) return false;
        if (!ignoreStartOverlaps_) return true;
        OverlapTest test;
        // An exact shape test at the start pose, run only for bodies that pass the cheaper filter.
        // Mere touching does not count, so a shape resting against a wall can still hit it.
        impl_.world.contactPairTest(&start_.object, body->rigid.get(), test);
        return !test.overlapping;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btCollisionObject* object = result.m_hitCollisionObject;
        btVector3 n = normalInWorldSpace ? result.m_hitNormalLocal
                                         : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // A normal this short has no usable direction, and normalizing it would divide by almost
        // zero. Returning the current fraction leaves the sweep as it was.
        if (n.length2() < 1e-12f) return m_closestHitFraction;
        n.normalize();
        // For a motion of (0, 0, 1), a wall with normal (0, 0, -1) gives -1 and is kept. A floor
        // with normal (0, 1, 0) gives 0 and is dropped, as is a surface facing the same way as the
        // motion.
        if (ignoreReceding_ && n.dot(motion_) >= 0.0f) return m_closestHitFraction;
        if (result.m_hitFraction <= m_closestHitFraction) {
            m_closestHitFraction = result.m_hitFraction;
            best = CastHit{PhysicsWorld::Impl::FromObject(object), result.m_hitFraction,
                           ToGlm(result.m_hitPointLocal), ToGlm(n)};
        }
        return m_closestHitFraction;
    }

    std::optional<CastHit> best;

private:
    PhysicsWorld::Impl& impl_;
    const CastFilter& filter_;
    // Mutable because needsCollision is const while contactPairTest wants a non-const object.
    mutable Probe start_;
    btVector3 motion_;
    bool ignoreReceding_;
    bool ignoreStartOverlaps_;
};

// Bodies that touch or overlap a trigger and are allowed to raise its events.
class TriggerOverlaps : public btCollisionWorld::ContactResultCallback {
public:
    TriggerOverlaps(const PhysicsWorld::Impl& impl, const PhysicsBody& trigger)
        : impl_(impl), trigger_(trigger) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsBody* other =
            PhysicsWorld::Impl::FromObject(static_cast<btCollisionObject*>(proxy->m_clientObject));
        // Disabled bodies are passed over, as is the trigger itself.
        if (other == nullptr || other == &trigger_ || !other->inWorld) return false;
        if (!impl_.LayersCollide(trigger_.desc.layer, other->desc.layer)) return false;
        // Static scenery never raises trigger events with a static trigger.
        if (trigger_.desc.type == BodyType::Static && other->desc.type == BodyType::Static) return false;
        // Two triggers meet once, from the one with the lower id.
        return !other->desc.isTrigger || trigger_.id < other->id;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int, int,
                             const btCollisionObjectWrapper* wrap1, int, int) override {
        // A distance of exactly 0 passes, so touching is enough here, unlike in OverlapTest.
        if (cp.getDistance() > 0.0f) return 0;
        const btCollisionObject* a = wrap0->getCollisionObject();
        // Bullet may report the trigger as either of the two objects, so the other one is found by
        // comparison.
        const btCollisionObject* other = a == trigger_.rigid.get() ? wrap1->getCollisionObject() : a;
        PhysicsBody* body = PhysicsWorld::Impl::FromObject(other);
        // Called once per contact point; the search keeps a body with several points from being
        // listed twice.
        if (std::find(found.begin(), found.end(), body) == found.end()) found.push_back(body);
        return 0;
    }

    std::vector<PhysicsBody*> found;

private:
    const PhysicsWorld::Impl& impl_;
    const PhysicsBody& trigger_;
};

// Bodies touching a query sphere.
class SphereOverlaps : public btCollisionWorld::ContactResultCallback {
public:
    SphereOverlaps(const PhysicsWorld::Impl& impl, const CastFilter& filter) : impl_(impl), filter_(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsBody* body =
            PhysicsWorld::Impl::FromObject(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return body != nullptr && impl_.Accepts(filter_, *body);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int, int,
                             const btCollisionObjectWrapper* wrap1, int, int) override {
        if (cp.getDistance() > 0.0f) return 0;
        // One of the two is the query sphere, whose user pointer is null, so FromObject tells it
        // apart from the body. A body is added for each contact point, and OverlapSphere removes
        // the repeats.
        for (const btCollisionObjectWrapper* wrap : {wrap0, wrap1}) {
            if (const PhysicsBody* body = PhysicsWorld::Impl::FromObject(wrap->getCollisionObject()))
                found.push_back(body->id);
        }
        return 0;
    }
    std::vector<BodyId> found;

private:
    const PhysicsWorld::Impl& impl_;
    const CastFilter& filter_;
};

RaycastHit MakeHit(const PhysicsBody& body, const glm::vec3& point, const glm::vec3& normal, float distance) {
    RaycastHit hit;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.body = body.id;
    hit.userData = body.desc.userData;
    hit.userId = body.desc.userId;
    return hit;
}

// Guards array indexing and the shift in LayerBit; valid layers are 0 to 31.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < kLayerCount;
}

} // namespace

// ---- Impl ----

PhysicsWorld::Impl::Impl() {
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Static colliders only move when code moves them, and then their bounds are updated directly.
    world.setForceUpdateAllAabbs(false);
    pairFilter = std::make_unique<PairFilter>(*this);
    // With this callback set, Bullet asks it about a pair instead of comparing the group and mask
    // bits given in AddToWorld. The world keeps a raw pointer, so pairFilter must stay alive as
    // long as the world uses it.
    world.getPairCache()->setOverlapFilterCallback(pairFilter.get());
    // Until told otherwise, every layer collides with every layer.
    layerMatrix.fill(kAllLayers);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet holds raw pointers to the rigid bodies, so they leave the world before the map frees
    // them.
    for (auto& [id, body] : bodies)
        RemoveFromWorld(*body);
}

PhysicsBody* PhysicsWorld::Impl::Find(BodyId id) const {
    auto it = bodies.find(id);
    return it == bodies.end() ? nullptr : it->second.get();
}

PhysicsBody* PhysicsWorld::Impl::FromObject(const btCollisionObject* object) {
    // The user pointer is set in Rebuild. It is null for probes, which lets callbacks recognise
    // them.
    return object == nullptr ? nullptr : static_cast<PhysicsBody*>(object->getUserPointer());
}

bool PhysicsWorld::Impl::Accepts(const CastFilter& filter, const PhysicsBody& body) const {
    // Example: a body on layer 2 has bit 0x4, and kDefaultRaycastLayers is 0xFFFFFFFB, so the mask
    // test gives 0 and the body is refused.
    return body.inWorld && body.id != filter.ignore && (filter.mask & LayerBit(body.desc.layer)) != 0 &&
           (filter.hitTriggers || !body.desc.isTrigger);
}

btTransform PhysicsWorld::Impl::BulletTransform(const PhysicsBody& body) const {
    const glm::quat rotation = glm::normalize(body.desc.rotation);
    // Bullet's transform sits at the shape's center, not at the body's position. With position (0,
    // 1, 0) and offset (0, 0.5, 0) the origin is (0, 1.5, 0); turned 90 degrees about Z it is
    // (-0.5, 1, 0). PositionOf does the reverse, so the two must change together.
    return btTransform(ToBullet(rotation), ToBullet(body.desc.position + rotation * body.shape.offset));
}

glm::vec3 PhysicsWorld::Impl::PositionOf(const PhysicsBody& body) const {
    // While a pose is queued the rigid body still has the old one, so the queued value is returned
    // and a caller reads back what it just set.
    if (body.poseDirty || !body.rigid) return body.desc.position;
    const btTransform& t = body.rigid->getWorldTransform();
    return ToGlm(t.getOrigin()) - ToGlm(t.getRotation()) * body.shape.offset;
}

glm::quat PhysicsWorld::Impl::RotationOf(const PhysicsBody& body) const {
    if (body.poseDirty || !body.rigid) return body.desc.rotation;
    return ToGlm(body.rigid->getWorldTransform().getRotation());
}

void PhysicsWorld::Impl::MarkPoseDirty(PhysicsBody& body, bool teleport) {
    // An id is queued once however many poses are set before the next flush; the last pose wins.
    if (!body.poseDirty) dirtyPoses.push_back(body.id);
    body.poseDirty = true;
    // The teleport flag sticks: if any of the queued changes was a teleport, the whole move is
    // treated as one.
    body.poseTeleport = body.poseTeleport || teleport;
}

void PhysicsWorld::Impl::SyncPoses() {
    for (BodyId id : dirtyPoses) {
        PhysicsBody* body = Find(id);
        // An entry can be stale: the body may be destroyed, or Rebuild may already have used the
        // pose and cleared the flag.
        if (body == nullptr || !body->poseDirty) continue;
        body->poseDirty = false;
        btRigidBody& rigid = *body->rigid;
        const btTransform t = BulletTransform(*body);
        rigid.setWorldTransform(t);
        // A kinematic body keeps its previous transform as the start of its motion, so the next
        // step gives it the velocity of the move.
        if (body->desc.type != BodyType::Kinematic || body->poseTeleport)
            rigid.setInterpolationWorldTransform(t);
        body->poseTeleport = false;
        // A sleeping body would otherwise stay frozen at its new place, even in mid-air.
        if (body->IsDynamic()) rigid.activate(true);
        // Needed because automatic updates of all bounds are switched off. Without it, queries and
        // pair finding would use the old place of a static body.
        if (body->inWorld) world.updateSingleAabb(&rigid);
    }
    dirtyPoses.clear();
}

// Makes a new btRigidBody from the description, for creation and for changes that Bullet's body
// does not simply take over. Pose and velocities are saved first, then the old body leaves the
// world and is freed. PhysicsBody itself stays at its address, so its id and the pointers to it
// stay valid.
void PhysicsWorld::Impl::Rebuild(PhysicsBody& body) {
    btVector3 velocity(0, 0, 0), angularVelocity(0, 0, 0);
    if (body.rigid) {
        // Read through PositionOf so that a queued pose, if there is one, is kept. The flags can
        // then be cleared below, because BulletTransform uses the description.
        body.desc.position = PositionOf(body);
        body.desc.rotation = RotationOf(body);
        velocity = body.rigid->getLinearVelocity();
        angularVelocity = body.rigid->getAngularVelocity();
        RemoveFromWorld(body);
        body.rigid.reset();
    }
    body.poseDirty = false;
    body.poseTeleport = false;
    BodyDesc& desc = body.desc;
    if (desc.type == BodyType::Dynamic && desc.shape.type == ShapeType::Mesh) {
        Log::Warning("Physics: a mesh collider cannot be dynamic; the body stays kinematic");
        // The description itself is changed, so GetBodyType reports Kinematic from then on.
        desc.type = BodyType::Kinematic;
    }
    // The old shape is replaced only now that the rigid body pointing to it is gone.
    body.shape = BuildBulletShape(desc.shape, desc.scale);

    const bool dynamic = desc.type == BodyType::Dynamic;
    // Bullet takes zero mass to mean immovable, so a dynamic body gets at least 1e-4, while static
    // and kinematic bodies get 0.
    const float mass = dynamic ? std::max(desc.mass, 1e-4f) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) body.shape.shape->calculateLocalInertia(mass, inertia);
    // There is no motion state, so Bullet starts from m_startWorldTransform and poses are read
    // directly from the body.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body.shape.shape.get(), inertia);
    info.m_startWorldTransform = BulletTransform(body);
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    body.rigid = std::make_unique<btRigidBody>(info);
    btRigidBody& rigid = *body.rigid;
    rigid.setUserPointer(&body);

    int flags = rigid.getCollisionFlags();
    if (desc.type == BodyType::Kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // A kinematic body must never fall asleep, or moves made by code could stop being carried
        // to what it touches.
        rigid.setActivationState(DISABLE_DEACTIVATION);
    }
    // Contacts with a trigger are found but push nothing.
    if (desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rigid.setCollisionFlags(flags);
    // Has to be set before AddToWorld, since adding a dynamic body to Bullet gives it the world's
    // gravity unless this flag is there.
    if (!desc.useGravity) rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const FreezeFlags& f = desc.freeze;
    // A factor of 0 cancels motion along that axis, and 1 leaves it free.
    rigid.setLinearFactor(btVector3(f.positionX ? 0 : 1, f.positionY ? 0 : 1, f.positionZ ? 0 : 1));
    rigid.setAngularFactor(btVector3(f.rotationX ? 0 : 1, f.rotationY ? 0 : 1, f.rotationZ ? 0 : 1));
    // Velocity is restored to dynamic bodies only; a body that has just become static or kinematic
    // starts without it.
    if (dynamic) {
        rigid.setLinearVelocity(velocity);
        rigid.setAngularVelocity(angularVelocity);
    }
    if (desc.enabled) AddToWorld(body);
}

void PhysicsWorld::Impl::AddToWorld(PhysicsBody& body) {
    if (body.inWorld) return;
    // All group and mask bits are set, which leaves the choice of pairs to PairFilter.
    world.addRigidBody(body.rigid.get(), -1, -1);
    body.inWorld = true;
    AttachJoints(body);
}

void PhysicsWorld::Impl::RemoveFromWorld(PhysicsBody& body) {
    if (!body.inWorld) return;
    // Joints are detached while both of their bodies are still there for Bullet to reach.
    DetachJoints(body);
    world.removeRigidBody(body.rigid.get());
    body.inWorld = false;
}

// Moves a convex shape from one pose to another and returns the first accepted hit. It does not
// flush queued poses, so the caller has to do that first, as SphereCast does.
std::optional<CastHit> PhysicsWorld::Impl::Sweep(const btConvexShape& shape, const btTransform& from,
                                                 const btTransform& to, const CastFilter& filter,
                                                 bool ignoreReceding, bool ignoreStartOverlaps) {
    const btVector3 motion = to.getOrigin() - from.getOrigin();
    // Moves shorter than 1e-6 have no reliable direction and count as no hit.
    if (motion.length2() < 1e-12f) return std::nullopt;
    SweepCollector collector(*this, filter, shape, from, motion, ignoreReceding, ignoreStartOverlaps);
    world.convexSweepTest(&shape, from, to, collector, 0.0f);
    return collector.best;
}

// Expects a direction of length 1, so that a fraction times length is a distance. Returns hits
// from near to far, or just the nearest when closest is set.
std::vector<CastHit> PhysicsWorld::Impl::CastRay(const glm::vec3& origin, const glm::vec3& direction,
                                                 float length, const CastFilter& filter, bool closest) {
    SyncPoses();
    const btVector3 from = ToBullet(origin);
    RayCollector collector(*this, filter, from, closest);
    world.rayTest(from, ToBullet(origin + direction * length), collector);
    std::sort(collector.hits.begin(), collector.hits.end(),
              [](const CastHit& a, const CastHit& b) { return a.fraction < b.fraction; });
    // Even in closest mode several bodies may have been recorded, because a nearer one can turn up
    // later. Fractions 0.6 and then 0.3 are both stored; after sorting, 0.3 is the one that stays.
    if (closest && collector.hits.size() > 1) collector.hits.resize(1);
    for (CastHit& hit : collector.hits)
        hit.point = origin + direction * (hit.fraction * length);
    // The explicit move is needed because a member of a local object is not moved automatically on
    // return.
    return std::move(collector.hits);
}

// The shift that takes the shape out of its deepest overlap, or nothing if it overlaps nothing. A
// depth of -0.05 with normal (0, 1, 0) gives (0, 0.05, 0). Other overlaps may remain after that
// shift. Queued poses are not flushed here.
std::optional<glm::vec3> PhysicsWorld::Impl::Penetration(const btCollisionShape& shape,
                                                         const btTransform& pose, const CastFilter& filter) {
    Probe probe(shape, pose);
    DeepestContact deepest(*this, filter, probe.object);
    world.contactTest(&probe.object, deepest);
    if (deepest.depth >= 0.0f) return std::nullopt;
    return deepest.normal * -deepest.depth;
}

void PhysicsWorld::Impl::GatherTriggerTouches(std::vector<PairContact>& out) {
    for (auto& [id, body] : bodies) {
        if (!body->inWorld || !body->desc.isTrigger) continue;
        TriggerOverlaps overlaps(*this, *body);
        // This test runs apart from the pair filter, which keeps triggers out of the solver's
        // pairs.
        world.contactTest(body->rigid.get(), overlaps);
        for (const PhysicsBody* other : overlaps.found) {
            PairContact touch;
            touch.trigger = true;
            // The trigger always goes in as a, which is the order ContactEvent promises.
            touch.a = body->id;
            touch.b = other->id;
            out.push_back(touch);
        }
    }
}

void PhysicsWorld::Impl::GatherCollisionTouches(std::vector<PairContact>& out) {
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const PhysicsBody* a = FromObject(manifold->getBody0());
        const PhysicsBody* b = FromObject(manifold->getBody1());
        if (a == nullptr || b == nullptr || a->desc.isTrigger || b->desc.isTrigger) continue;
        const btManifoldPoint* first = nullptr;
        float impulse = 0.0f;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // Bullet keeps points that are slightly apart. Given distances 0.004, 0.02 and -0.001
            // with impulses 2, 1 and 3, the second is skipped, the first supplies the place and
            // normal, and the impulse is 5.
            if (point.getDistance() > kTouchDistance) continue;
            if (first == nullptr) first = &point;
            impulse += point.getAppliedImpulse();
        }
        if (first == nullptr) continue;
        const btVector3 at = (first->getPositionWorldOnA() + first->getPositionWorldOnB()) * 0.5f;
        const btRigidBody& ra = *a->rigid;
        const btRigidBody& rb = *b->rigid;
        // The speed of each body at the contact itself, so spin counts too: a ball turning on the
        // spot still has a relative velocity where it touches the floor.
        btVector3 relative = ra.getVelocityInLocalPoint(at - ra.getCenterOfMassPosition()) -
                             rb.getVelocityInLocalPoint(at - rb.getCenterOfMassPosition());
        btVector3 normal = first->m_normalWorldOnB; // from b toward a
        // Bullet's order within a manifold is not by id. Ordering the pair here gives it one name
        // from step to step, and both vectors flip along with the swap because they are told from
        // a's view.
        if (b->id < a->id) {
            std::swap(a, b);
            relative = -relative;
            normal = -normal;
        }
        PairContact touch;
        touch.a = a->id;
        touch.b = b->id;
        touch.point = ToGlm(at);
        touch.normal = ToGlm(normal);
        touch.relativeVelocity = ToGlm(relative);
        touch.impulse = impulse;
        out.push_back(touch);
    }
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, since destroying it needs the full definition.
PhysicsWorld::~PhysicsWorld() = default;

// The new gravity applies to bodies that exist now and, through the world, to those added later.
// Bodies with gravity switched off keep theirs.
void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    impl_->world.setGravity(ToBullet(gravity));
    // Bullet only passes new gravity to awake bodies.
    for (auto& [id, body] : impl_->bodies) {
        if (body->IsDynamic() && body->desc.useGravity) body->rigid->setGravity(ToBullet(gravity));
    }
}

glm::vec3 PhysicsWorld::Gravity() const {
    return ToGlm(impl_->world.getGravity());
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    // Layers out of range are ignored without a message.
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
    if (impl_->LayersCollide(layerA, layerB) == collide) return;
    // Both halves of the matrix are changed, so the answer does not depend on the order of the
    // pair. Switching off layers 3 and 5 clears bit 0x20 in row 3 and bit 0x08 in row 5.
    auto set = [&](int row, int column) {
        if (collide)
            impl_->layerMatrix[row] |= LayerBit(column);
        else
            impl_->layerMatrix[row] &= ~LayerBit(column);
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // Re-adding the bodies of both layers makes the broadphase ask the pair filter again.
    for (auto& [id, body] : impl_->bodies) {
        if (!body->inWorld || (body->desc.layer != layerA && body->desc.layer != layerB)) continue;
        impl_->RemoveFromWorld(*body);
        impl_->AddToWorld(*body);
    }
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
    return ValidLayer(layerA) && ValidLayer(layerB) && impl_->LayersCollide(layerA, layerB);
}

uint32_t PhysicsWorld::CollisionMask(int layer) const {
    return ValidLayer(layer) ? impl_->layerMatrix[layer] : 0u;
}

void PhysicsWorld::Step(float dt) {
    // Done before the dt check, so a step of zero length also leaves no old events to be delivered
    // again.
    impl_->events.clear();
    // Written as a negation so that NaN is refused too.
    if (!(dt > 0.0f)) return;
    impl_->SyncPoses();
    for (auto& [id, body] : impl_->bodies) {
        if (!body->inWorld || !body->IsDynamic()) continue;
        btRigidBody& rigid = *body->rigid;
        // Drag scales velocity down by drag times dt: a drag of 2 with dt 0.02 keeps 0.96 of it.
        // The floor at 0 stops a very large drag from reversing the motion.
        if (body->desc.drag > 0.0f)
            rigid.setLinearVelocity(rigid.getLinearVelocity() * std::max(0.0f, 1.0f - body->desc.drag * dt));
        if (body->desc.angularDrag > 0.0f)
            rigid.setAngularVelocity(rigid.getAngularVelocity() *
                                     std::max(0.0f, 1.0f - body->desc.angularDrag * dt));
    }
    // With 0 substeps Bullet advances by exactly dt in one go, with no splitting or interpolation,
    // so a steady simulation depends on the caller passing a steady dt.
    impl_->world.stepSimulation(dt, 0, dt);

    std::vector<PairContact> touches;
    impl_->GatherTriggerTouches(touches);
    // Trigger pairs are handled before collision pairs, and both write to the same event list.
    impl_->triggerPairs.Update(touches, impl_->events);
    touches.clear();
    impl_->GatherCollisionTouches(touches);
    impl_->collisionPairs.Update(touches, impl_->events);
}

const std::vector<ContactEvent>& PhysicsWorld::Events() const {
    return impl_->events;
}

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    auto body = std::make_unique<PhysicsBody>();
    // Ids only count up, so a stale id never comes to mean a newer body.
    body->id = impl_->nextId++;
    body->desc = desc;
    if (!ValidLayer(body->desc.layer)) {
        Log::Warning("Physics: layer " + std::to_string(desc.layer) + " is out of range; using layer 0");
        body->desc.layer = 0;
    }
    // Runs before the body enters the map. The user pointer set there stays right because moving
    // the unique_ptr does not move the body.
    impl_->Rebuild(*body);
    const BodyId id = body->id;
    impl_->bodies.emplace(id, std::move(body));
    return id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
    PhysicsBody* body = impl_->Find(id);
    if (body == nullptr) return;
    // The rigid body leaves Bullet first, then the pair trackers and joints drop their references,
    // and the body is freed last. A joint goes as soon as either of its ends does.
    impl_->RemoveFromWorld(*body);
    impl_->triggerPairs.Forget(id);
    impl_->collisionPairs.Forget(id);
    std::erase_if(impl_->joints,
                  [id](const auto& entry) { return entry.second->a == id || entry.second->b == id; });
    impl_->bodies.erase(id);
}

bool PhysicsWorld::HasBody(BodyId id) const {
    return impl_->Find(id) != nullptr;
}

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
    PhysicsBody* body = impl_->Find(id);
    if (body == nullptr || body->desc.enabled == enabled) return;
    body->desc.enabled = enabled;
    if (enabled) {
        // Coming back is not a motion: a kinematic body starts still where it is.
        body->rigid->setInterpolationWorldTransform(body->rigid->getWorldTransform());
        impl_->AddToWorld(*body);
        impl_->triggerPairs.Resume(id, [this](BodyId other) {
            const PhysicsBody* b = impl_->Find(other);
            return b != nullptr && b->inWorld;
        });
    } else {
        impl_->RemoveFromWorld(*body);
        // Trigger pairs are only suspended, so that they can be resumed when the body returns;
        // collision pairs are forgotten.
        impl_->triggerPairs.Suspend(id);
        impl_->collisionPairs.Forget(id);
    }
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
    const PhysicsBody* body = impl_->Find(id);
    return body != nullptr && body->desc.enabled;
}

void PhysicsWorld::SetTrigger(BodyId id, bool isTrigger) {
    PhysicsBody* body = impl_->Find(id);
    if (body == nullptr || body->desc.isTrigger == isTrigger) return;
    body->desc.isTrigger = isTrigger;
    // The contact-response flag changes, and re-adding the body makes the pair filter judge its
    // pairs again.
    impl_->Rebuild(*body);
}

bool PhysicsWorld::IsTrigger(BodyId id) const {
    const PhysicsBody* body = impl_->Find(id);
    return body != nullptr && body->desc.isTrigger;
}

void PhysicsWorld::SetLayer(BodyId id, int layer) {
    PhysicsBody* body = impl_->Find(id);
    if (body == nullptr || !ValidLayer(layer) || body->desc.layer == layer) return;
    body->desc.layer = layer;
    // Pairs are chosen when a body enters the world, so it has to be added again. A disabled body
    // needs no more than the new number, which counts once it is enabled.
    if (body->inWorld) {
        impl_->RemoveFromWorld(*body);
        impl_->AddToWorld(*body);
    }
}

int PhysicsWorld::GetLayer(BodyId id) const {
    const PhysicsBody* body = impl_->Find(id);
    return body == nullptr ? 0 : body->desc.layer;
}

void PhysicsWorld::SetShape(BodyId id, const ShapeDesc& shape) {
    PhysicsBody* body = impl_->Find(id);
    if (body == nullptr) return;
    body->desc.shape = shape;
    // Runs even if the shape is the same, because descriptions are not compared.
    impl_->Rebuild(*body);
}

void PhysicsWorld::SetScale(BodyId id, const glm::vec3& scale) {
    PhysicsBody* body = impl_->Find(id);
    if (body == nullptr || body->desc.scale == scale) return;
    body->desc.scale = scale;
    impl_->Rebuild(*body);
}

void PhysicsWorld::SetBodyType(BodyId id, BodyType type) {
    PhysicsBody* body = impl_->Find(id);
    if (body == nullptr || body->desc.type == type) return;
    body->desc.type = type;
    // Asking for a dynamic mesh ends up as kinematic here; see Rebuild.
    impl_->Rebuild(*body);
}

BodyType PhysicsWorld::GetBodyType(BodyId id) const {
    const PhysicsBody* body = impl_->Find(id);
    return body == nullptr ? BodyType::Static : body->desc.type;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    PhysicsBody* body = impl_->Find(id);
    if (body == nullptr || body->desc.mass == mass) return;
    body->desc.mass = mass;
    // Rebuilding also recomputes the inertia, which depends on the mass.
    impl_->Rebuild(*body);
}

float PhysicsWorld::GetMass(BodyId id) const {
    const PhysicsBody* body = impl_->Find(id);
    // The mass as it was set, without the lower limit that Rebuild applies.
    return body == nullptr ? 0.0f : body->desc.mass;
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    PhysicsBody* body = impl_->Find(id);
    if (body == nullptr || body->desc.useGravity == useGravity) return;
    body->desc.useGravity = useGravity;
    btRigidBody& rigid = *body->rigid;
    // The flag governs what happens when the body is next added to the world; the gravity it
    // already carries has to be changed separately below.
    rigid.setFlags(useGravity ? rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                              : rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (body->IsDynamic()) {
        rigid.setGravity(useGravity ? impl_->world.getGravity() : btVector3(0, 0, 0));
        // Woken so that a resting body starts to fall, or reacts to the loss of gravity, at once.
        rigid.activate(true);
    }
}

void PhysicsWorld::SetFreeze(BodyId id, const FreezeFlags& f) {
    PhysicsBody* body = impl_->Find(id);
    if (body == nullptr) return;
    // Stored as well as applied, so that a later Rebuild keeps it.
    body->desc.freeze = f;
    body->rigid->setLinearFactor(btVector3(f.positionX ? 0 : 1, f.positionY ? 0 : 1, f.positionZ ? 0 : 1));
    body->rigid->setAngularFactor(btVector3(f.rotationX ? 0 : 1, f.rotationY ? 0 : 1, f.rotationZ ? 0 : 1));
}

void PhysicsWorld::SetDrag(BodyId id, float drag, float angularDrag) {
    PhysicsBody* body = impl_->Find(id);
    if (body == nullptr) return;
    // Kept in the description only, because Step applies drag itself instead of using Bullet's
    // damping.
    body->desc.drag = drag;
    body->desc.angularDrag = angularDrag;
}

void PhysicsWorld::SetMaterial(BodyId id, float friction, float restitution) {
    PhysicsBody* body = impl_->Find(id);
    if (body == nullptr) return;
    body->desc.friction = friction;
    body->desc.restitution = restitution;
    body->rigid->setFriction(friction);
    body->rigid->setRestitution(restitution);
}

void PhysicsWorld::SetPose(BodyId id, const glm::vec3& position, const glm::quat& rotation, bool teleport) {
    PhysicsBody* body = impl_->Find(id);
    if (body == nullptr) return;
    body->desc.position = position;
    body->desc.rotation = rotation;
    // The rigid body is not touched until the next SyncPoses, so many poses set in one frame cost
    // a single update each.
    impl_->MarkPoseDirty(*body, teleport);
}

glm::vec3 PhysicsWorld::GetPosition(BodyId id) const {
    const PhysicsBody* body = impl_->Find(id);
    return body == nullptr ? glm::vec3(0.0f) : impl_->PositionOf(*body);
}

glm::quat PhysicsWorld::GetRotation(BodyId id) const {
    const PhysicsBody* body = impl_->Find(id);
    return body == nullptr ? glm::quat(1, 0, 0, 0) : impl_->RotationOf(*body);
}

void PhysicsWorld::SetVelocity(BodyId id, const glm::vec3& velocity) {
    PhysicsBody* body = impl_->Find(id);
    // Velocity can be set on dynamic bodies only; a kinematic body gets its velocity from its
    // moves.
    if (body == nullptr || !body->IsDynamic()) return;
    body->rigid->setLinearVelocity(ToBullet(velocity));
    body->rigid->activate(true);
}

glm::vec3 PhysicsWorld::GetVelocity(BodyId id) const {
    const PhysicsBody* body = impl_->Find(id);
    return body == nullptr ? glm::vec3(0.0f) : ToGlm(body->rigid->getLinearVelocity());
}

void PhysicsWorld::SetAngularVelocity(BodyId id, const glm::vec3& radiansPerSecond) {
    PhysicsBody* body = impl_->Find(id);
    if (body == nullptr || !body->IsDynamic()) return;
    body->rigid->setAngularVelocity(ToBullet(radiansPerSecond));
    body->rigid->activate(true);
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
    const PhysicsBody* body = impl_->Find(id);
    return body == nullptr ? glm::vec3(0.0f) : ToGlm(body->rigid->getAngularVelocity());
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
    const PhysicsBody* body = impl_->Find(id);
    // Static and kinematic bodies never count as sleeping, whatever state Bullet gives them.
    return body != nullptr && body->IsDynamic() && body->rigid->getActivationState() == ISLAND_SLEEPING;
}

namespace {

// The shared check for everything that pushes: null unless the body is dynamic and enabled. It
// also wakes the body, since Bullet would not move a sleeping one.
btRigidBody* Pushable(const PhysicsWorld::Impl& impl, BodyId id) {
    PhysicsBody* body = impl.Find(id);
    if (body == nullptr || !body->IsDynamic() || !body->inWorld) return nullptr;
    body->rigid->activate(true);
    return body->rigid.get();
}

float MassOf(const btRigidBody& rigid) {
    // Bullet stores the inverse mass: 0.25 gives 4. Zero stands for an immovable body and is not
    // divided by.
    return rigid.getInvMass() > 0.0f ? 1.0f / rigid.getInvMass() : 0.0f;
}

} // namespace

void PhysicsWorld::AddForce(BodyId id, const glm::vec3& force, ForceMode mode) {
    btRigidBody* rigid = Pushable(*impl_, id);
    if (rigid == nullptr) return;
    const btVector3 f = ToBullet(force);
    switch (mode) {
    case ForceMode::Force:
        rigid->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Multiplying by mass cancels Bullet's division by it: 3 on a body of mass 4 becomes a
        // force of 12, which again accelerates it by 3. Forces last for the next step, impulses
        // change the velocity right away.
        rigid->applyCentralForce(f * MassOf(*rigid));
        break;
    case ForceMode::Impulse:
        rigid->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        rigid->applyCentralImpulse(f * MassOf(*rigid));
        break;
    }
}

void PhysicsWorld::AddForceAtPosition(BodyId id, const glm::vec3& force, const glm::vec3& point,
                                      ForceMode mode) {
    btRigidBody* rigid = Pushable(*impl_, id);
    if (rigid == nullptr) return;
    const btVector3 f = ToBullet(force);
    // Bullet wants the point relative to the center of mass. The longer this arm is across the
    // force, the more the body spins.
    const btVector3 arm = ToBullet(point) - rigid->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        rigid->applyForce(f, arm);
        break;
    case ForceMode::Acceleration:
        // Only the mass is cancelled; the spin caused by the arm still depends on the body's
        // inertia.
        rigid->applyForce(f * MassOf(*rigid), arm);
        break;
    case ForceMode::Impulse:
        rigid->applyImpulse(f, arm);
        break;
    case ForceMode::VelocityChange:
        rigid->applyImpulse(f * MassOf(*rigid), arm);
        break;
    }
}

void PhysicsWorld::AddTorque(BodyId id, const glm::vec3& torque, ForceMode mode) {
    btRigidBody* rigid = Pushable(*impl_, id);
    if (rigid == nullptr) return;
    const btVector3 t = ToBullet(torque);
    // The mass-free modes turn an angular acceleration or velocity change into a torque through
    // the body's inertia, taken from its inverse (axes with no inverse inertia do not turn).
    auto throughInertia = [&](const btVector3& v) {
        const btMatrix3x3& basis = rigid->getWorldTransform().getBasis();
        const btVector3& inverseDiagonal = rigid->getInvInertiaDiagLocal();
        // Inertia is diagonal only in the body's own axes, so the vector is turned into them,
        // divided by the inverse inertia per axis and turned back. A local (1, 1, 1) with inverses
        // (0.5, 2, 0) becomes (2, 0.5, 0). The transpose serves as the inverse of a rotation.
        btVector3 local = basis.transpose() * v;
        for (int i = 0; i < 3; ++i)
            local[i] = inverseDiagonal[i] > 0.0f ? local[i] / inverseDiagonal[i] : 0.0f;
        return basis * local;
    };
    switch (mode) {
    case ForceMode::Force:
        rigid->applyTorque(t);
        break;
    case ForceMode::Acceleration:
        rigid->applyTorque(throughInertia(t));
        break;
    case ForceMode::Impulse:
        rigid->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        rigid->applyTorqueImpulse(throughInertia(t));
        break;
    }
}

void PhysicsWorld::AddExplosionForce(BodyId id, float force, const glm::vec3& center, float radius,
                                     float upwardsModifier, ForceMode mode) {
    const PhysicsBody* body = impl_->Find(id);
    if (body == nullptr || !body->IsDynamic() || !body->inWorld) return;
    const glm::vec3 com = ToGlm(body->rigid->getCenterOfMassPosition());
    const float distance = glm::length(com - center);
    // Outside the radius nothing happens and the body is not even woken. A radius of 0 or less
    // means no limit and no weakening with distance.
    if (radius > 0.0f && distance > radius) return;
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // The push starts from a center lowered by upwardsModifier, which tilts it upward, while the
    // falloff uses the real center. With the center at the origin, the body at (4, 0, 0), modifier
    // 3, radius 10 and force 100, the direction is (0.8, 0.6, 0), the falloff 0.6 and the push
    // (48, 36, 0).
    glm::vec3 direction = com - (center - glm::vec3(0.0f, upwardsModifier, 0.0f));
    const float length = glm::length(direction);
    // With the body exactly at the lowered center there is no direction, so it is pushed straight
    // up.
    direction = length > 1e-6f ? direction / length : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(id, direction * force * falloff, mode);
}

void* PhysicsWorld::GetUserData(BodyId id) const {
    const PhysicsBody* body = impl_->Find(id);
    return body == nullptr ? nullptr : body->desc.userData;
}

uint64_t PhysicsWorld::GetUserId(BodyId id) const {
    const PhysicsBody* body = impl_->Find(id);
    return body == nullptr ? 0 : body->desc.userId;
}

// ---- Queries ----

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, uint32_t mask, bool hitTriggers) {
    const float directionLength = glm::length(direction);
    // Both tests are negated so that NaN is refused along with a zero direction or range.
    if (!(directionLength > 1e-6f) || !(maxDistance > 0.0f)) return std::nullopt;
    const glm::vec3 dir = direction / directionLength;
    // Also turns the default infinite range into a finite end point for the ray.
    const float length = std::min(maxDistance, kMaxQueryDistance);
    const auto hits = impl_->CastRay(origin, dir, length, {mask, hitTriggers, kNoBody}, true);
    if (hits.empty()) return std::nullopt;
    const CastHit& hit = hits.front();
    // The fraction is of the shortened length, so it is scaled by that: 0.2 of a 50-unit ray is
    // 10.
    return MakeHit(*hit.body, hit.point, hit.normal, hit.fraction * length);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, uint32_t mask, bool hitTriggers) {
    const float directionLength = glm::length(direction);
    if (!(directionLength > 1e-6f) || !(maxDistance > 0.0f)) return {};
    const glm::vec3 dir = direction / directionLength;
    const float length = std::min(maxDistance, kMaxQueryDistance);
    const auto hits = impl_->CastRay(origin, dir, length, {mask, hitTriggers, kNoBody}, false);
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (const CastHit& hit : hits)
        out.push_back(MakeHit(*hit.body, hit.point, hit.normal, hit.fraction * length));
    return out;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const glm::vec3& origin, float radius,
                                                   const glm::vec3& direction, float maxDistance,
                                                   uint32_t mask, bool hitTriggers) {
    const float directionLength = glm::length(direction);
    if (!(directionLength > 1e-6f) || !(maxDistance > 0.0f)) return std::nullopt;
    const float length = std::min(maxDistance, kMaxQueryDistance);
    const glm::vec3 dir = direction / directionLength;
    impl_->SyncPoses();
    // A radius of zero or less is raised to a tiny sphere, so the cast then behaves almost like a
    // ray.
    const btSphereShape sphere(std::max(radius, 1e-4f));
    const btTransform from(btQuaternion::getIdentity(), ToBullet(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBullet(origin + dir * length));
    // Bodies the sphere overlaps at the start are ignored. The distance returned is how far its
    // center travels before contact.
    const auto hit = impl_->Sweep(sphere, from, to, {mask, hitTriggers, kNoBody}, false, true);
    if (!hit) return std::nullopt;
    return MakeHit(*hit->body, hit->point, hit->normal, hit->fraction * length);
}

std::vector<BodyId> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, uint32_t mask,
                                                bool hitTriggers) {
    impl_->SyncPoses();
    const btSphereShape sphere(std::max(radius, 1e-4f));
    Probe probe(sphere, btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    // Needs a name of its own because the callback keeps a reference to it until the test is done.
    const CastFilter filter{mask, hitTriggers, kNoBody};
    SphereOverlaps overlaps(*impl_, filter);
    impl_->world.contactTest(&probe.object, overlaps);
    // Sorting puts repeated ids side by side, as unique requires, and gives the result a stable
    // order.
    std::sort(overlaps.found.begin(), overlaps.found.end());
    overlaps.found.erase(std::unique(overlaps.found.begin(), overlaps.found.end()), overlaps.found.end());
    return std::move(overlaps.found);
}

} // namespace engine
