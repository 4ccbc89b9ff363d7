#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine {

// Bodies are named by a number that is never reused within a world; 0 names no body.
using BodyId = uint64_t;
inline constexpr BodyId kNoBody = 0;
using JointId = uint64_t;
inline constexpr JointId kNoJoint = 0;

// A ball joint whose swing about an axis and twist around it are limited (a character's limb). The
// anchor and axis are in the first body's frame, taken where the bodies stand when the joint is made.
struct ConeTwistJointDesc {
    glm::vec3 anchor{0.0f};
    glm::vec3 axis{1.0f, 0.0f, 0.0f};
    float swingLimit1 = 180.0f; // degrees
    float swingLimit2 = 180.0f;
    float twistLimit = 180.0f;
};

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// Content puts on this layer what casts should pass through unless they ask for it, such as the reach
// zone around something the player aims at.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
constexpr uint32_t LayerBit(int layer) {
    return 1u << layer;
}

enum class ShapeType { Box, Sphere, Capsule, Mesh };

// A collider's shape in the body's own frame, before the body's scale. Capsules stand along Y;
// their height includes both caps. Meshes are static geometry and ignore the center.
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    float radius = 0.5f;
    float height = 2.0f;
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices; // three per triangle

    static ShapeDesc Box(const glm::vec3& center, const glm::vec3& size);
    static ShapeDesc Sphere(const glm::vec3& center, float radius);
    static ShapeDesc Capsule(const glm::vec3& center, float radius, float height);
    static ShapeDesc Mesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices);
};

enum class BodyType { Static, Kinematic, Dynamic };

enum class ForceMode {
    Force,         // newtons, integrated over the next step
    Acceleration,  // like Force but regardless of mass
    Impulse,       // newton-seconds, applied at once
    VelocityChange // like Impulse but regardless of mass
};

struct FreezeFlags {
    bool positionX = false, positionY = false, positionZ = false;
    bool rotationX = false, rotationY = false, rotationZ = false;
};

struct BodyDesc {
    ShapeDesc shape;
    BodyType type = BodyType::Static;
    float mass = 1.0f; // dynamic bodies only
    bool isTrigger = false;
    bool enabled = true;
    int layer = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    bool useGravity = true;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    float friction = 0.6f;
    float restitution = 0.0f;
    FreezeFlags freeze;
    void* userData = nullptr;
    uint64_t userId = 0;
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    BodyId body = kNoBody;
    void* userData = nullptr;
    uint64_t userId = 0;
};

enum class ContactKind {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit
};

// For trigger events bodyA is the trigger. For collisions bodyA has the lower id, the normal points
// from bodyB toward bodyA, relativeVelocity is A's velocity minus B's at the contact and impulse is
// the total the solver applied in the step. Exits carry no contact data.
struct ContactEvent {
    ContactKind kind = ContactKind::TriggerEnter;
    BodyId bodyA = kNoBody;
    BodyId bodyB = kNoBody;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 relativeVelocity{0.0f};
    float impulse = 0.0f;
};

const char* ToString(ContactKind kind);

} // namespace engine
