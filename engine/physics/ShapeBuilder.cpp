/*
 * Turns a ShapeDesc and a scale into a Bullet collision shape and tests points against the result.
 * The builder first stores the scaled half extents, radius and segment, then creates the primitive
 * from those same numbers, so the containment test agrees with it on size. A mesh instead fills
 * vertex and index buffers that Bullet reads by pointer, which is why the result owns them beside
 * the shape.
 */
#include "engine/physics/ShapeBuilder.h"

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

// Defined here because the header only forward-declares the Bullet classes, and unique_ptr needs
// their full definitions to delete them.
BulletShape::BulletShape() = default;
BulletShape::~BulletShape() = default;
BulletShape::BulletShape(BulletShape&&) noexcept = default;
BulletShape& BulletShape::operator=(BulletShape&&) noexcept = default;

namespace {

// Bullet misbehaves on zero-sized shapes; a hair of thickness keeps flat boxes usable.
constexpr float kMinExtent = 1e-4f;

void BuildMesh(const ShapeDesc& desc, const glm::vec3& scale, BulletShape& out) {
    const size_t triangles = desc.indices.size() / 3;
    // One bad index rejects the whole mesh, even in an incomplete last triangle. With seven good
    // indices, two triangles are built and the seventh is dropped.
    bool valid = triangles > 0;
    for (uint32_t index : desc.indices)
        valid = valid && index < desc.vertices.size();
    if (!valid) {
        Log::Error(
            "Physics: a mesh collider needs whole triangles with valid indices; it collides with nothing");
        out.shape = std::make_unique<btEmptyShape>();
        return;
    }
    // Both buffers must be filled before Bullet gets their addresses, as later growth could move
    // the data. Moving the BulletShape itself keeps the vectors' heap blocks in place.
    out.meshVertices.reserve(desc.vertices.size());
    for (const glm::vec3& v : desc.vertices)
        out.meshVertices.push_back(v * scale);
    out.meshIndices.assign(desc.indices.begin(), desc.indices.begin() + triangles * 3);
    out.meshArray = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(triangles), out.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(out.meshVertices.size()), &out.meshVertices[0].x,
        static_cast<int>(sizeof(glm::vec3)));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshArray.get(), true);
}

} // namespace

BulletShape BuildBulletShape(const ShapeDesc& desc, const glm::vec3& scale) {
    const glm::vec3 s = glm::abs(scale);
    BulletShape out;
    out.type = desc.type;
    switch (desc.type) {
    case ShapeType::Box: {
        out.offset = desc.center * scale;
        out.halfExtents = glm::max(glm::abs(desc.size) * s * 0.5f, glm::vec3(kMinExtent));
        out.shape = std::make_unique<btBoxShape>(ToBullet(out.halfExtents));
        break;
    }
    case ShapeType::Sphere: {
        out.offset = desc.center * scale;
        out.radius = std::max(std::abs(desc.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
        out.shape = std::make_unique<btSphereShape>(out.radius);
        break;
    }
    case ShapeType::Capsule: {
        out.offset = desc.center * scale;
        // Radius 0.5 and height 2 at scale (1, 2, 3) give radius 1.5 and height 4, so halfSegment
        // is 0.5 and Bullet gets a segment of 1. A height below the diameter leaves halfSegment 0,
        // a sphere.
        out.radius = std::max(std::abs(desc.radius) * std::max(s.x, s.z), kMinExtent);
        const float height = std::abs(desc.height) * s.y;
        out.halfSegment = std::max(height * 0.5f - out.radius, 0.0f);
        out.shape = std::make_unique<btCapsuleShape>(out.radius, out.halfSegment * 2.0f);
        break;
    }
    case ShapeType::Mesh:
        BuildMesh(desc, s, out);
        break;
    }
    return out;
}

bool ShapeContains(const BulletShape& shape, const glm::vec3& p) {
    switch (shape.type) {
    case ShapeType::Box:
        return std::abs(p.x) <= shape.halfExtents.x && std::abs(p.y) <= shape.halfExtents.y &&
               std::abs(p.z) <= shape.halfExtents.z;
    case ShapeType::Sphere:
        return glm::dot(p, p) <= shape.radius * shape.radius;
    case ShapeType::Capsule: {
        // The nearest point on the capsule's core segment; between the caps this makes the test a
        // plain distance from the Y axis.
        const glm::vec3 axisPoint(0.0f, std::clamp(p.y, -shape.halfSegment, shape.halfSegment), 0.0f);
        const glm::vec3 d = p - axisPoint;
        return glm::dot(d, d) <= shape.radius * shape.radius;
    }
    case ShapeType::Mesh:
        return false;
    }
    return false;
}

} // namespace engine
