#pragma once
#include "engine/physics/PhysicsTypes.h"

#include <memory>

class btCollisionShape;
class btTriangleIndexVertexArray;

namespace engine {

// A Bullet shape made from a ShapeDesc with the body's scale baked in, plus the scaled sizes the
// containment test needs. Bullet's shape sits centred on `offset` in the body's frame.
struct BulletShape {
    BulletShape();
    ~BulletShape();
    BulletShape(BulletShape&&) noexcept;
    BulletShape& operator=(BulletShape&&) noexcept;

    ShapeType type = ShapeType::Box;
    glm::vec3 offset{0.0f};
    glm::vec3 halfExtents{0.0f}; // box
    float radius = 0.0f;         // sphere and capsule
    float halfSegment = 0.0f;    // capsule: half the distance between the cap centres
    std::vector<glm::vec3> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btCollisionShape> shape;
};

BulletShape BuildBulletShape(const ShapeDesc& desc, const glm::vec3& scale);

// Whether a point given in the shape's centred frame lies inside it. Meshes contain nothing.
bool ShapeContains(const BulletShape& shape, const glm::vec3& localPoint);

} // namespace engine
