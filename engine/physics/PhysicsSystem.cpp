/*
 * Joins enabled colliders to bodies in a PhysicsWorld, steps that world and turns its contact
 * events into calls on behaviours. AddCollider creates a body and records it in bodies_; disabling
 * moves the collider from colliders_ to disabled_ but keeps the body and its record, and
 * RemoveCollider drops them all. FixedStep pushes transforms, applies requested rigidbody moves,
 * steps, writes poses back and then dispatches, in that order. The Physics functions push
 * transforms first too, ask the world, and map body ids in its answers back to colliders through
 * the same bodies_ table.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Log.h"
#include "engine/physics/CollisionMatrix.h"

#include <algorithm>

namespace engine {

namespace {
// Calls fn on every running behaviour of the collider's object while both colliders live.
template <class F> void SendTo(const Ref<Collider>& self, const Ref<Collider>& other, F&& fn) {
    if (!self || !other) return;
    // The list is gathered up front as Refs because a handler may destroy components, including
    // ones whose turn has not come yet.
    std::vector<Ref<Behaviour>> receivers;
    for (Behaviour* b : self->GetComponents<Behaviour>())
        receivers.emplace_back(b);
    for (const Ref<Behaviour>& r : receivers) {
        // Tested again before each call, since the previous handler may have destroyed either
        // collider.
        if (!self || !other) return;
        if (Behaviour* b = r.Get(); b && b->isActiveAndEnabled()) fn(*b);
    }
}

// Describes the contact to one side, where other is what that side hit. The event is told from
// bodyA's view, so bodyB's copy needs flip: a normal of (0, 1, 0) for A reads (0, -1, 0) for B.
// The impulse is a plain amount and keeps its sign.
Collision MakeCollision(Collider& other, const ContactEvent& e, bool flip) {
    Collision c;
    c.collider = &other;
    c.rigidbody = other.attachedRigidbody();
    c.gameObject = other.gameObject();
    c.point = e.point;
    c.normal = flip ? -e.normal : e.normal;
    c.relativeVelocity = flip ? -e.relativeVelocity : e.relativeVelocity;
    c.impulse = e.impulse;
    return c;
}
} // namespace

PhysicsSystem::PhysicsSystem() {
    std::string error;
    // A failed load is logged and start-up goes on.
    if (!LoadCollisionMatrix(world_, kCollisionMatrixFile, error)) Log::Error("Physics: " + error);
    // Colliders enabled before the system arrived join now.
    if (!Engine::Exists()) return;
    for (Collider* c : Engine::Current().FindObjectsOfType<Collider>())
        if (c->isActiveAndEnabled()) AddCollider(c);
}

PhysicsSystem::~PhysicsSystem() {
    // Disabled colliders still own bodies, so both lists are walked. Clearing body_ lets a later
    // AddCollider on another system create a fresh body.
    for (auto* list : {&colliders_, &disabled_}) {
        for (Collider* c : *list) {
            c->DestroyBody(world_);
            c->body_ = kNoBody;
        }
    }
}

PhysicsSystem* PhysicsSystem::Current() {
    return Engine::Exists() ? Engine::Current().GetSystem<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::AddCollider(Collider* collider) {
    if (collider->body_ != kNoBody) {
        auto it = std::find(disabled_.begin(), disabled_.end(), collider);
        // It has a body and is not disabled, so it is already active and adding it again changes
        // nothing.
        if (it == disabled_.end()) return;
        disabled_.erase(it);
        colliders_.push_back(collider);
        collider->SetBodyEnabled(world_, true);
        collider->MarkSynced();
        return;
    }
    collider->body_ = collider->CreateBody(world_);
    collider->MarkSynced();
    colliders_.push_back(collider);
    // The entry stays through disabling, so ColliderOf and Dispatch can still resolve a disabled
    // collider's id.
    bodies_[collider->body_] = Ref<Collider>(collider);
}

void PhysicsSystem::DisableCollider(Collider* collider) {
    auto it = std::find(colliders_.begin(), colliders_.end(), collider);
    if (it == colliders_.end()) return;
    colliders_.erase(it);
    disabled_.push_back(collider);
    collider->SetBodyEnabled(world_, false);
}

void PhysicsSystem::RemoveCollider(Collider* collider) {
    if (collider->body_ == kNoBody) return;
    // Must come before body_ is reset, as body_ is the key.
    bodies_.erase(collider->body_);
    collider->DestroyBody(world_);
    collider->body_ = kNoBody;
    std::erase(colliders_, collider);
    std::erase(disabled_, collider);
}

void PhysicsSystem::RefreshBodies(GameObject& go) {
    for (Collider* c : go.GetComponents<Collider>())
        if (c->body_ != kNoBody) c->Sync(world_, false);
}

// Null both for an unknown id and for a collider that no longer exists.
Collider* PhysicsSystem::ColliderOf(BodyId body) const {
    auto it = bodies_.find(body);
    return it == bodies_.end() ? nullptr : it->second.Get();
}

void PhysicsSystem::SyncTransforms() {
    for (Collider* c : colliders_) {
        uint64_t stamp = c->transform()->WorldStamp();
        // Sync runs even for an unmoved transform; the flag only tells it whether the stamp
        // differs from the last one seen.
        c->Sync(world_, stamp != c->stamp_);
        c->stamp_ = stamp;
    }
    // Joints follow the colliders because they are made against the bodies as those stand after
    // the push.
    for (CharacterJoint* j : joints_)
        j->Sync(world_);
}

void PhysicsSystem::AddJoint(CharacterJoint* joint) {
    // Adding a joint twice has no effect. Nothing is built here; the next SyncTransforms does
    // that.
    if (std::find(joints_.begin(), joints_.end(), joint) == joints_.end()) joints_.push_back(joint);
}

void PhysicsSystem::RemoveJoint(CharacterJoint* joint) {
    auto it = std::find(joints_.begin(), joints_.end(), joint);
    if (it == joints_.end()) return;
    joint->Release(world_);
    joints_.erase(it);
}

void PhysicsSystem::OnGameObjectDestroyed(GameObject& go) {
    for (Collider* c : go.GetComponents<Collider>())
        RemoveCollider(c);
}

void PhysicsSystem::FixedStep(float dt) {
    SyncTransforms();
    for (Collider* c : colliders_) {
        if (c->appliedType_ == BodyType::Static) continue;
        Rigidbody* rb = c->attachedRigidbody();
        // A rigidbody's requested move is applied once, through its main collider.
        if (!rb || rb->MainCollider() != c || (!rb->movePosition_ && !rb->moveRotation_)) continue;
        // If only one half was requested, the other is read from the body, so a pure move keeps
        // the current rotation.
        Vector3 position = rb->movePosition_.value_or(world_.GetPosition(c->body_));
        Quaternion rotation = rb->moveRotation_.value_or(world_.GetRotation(c->body_));
        // Dynamic bodies are teleported. Kinematic ones are not, so the step gives them the
        // velocity of the move.
        world_.SetPose(c->body_, position, rotation, c->appliedType_ == BodyType::Dynamic);
        rb->movePosition_.reset();
        rb->moveRotation_.reset();
    }
    world_.Step(dt);
    // Poses are written back before dispatch, so handlers see transforms as they are after the
    // step.
    WriteBack();
    // Handlers may add or remove colliders, which changes the world's event list.
    std::vector<ContactEvent> events = world_.Events();
    for (const ContactEvent& e : events)
        Dispatch(e);
}

void PhysicsSystem::WriteBack() {
    for (Collider* c : colliders_) {
        // Static bodies are not moved by the step, and character controllers are left out of the
        // write-back.
        if (c->appliedType_ == BodyType::Static || ObjectCast<CharacterController>(c)) continue;
        Rigidbody* rb = c->attachedRigidbody();
        if (!rb || rb->MainCollider() != c) continue;
        Transform* t = c->transform();
        Vector3 position = world_.GetPosition(c->body_);
        Quaternion rotation = world_.GetRotation(c->body_);
        // An unchanged pose is not written, which leaves the transform of a resting body
        // untouched.
        if (position != t->position() || rotation != t->rotation())
            t->SetPositionAndRotation(position, rotation);
        // Comes after the write, so that the pose just taken from the world counts as already seen
        // at the next sync.
        c->MarkSynced();
    }
}

void PhysicsSystem::Dispatch(const ContactEvent& e) {
    auto lookup = [this](BodyId id) {
        auto it = bodies_.find(id);
        return it == bodies_.end() ? Ref<Collider>() : it->second;
    };
    Ref<Collider> a = lookup(e.bodyA), b = lookup(e.bodyB);
    // An earlier event's handler may have removed one of the colliders; the remaining events of
    // that pair are then dropped.
    if (!a || !b) return;
    switch (e.kind) {
    case ContactKind::TriggerEnter:
        SendTo(a, b, [&](Behaviour& r) { r.OnTriggerEnter(b.Get()); });
        SendTo(b, a, [&](Behaviour& r) { r.OnTriggerEnter(a.Get()); });
        break;
    case ContactKind::TriggerStay:
        SendTo(a, b, [&](Behaviour& r) { r.OnTriggerStay(b.Get()); });
        SendTo(b, a, [&](Behaviour& r) { r.OnTriggerStay(a.Get()); });
        break;
    case ContactKind::TriggerExit:
        SendTo(a, b, [&](Behaviour& r) { r.OnTriggerExit(b.Get()); });
        SendTo(b, a, [&](Behaviour& r) { r.OnTriggerExit(a.Get()); });
        break;
    case ContactKind::CollisionEnter:
    case ContactKind::CollisionStay:
    case ContactKind::CollisionExit: {
        // Both are built before any handler runs, while a and b are known to be alive.
        Collision forA = MakeCollision(*b, e, false), forB = MakeCollision(*a, e, true);
        auto send = [&](Behaviour& r, const Collision& c) {
            if (e.kind == ContactKind::CollisionEnter)
                r.OnCollisionEnter(c);
            else if (e.kind == ContactKind::CollisionStay)
                r.OnCollisionStay(c);
            else
                r.OnCollisionExit(c);
        };
        SendTo(a, b, [&](Behaviour& r) { send(r, forA); });
        SendTo(b, a, [&](Behaviour& r) { send(r, forB); });
        break;
    }
    }
}

// --- Physics ---

namespace {
// Empty when the body no longer leads to a live collider.
std::optional<PhysicsHit> ToHit(PhysicsSystem& system, const RaycastHit& r) {
    Collider* c = system.ColliderOf(r.body);
    if (!c) return std::nullopt;
    return PhysicsHit{c, c->attachedRigidbody(), c->gameObject(), r.point, r.normal, r.distance};
}

PhysicsSystem* SyncedSystem() {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (system) system->SyncTransforms();
    return system;
}
} // namespace

std::optional<PhysicsHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           uint32_t layerMask, bool hitTriggers) {
    PhysicsSystem* system = SyncedSystem();
    if (!system) return std::nullopt;
    auto r = system->world().Raycast(origin, direction, maxDistance, layerMask, hitTriggers);
    return r ? ToHit(*system, *r) : std::nullopt;
}

std::vector<PhysicsHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask, bool hitTriggers) {
    std::vector<PhysicsHit> out;
    PhysicsSystem* system = SyncedSystem();
    if (!system) return out;
    // Hits keep the world's order, nearest first.
    for (const RaycastHit& r :
         system->world().RaycastAll(origin, direction, maxDistance, layerMask, hitTriggers))
        if (auto hit = ToHit(*system, r)) out.push_back(*hit);
    return out;
}

std::optional<PhysicsHit> Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                              float maxDistance, uint32_t layerMask, bool hitTriggers) {
    PhysicsSystem* system = SyncedSystem();
    if (!system) return std::nullopt;
    auto r = system->world().SphereCast(origin, radius, direction, maxDistance, layerMask, hitTriggers);
    return r ? ToHit(*system, *r) : std::nullopt;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                              bool hitTriggers) {
    std::vector<Collider*> out;
    PhysicsSystem* system = SyncedSystem();
    if (!system) return out;
    // The world returns each body once, in rising id order.
    for (BodyId body : system->world().OverlapSphere(center, radius, layerMask, hitTriggers))
        if (Collider* c = system->ColliderOf(body)) out.push_back(c);
    return out;
}

void Physics::SetLayerCollision(int layerA, int layerB, bool collide) {
    // Without a running system the call does nothing, and the setting is not kept for later.
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->world().SetLayerCollision(layerA, layerB, collide);
}

void Physics::SetGravity(const Vector3& gravity) {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->world().SetGravity(gravity);
}

} // namespace engine
