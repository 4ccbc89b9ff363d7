#include "engine/physics/CharacterMover.h"

#include "engine/physics/BulletConvert.h"
#include "engine/physics/WorldImpl.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kMaxSlides = 4;
constexpr int kMaxDepenetrations = 4;
constexpr float kTinyMove = 1e-5f;
constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;

btTransform At(const glm::vec3& center) {
    return btTransform(btQuaternion::getIdentity(), ToBullet(center));
}

ShapeDesc CapsuleDesc(float radius, float height, const glm::vec3& center) {
    return ShapeDesc::Capsule(center, radius, height);
}

} // namespace

struct CharacterMover::Attempt {
    glm::vec3 center{0.0f};
    CollisionFlags flags = CollisionFlags::None;
    std::vector<ControllerHit> hits;
    float travelled = 0.0f;
    bool grounded = false;
    glm::vec3 groundPoint{0.0f};
    glm::vec3 groundNormal{0.0f};
};

CharacterMover::CharacterMover(PhysicsWorld& world, const CharacterMoverDesc& desc)
    : world_(world), position_(desc.position), radius_(desc.radius), height_(desc.height),
      center_(desc.center), slopeLimit_(desc.slopeLimit), stepOffset_(desc.stepOffset),
      skinWidth_(desc.skinWidth), minMoveDistance_(desc.minMoveDistance), layer_(desc.layer),
      enabled_(desc.enabled) {
    BodyDesc body;
    body.shape = CapsuleDesc(std::max(radius_, 1e-3f), height_, center_);
    body.type = BodyType::Kinematic;
    body.layer = layer_;
    body.position = position_;
    body.enabled = enabled_;
    body.userData = desc.userData;
    body.userId = desc.userId;
    body_ = world_.CreateBody(body);
    radius_ = std::max(radius_, 1e-3f);
    capsule_ = std::make_unique<btCapsuleShape>(radius_, (HalfHeight() - radius_) * 2.0f);
}

CharacterMover::~CharacterMover() {
    world_.DestroyBody(body_);
}

float CharacterMover::HalfHeight() const {
    return std::max(height_ * 0.5f, radius_);
}

void CharacterMover::SetCapsule(float radius, float height, const glm::vec3& center) {
    radius_ = std::max(radius, 1e-3f);
    height_ = height;
    center_ = center;
    capsule_ = std::make_unique<btCapsuleShape>(radius_, (HalfHeight() - radius_) * 2.0f);
    world_.SetShape(body_, CapsuleDesc(radius_, height_, center_));
}

void CharacterMover::SetPosition(const glm::vec3& position) {
    position_ = position;
    world_.SetPose(body_, position_, glm::quat(1, 0, 0, 0), true);
}

void CharacterMover::SetEnabled(bool enabled) {
    enabled_ = enabled;
    world_.SetEnabled(body_, enabled);
}

void CharacterMover::SetLayer(int layer) {
    world_.SetLayer(body_, layer);
    layer_ = world_.GetLayer(body_);
}

bool CharacterMover::Walkable(const glm::vec3& normal) const {
    return normal.y >= std::cos(slopeLimit_ * kDeg2Rad) - 1e-4f;
}

// A sweep that lands on an edge reports the rounded normal of the capsule's cap, which says nothing
// about the ground. Short rays down on both sides of the contact find the faces that meet there.
bool CharacterMover::WalkableUnder(const glm::vec3& point, const glm::vec3& normal) const {
    if (Walkable(normal)) return true;
    glm::vec3 side(normal.x, 0.0f, normal.z);
    if (glm::length(side) < 1e-6f) return false;
    side = glm::normalize(side) * 0.02f;
    const CastFilter filter{world_.CollisionMask(layer_), false, body_};
    for (const glm::vec3& offset : {side, -side}) {
        const auto hits = world_.impl_->CastRay(point + offset + glm::vec3(0.0f, 0.05f, 0.0f),
                                                glm::vec3(0.0f, -1.0f, 0.0f), 0.1f, filter, true);
        if (!hits.empty() && Walkable(hits.front().normal)) return true;
    }
    return false;
}

void CharacterMover::Depenetrate(glm::vec3& center) const {
    const CastFilter filter{world_.CollisionMask(layer_), false, body_};
    for (int i = 0; i < kMaxDepenetrations; ++i) {
        const auto push = world_.impl_->Penetration(*capsule_, At(center), filter);
        if (!push) return;
        const float length = glm::length(*push);
        if (length < 1e-6f) return;
        center += *push + *push / length * skinWidth_;
    }
}

void CharacterMover::Slide(Attempt& attempt, const glm::vec3& displacement, Pass pass, float footY,
                           const glm::vec3& moveDirection) const {
    const CastFilter filter{world_.CollisionMask(layer_), false, body_};
    // Contacts this far above the foot are walls even on a walkable normal: that is where steps end.
    const float climbable =
        std::max(stepOffset_, radius_ * (1.0f - std::cos(slopeLimit_ * kDeg2Rad))) + 1e-3f;
    // The fall probes past its end: ground resting a skin away must still be found, and a sweep that
    // ends exactly touching reports nothing.
    const float probe = pass == Pass::Down ? 2.0f * skinWidth_ : 0.0f;
    glm::vec3 remaining = displacement;
    for (int i = 0; i < kMaxSlides; ++i) {
        const float length = glm::length(remaining);
        // A fall of nothing still probes once, so a character walking level keeps its ground.
        const bool probeOnly = pass == Pass::Down && i == 0 && length < kTinyMove;
        if (length < kTinyMove && !probeOnly) return;
        const glm::vec3 direction = probeOnly ? glm::vec3(0.0f, -1.0f, 0.0f) : remaining / length;
        const float reach = length + probe;
        const auto hit = world_.impl_->Sweep(*capsule_, At(attempt.center),
                                             At(attempt.center + direction * reach), filter, true, false);
        if (!hit) {
            attempt.center += remaining;
            attempt.travelled += length;
            return;
        }
        // Stop skinWidth short of the surface, measured along its normal.
        const float approach = std::max(-glm::dot(direction, hit->normal), 0.1f);
        const float travel = std::clamp(hit->fraction * reach - skinWidth_ / approach, 0.0f, length);
        attempt.center += direction * travel;
        attempt.travelled += travel;
        remaining -= direction * travel;

        glm::vec3 slideNormal = hit->normal;
        CollisionFlags flag = CollisionFlags::Sides;
        switch (pass) {
        case Pass::Up:
            flag = CollisionFlags::Above;
            remaining = glm::vec3(0.0f);
            break;
        case Pass::Side:
            if (Walkable(hit->normal) && hit->point.y - footY <= climbable) {
                flag = CollisionFlags::Below;
            } else {
                // Walls and steep slopes block sideways only; the character never rides up them.
                slideNormal.y = 0.0f;
                slideNormal =
                    glm::length(slideNormal) > 1e-6f ? glm::normalize(slideNormal) : glm::vec3(0.0f);
            }
            remaining -= slideNormal * glm::dot(remaining, slideNormal);
            break;
        case Pass::Down:
            flag = CollisionFlags::Below;
            attempt.grounded = true;
            attempt.groundPoint = hit->point;
            attempt.groundNormal = hit->normal;
            // Resting on an edge counts as standing when the face under it is walkable.
            if (WalkableUnder(hit->point, hit->normal)) {
                remaining = glm::vec3(0.0f);
            } else {
                // Too steep to stand on: the rest of the fall slides down it.
                remaining -= slideNormal * glm::dot(remaining, slideNormal);
                if (remaining.y >= 0.0f) remaining = glm::vec3(0.0f);
            }
            break;
        }
        attempt.flags = attempt.flags | flag;
        ControllerHit report;
        report.body = hit->body->id;
        report.userData = hit->body->desc.userData;
        report.userId = hit->body->desc.userId;
        report.point = hit->point;
        report.normal = hit->normal;
        report.moveDirection = moveDirection;
        report.moveLength = attempt.travelled;
        attempt.hits.push_back(report);
    }
}

CharacterMover::Attempt CharacterMover::Run(const glm::vec3& center, const glm::vec3& motion,
                                            bool useStep) const {
    Attempt attempt;
    attempt.center = center;
    const float footY = center.y - HalfHeight();
    const glm::vec3 moveDirection = glm::normalize(motion);

    if (motion.y > 0.0f) Slide(attempt, glm::vec3(0.0f, motion.y, 0.0f), Pass::Up, footY, moveDirection);
    float lift = 0.0f;
    if (useStep) {
        const CastFilter filter{world_.CollisionMask(layer_), false, body_};
        const glm::vec3 up(0.0f, stepOffset_, 0.0f);
        const auto ceiling =
            world_.impl_->Sweep(*capsule_, At(attempt.center), At(attempt.center + up), filter, true, false);
        lift = ceiling ? std::max(ceiling->fraction * stepOffset_ - skinWidth_, 0.0f) : stepOffset_;
        attempt.center.y += lift;
    }
    Slide(attempt, glm::vec3(motion.x, 0.0f, motion.z), Pass::Side, footY, moveDirection);
    const float down = std::max(-motion.y, 0.0f) + lift;
    if (motion.y <= 0.0f) Slide(attempt, glm::vec3(0.0f, -down, 0.0f), Pass::Down, footY, moveDirection);
    return attempt;
}

CollisionFlags CharacterMover::Move(const glm::vec3& motion, float dt) {
    if (!enabled_) return CollisionFlags::None;
    // A move too small to matter leaves the character and its contact state as they were.
    if (glm::length(motion) < minMoveDistance_ || glm::length(motion) < kTinyMove) {
        velocity_ = glm::vec3(0.0f);
        return flags_;
    }
    world_.impl_->SyncPoses();
    const glm::vec3 start = position_;
    glm::vec3 center = position_ + center_;
    Depenetrate(center);

    const bool horizontal = glm::length(glm::vec2(motion.x, motion.z)) > kTinyMove;
    const bool useStep = stepOffset_ > 0.0f && IsGrounded() && motion.y <= 0.0f && horizontal;
    Attempt attempt = Run(center, motion, useStep);
    // A step up must end on walkable ground no higher than a step, or it was a steep slope climbed
    // in hops or a ledge the character perched on.
    const float footY = center.y - HalfHeight();
    if (useStep && attempt.grounded &&
        (attempt.groundPoint.y - footY > stepOffset_ + 0.01f ||
         !WalkableUnder(attempt.groundPoint, attempt.groundNormal)))
        attempt = Run(center, motion, false);

    position_ = attempt.center - center_;
    flags_ = attempt.flags;
    velocity_ = dt > 0.0f ? (position_ - start) / dt : glm::vec3(0.0f);
    world_.SetPose(body_, position_, glm::quat(1, 0, 0, 0));
    if (onHit_) {
        for (const ControllerHit& hit : attempt.hits)
            onHit_(hit);
    }
    return flags_;
}

} // namespace engine
