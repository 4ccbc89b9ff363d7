/*
 * Builds body descriptions and counts contact events for physics tests. The helpers that change a
 * description take and return a copy, so they can be nested, as in OnLayer(Trigger(BoxBody(p, s)),
 * 3). Nothing exists in a world until a description is passed to CreateBody.
 */
#pragma once
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <vector>

namespace engine::test {

// The size is in full edge lengths, centred on the position.
inline BodyDesc BoxBody(const glm::vec3& position, const glm::vec3& size, BodyType type = BodyType::Static) {
    BodyDesc desc;
    desc.shape = ShapeDesc::Box(glm::vec3(0.0f), size);
    desc.type = type;
    desc.position = position;
    return desc;
}

inline BodyDesc SphereBody(const glm::vec3& position, float radius, BodyType type = BodyType::Static) {
    BodyDesc desc;
    desc.shape = ShapeDesc::Sphere(glm::vec3(0.0f), radius);
    desc.type = type;
    desc.position = position;
    return desc;
}

inline BodyDesc Trigger(BodyDesc desc) {
    desc.isTrigger = true;
    return desc;
}

inline BodyDesc OnLayer(BodyDesc desc, int layer) {
    desc.layer = layer;
    return desc;
}

// A floor whose top face is y = 0.
inline BodyId AddFloor(PhysicsWorld& world) {
    // Centred at -0.5 and 1 thick, so the top comes out at 0.
    return world.CreateBody(BoxBody({0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f}));
}

inline int CountEvents(const std::vector<ContactEvent>& events, ContactKind kind, BodyId a, BodyId b) {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const ContactEvent& e) {
        // Matches the two bodies in either order, so callers needn't know which one an event lists
        // first.
        return e.kind == kind && ((e.bodyA == a && e.bodyB == b) || (e.bodyA == b && e.bodyB == a));
    }));
}

} // namespace engine::test
