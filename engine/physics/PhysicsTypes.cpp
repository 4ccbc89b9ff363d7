/*
 * Builds shape descriptions and names contact kinds for text output. Each factory sets the type
 * and the fields that shape uses, leaving the others at the defaults in ShapeDesc.
 */
#include "engine/physics/PhysicsTypes.h"

namespace engine {

ShapeDesc ShapeDesc::Box(const glm::vec3& center, const glm::vec3& size) {
    ShapeDesc d;
    d.type = ShapeType::Box;
    d.center = center;
    d.size = size;
    return d;
}

ShapeDesc ShapeDesc::Sphere(const glm::vec3& center, float radius) {
    ShapeDesc d;
    d.type = ShapeType::Sphere;
    d.center = center;
    d.radius = radius;
    return d;
}

ShapeDesc ShapeDesc::Capsule(const glm::vec3& center, float radius, float height) {
    ShapeDesc d;
    d.type = ShapeType::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    return d;
}

ShapeDesc ShapeDesc::Mesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices) {
    ShapeDesc d;
    d.type = ShapeType::Mesh;
    // Both lists are taken by value and moved, so a caller passing temporaries avoids copying the
    // geometry.
    d.vertices = std::move(vertices);
    d.indices = std::move(indices);
    return d;
}

const char* ToString(ContactKind kind) {
    switch (kind) {
    case ContactKind::TriggerEnter:
        return "TriggerEnter";
    case ContactKind::TriggerStay:
        return "TriggerStay";
    case ContactKind::TriggerExit:
        return "TriggerExit";
    case ContactKind::CollisionEnter:
        return "CollisionEnter";
    case ContactKind::CollisionStay:
        return "CollisionStay";
    case ContactKind::CollisionExit:
        return "CollisionExit";
    }
    // Reached only by a value outside the enum; the switch has no default, which lets compilers
    // warn about an unhandled kind.
    return "?";
}

} // namespace engine
