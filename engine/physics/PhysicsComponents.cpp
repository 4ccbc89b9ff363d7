/*
 * Keeps bodies in the physics world in step with the collider, rigidbody and controller components
 * of game objects. A collider carries its fields and pose to its body through CreateBody, Sync and
 * SetBodyEnabled, and remembers the values it applied so that Sync sends mostly changes. A
 * rigidbody has no body of its own: its calls go to the body of its main collider. A character
 * controller replaces those hooks with a mover, sweeps it in Move, writes the result to the
 * transform and then reports the hits.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {
bool SameShape(const ShapeDesc& a, const ShapeDesc& b) {
    return a.type == b.type && a.center == b.center && a.size == b.size && a.radius == b.radius &&
           a.height == b.height;
}

// Null while no physics system is current, so callers must test it before use.
PhysicsWorld* CurrentWorld() {
    PhysicsSystem* system = PhysicsSystem::Current();
    return system ? &system->world() : nullptr;
}
} // namespace

TARNEL_REGISTER(Collider, Behaviour) {
    t.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
}
TARNEL_REGISTER(BoxCollider, Collider) {
    t.Field("size", &BoxCollider::size);
}
TARNEL_REGISTER(SphereCollider, Collider) {
    t.Field("radius", &SphereCollider::radius);
}
TARNEL_REGISTER(CapsuleCollider, Collider) {
    t.Field("radius", &CapsuleCollider::radius).Field("height", &CapsuleCollider::height);
}
TARNEL_REGISTER(Rigidbody, Component) {
    t.Field("mass", &Rigidbody::mass)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag);
}
TARNEL_REGISTER(CharacterController, Collider) {
    t.Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("minMoveDistance", &CharacterController::minMoveDistance);
}

// --- Collider ---

Collider::~Collider() {
    if (body_ == kNoBody) return;
    // The derived part is already gone here, so virtual calls on this object end at Collider's own
    // versions.
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->RemoveCollider(this);
}

// A rigidbody being destroyed counts as absent, which makes WantedType answer Static.
Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = GetComponent<Rigidbody>();
    return rb && !rb->IsBeingDestroyed() ? rb : nullptr;
}

void Collider::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->AddCollider(this);
}

void Collider::OnDisable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->DisableCollider(this);
}

// With a box and a sphere under one non-kinematic rigidbody, the first enabled one is dynamic and
// the other kinematic. If the first is disabled, the other becomes the main collider and turns
// dynamic at its next Sync.
BodyType Collider::WantedType() const {
    Rigidbody* rb = attachedRigidbody();
    if (!rb) return BodyType::Static;
    if (rb->MainCollider() != this || rb->isKinematic) return BodyType::Kinematic;
    return BodyType::Dynamic;
}

BodyId Collider::CreateBody(PhysicsWorld& world) {
    Transform* t = transform();
    BodyDesc desc;
    desc.shape = Shape();
    desc.type = WantedType();
    desc.isTrigger = isTrigger;
    desc.layer = gameObject()->layer;
    desc.position = t->position();
    desc.rotation = t->rotation();
    desc.scale = t->lossyScale();
    desc.userData = this;
    desc.userId = GetInstanceID();
    if (Rigidbody* rb = attachedRigidbody()) {
        desc.mass = rb->mass;
        desc.useGravity = rb->useGravity;
        desc.drag = rb->drag;
        desc.angularDrag = rb->angularDrag;
    }
    // Records what the body is built with, so that Sync can tell later edits from these values.
    applied_ = desc.shape;
    appliedTrigger_ = desc.isTrigger;
    appliedLayer_ = desc.layer;
    appliedScale_ = desc.scale;
    appliedType_ = desc.type;
    appliedRigidbody_ = false; // pushed again by the first sync
    return world.CreateBody(desc);
}

void Collider::DestroyBody(PhysicsWorld& world) {
    world.DestroyBody(body_);
}

void Collider::SetBodyEnabled(PhysicsWorld& world, bool enabled) {
    if (enabled) {
        // Fields and transform may have changed while the body was out. Sync lets a kinematic body
        // travel to its new pose, so the SetPose after it places the body outright, before it is
        // enabled.
        Sync(world, true);
        world.SetPose(body_, transform()->position(), transform()->rotation(), true);
    }
    world.SetEnabled(body_, enabled);
}

void Collider::MarkSynced() {
    // Call this only after the transform has its final pose, as a later write would change the
    // stamp again.
    stamp_ = transform()->WorldStamp();
}

void Collider::Sync(PhysicsWorld& world, bool moved) {
    BodyType type = WantedType();
    // The type goes first because a change clears appliedRigidbody_. A mass edited from 1 to 5
    // while the body was kinematic is not sent then, but reaches it below once it turns dynamic.
    if (type != appliedType_) {
        world.SetBodyType(body_, type);
        appliedType_ = type;
        appliedRigidbody_ = false;
    }
    ShapeDesc shape = Shape();
    if (!SameShape(shape, applied_)) {
        world.SetShape(body_, shape);
        applied_ = std::move(shape);
    }
    if (isTrigger != appliedTrigger_) world.SetTrigger(body_, appliedTrigger_ = isTrigger);
    if (gameObject()->layer != appliedLayer_) world.SetLayer(body_, appliedLayer_ = gameObject()->layer);
    if (type == BodyType::Dynamic) {
        // Not null here: WantedType answers Dynamic only when there is an attached rigidbody.
        Rigidbody* rb = attachedRigidbody();
        if (!appliedRigidbody_ || rb->mass != appliedMass_) world.SetMass(body_, appliedMass_ = rb->mass);
        if (!appliedRigidbody_ || rb->useGravity != appliedGravity_)
            world.SetUseGravity(body_, appliedGravity_ = rb->useGravity);
        if (!appliedRigidbody_ || rb->drag != appliedDrag_ || rb->angularDrag != appliedAngularDrag_)
            world.SetDrag(body_, appliedDrag_ = rb->drag, appliedAngularDrag_ = rb->angularDrag);
        appliedRigidbody_ = true;
    }
    // Scale is also part of the transform, so it too waits for a move.
    if (!moved) return;
    Transform* t = transform();
    Vector3 scale = t->lossyScale();
    if (scale != appliedScale_) world.SetScale(body_, appliedScale_ = scale);
    // Code moving a simulated or static body places it; a kinematic one travels and pushes.
    world.SetPose(body_, t->position(), t->rotation(), type != BodyType::Kinematic);
}

// --- Rigidbody ---

void Rigidbody::Awake() {
    // A new rigidbody changes the wanted type of colliders already on the object.
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->RefreshBodies(*gameObject());
}

void Rigidbody::OnDestroy() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->RefreshBodies(*gameObject());
}

// Searched anew on each call, so the role passes on as colliders are enabled and disabled.
// Controllers are left out because their mover places them, not the simulation.
Collider* Rigidbody::MainCollider() const {
    for (Collider* c : GetComponents<Collider>())
        if (c->isActiveAndEnabled() && !ObjectCast<CharacterController>(c)) return c;
    return nullptr;
}

BodyId Rigidbody::Body() const {
    Collider* c = MainCollider();
    return c ? c->body() : kNoBody;
}

// Zero also stands for a missing world or body, so it does not prove that a body is at rest.
Vector3 Rigidbody::velocity() const {
    PhysicsWorld* world = CurrentWorld();
    BodyId body = Body();
    return world && body != kNoBody ? world->GetVelocity(body) : Vector3(0.0f);
}

void Rigidbody::SetVelocity(const Vector3& v) {
    PhysicsWorld* world = CurrentWorld();
    if (BodyId body = Body(); world && body != kNoBody) world->SetVelocity(body, v);
}

Vector3 Rigidbody::angularVelocity() const {
    PhysicsWorld* world = CurrentWorld();
    BodyId body = Body();
    return world && body != kNoBody ? world->GetAngularVelocity(body) : Vector3(0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3& v) {
    PhysicsWorld* world = CurrentWorld();
    if (BodyId body = Body(); world && body != kNoBody) world->SetAngularVelocity(body, v);
}

bool Rigidbody::IsSleeping() const {
    PhysicsWorld* world = CurrentWorld();
    BodyId body = Body();
    return world && body != kNoBody && world->IsSleeping(body);
}

// Without a world or a body the force is dropped, not kept for later.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    PhysicsWorld* world = CurrentWorld();
    if (BodyId body = Body(); world && body != kNoBody) world->AddForce(body, force, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    PhysicsWorld* world = CurrentWorld();
    if (BodyId body = Body(); world && body != kNoBody)
        world->AddForceAtPosition(body, force, position, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    PhysicsWorld* world = CurrentWorld();
    if (BodyId body = Body(); world && body != kNoBody) world->AddTorque(body, torque, mode);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    PhysicsWorld* world = CurrentWorld();
    if (BodyId body = Body(); world && body != kNoBody)
        world->AddExplosionForce(body, force, position, radius, upwardsModifier, mode);
}

// Only stores the target, even when there is no body yet; a second call before it is used replaces
// the first. Position and rotation are kept apart, so either can be set alone.
void Rigidbody::MovePosition(const Vector3& position) {
    movePosition_ = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    moveRotation_ = rotation;
}

// --- CharacterController ---

CharacterController::~CharacterController() {
    // The mover must leave while this is still a controller; the base destructor cannot reach it.
    if (body() == kNoBody) return;
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->RemoveCollider(this);
}

// The mover takes no rotation, scale or trigger flag: the capsule stays upright, and its radius
// and height ignore the object's scale.
BodyId CharacterController::CreateBody(PhysicsWorld& world) {
    CharacterMoverDesc desc;
    desc.radius = radius;
    desc.height = height;
    desc.center = center;
    desc.slopeLimit = slopeLimit;
    desc.stepOffset = stepOffset;
    desc.skinWidth = skinWidth;
    desc.minMoveDistance = minMoveDistance;
    desc.layer = gameObject()->layer;
    desc.position = transform()->position();
    desc.userData = this;
    desc.userId = GetInstanceID();
    mover_ = std::make_unique<CharacterMover>(world, desc);
    // Hits are only collected during the sweep and handed out by Move afterwards, so no handler
    // can destroy the mover while it is running.
    mover_->SetHitCallback([this](const ControllerHit& hit) { hits_.push_back(hit); });
    return mover_->WorldBody();
}

void CharacterController::DestroyBody(PhysicsWorld&) {
    mover_.reset();
}

void CharacterController::Sync(PhysicsWorld&, bool moved) {
    if (mover_->Radius() != radius || mover_->Height() != height || mover_->Center() != center)
        mover_->SetCapsule(radius, height, center);
    // These setters only store a number, so they need no comparison first.
    mover_->SetSlopeLimit(slopeLimit);
    mover_->SetStepOffset(stepOffset);
    mover_->SetSkinWidth(skinWidth);
    mover_->SetMinMoveDistance(minMoveDistance);
    if (mover_->Layer() != gameObject()->layer) mover_->SetLayer(gameObject()->layer);
    if (moved) mover_->SetPosition(transform()->position());
}

void CharacterController::SetBodyEnabled(PhysicsWorld& world, bool enabled) {
    // Brings the mover to the current transform before it returns; its SetPosition teleports, so
    // no separate placing is needed.
    if (enabled) Sync(world, true);
    mover_->SetEnabled(enabled);
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system || !Moving()) return CollisionFlags::None;
    // Pending transform changes must reach the mover first, or it would sweep from an old position
    // and the write below would undo them.
    system->SyncTransforms();
    hits_.clear();
    // The time step does not scale the motion; it serves the reported velocity. An unblocked move
    // of 0.1 over 0.02 seconds reports 5.
    CollisionFlags flags = mover_->Move(motion, Engine::Current().clock().deltaTime);
    transform()->SetPosition(mover_->Position());
    MarkSynced();

    // Hit handlers may move, disable or destroy anything, this controller included.
    std::vector<ControllerHit> hits;
    // A handler may call Move again, which clears and refills hits_, so this call works on its own
    // list.
    hits.swap(hits_);
    Ref<CharacterController> self(this);
    // Listed up front, since handlers may add or remove components during the loop. Behaviours
    // added by a handler miss these hits.
    std::vector<Ref<Behaviour>> receivers;
    for (Behaviour* b : GetComponents<Behaviour>())
        receivers.emplace_back(b);
    for (const ControllerHit& h : hits) {
        if (!self) break;
        Collider* other = system->ColliderOf(h.body);
        if (!other) continue;
        ControllerColliderHit hit{this,     other,           other->gameObject(), h.point,
                                  h.normal, h.moveDirection, h.moveLength};
        for (const Ref<Behaviour>& r : receivers) {
            // The hit holds raw pointers, so both sides are checked again before each receiver. If
            // the other collider is gone, only this hit is dropped; if the controller is gone, the
            // outer loop stops too.
            if (!self || !system->ColliderOf(h.body)) break;
            if (Behaviour* b = r.Get(); b && b->isActiveAndEnabled()) b->OnControllerColliderHit(hit);
        }
    }
    // A local copy, still valid if a handler destroyed this controller.
    return flags;
}

} // namespace engine
