#pragma once
#include "engine/physics/PhysicsTypes.h"

#include <functional>
#include <memory>
#include <vector>

class btCapsuleShape;

namespace engine {

class PhysicsWorld;

enum class CollisionFlags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags flag) {
    return (flags & flag) != CollisionFlags::None;
}

// A collider the character ran into during a move.
struct ControllerHit {
    BodyId body = kNoBody;
    void* userData = nullptr;
    uint64_t userId = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 moveDirection{0.0f}; // of the whole move
    float moveLength = 0.0f;       // how far the character had travelled in the move when it hit
};

struct CharacterMoverDesc {
    float radius = 0.5f;
    float height = 2.0f;      // including both caps
    glm::vec3 center{0.0f};   // of the capsule, from the position; the capsule never tilts
    float slopeLimit = 45.0f; // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;
    float minMoveDistance = 0.001f;
    int layer = 0;
    glm::vec3 position{0.0f};
    bool enabled = true;
    void* userData = nullptr;
    uint64_t userId = 0;
};

// A capsule character that moves by sweeping through the world and sliding along what it meets,
// instead of being simulated. It climbs steps up to stepOffset and slopes up to slopeLimit, and stands
// in the world as a kinematic body, so triggers see it and dynamic bodies bump into it.
class CharacterMover {
public:
    CharacterMover(PhysicsWorld& world, const CharacterMoverDesc& desc);
    ~CharacterMover();
    CharacterMover(const CharacterMover&) = delete;
    CharacterMover& operator=(const CharacterMover&) = delete;

    // Moves by `motion` (a displacement, not a velocity) over dt seconds, calling the hit callback
    // for every collider met on the way. Returns where it was touched.
    CollisionFlags Move(const glm::vec3& motion, float dt);

    CollisionFlags Flags() const { return flags_; }
    // Touching something below during the last move.
    bool IsGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }
    // The displacement actually made by the last move, per second.
    glm::vec3 Velocity() const { return velocity_; }

    // Teleports, without sweeping; the body in the world follows before the next step or query.
    void SetPosition(const glm::vec3& position);
    glm::vec3 Position() const { return position_; }

    // The world body that stands for the capsule; hits and trigger events name it.
    BodyId WorldBody() const { return body_; }

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }
    void SetLayer(int layer);
    int Layer() const { return layer_; }

    void SetCapsule(float radius, float height, const glm::vec3& center);
    float Radius() const { return radius_; }
    float Height() const { return height_; }
    glm::vec3 Center() const { return center_; }

    void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; }
    float SlopeLimit() const { return slopeLimit_; }
    void SetStepOffset(float stepOffset) { stepOffset_ = stepOffset; }
    float StepOffset() const { return stepOffset_; }
    void SetSkinWidth(float skinWidth) { skinWidth_ = skinWidth; }
    float SkinWidth() const { return skinWidth_; }
    void SetMinMoveDistance(float distance) { minMoveDistance_ = distance; }
    float MinMoveDistance() const { return minMoveDistance_; }

    void SetHitCallback(std::function<void(const ControllerHit&)> callback) { onHit_ = std::move(callback); }

private:
    enum class Pass { Up, Side, Down };
    struct Attempt;

    Attempt Run(const glm::vec3& center, const glm::vec3& motion, bool useStep) const;
    void Slide(Attempt& attempt, const glm::vec3& displacement, Pass pass, float footY,
               const glm::vec3& moveDirection) const;
    void Depenetrate(glm::vec3& center) const;
    bool Walkable(const glm::vec3& normal) const;
    bool WalkableUnder(const glm::vec3& point, const glm::vec3& normal) const;
    float HalfHeight() const;

    PhysicsWorld& world_;
    BodyId body_ = kNoBody;
    std::unique_ptr<btCapsuleShape> capsule_;
    glm::vec3 position_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    glm::vec3 center_{0.0f};
    float slopeLimit_ = 45.0f;
    float stepOffset_ = 0.3f;
    float skinWidth_ = 0.02f;
    float minMoveDistance_ = 0.001f;
    int layer_ = 0;
    bool enabled_ = true;
    CollisionFlags flags_ = CollisionFlags::None;
    glm::vec3 velocity_{0.0f};
    std::function<void(const ControllerHit&)> onHit_;
};

} // namespace engine
