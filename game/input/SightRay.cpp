/*
 * Casts a ray through the scene and picks the nearest collider that counts, comparing distances
 * itself instead of relying on the order of the hits.
 */
#include "game/input/SightRay.h"

#include "engine/physics/PhysicsSystem.h"

namespace SightRay {

bool MeetsFirst(const engine::Ray& ray, const std::function<bool(const engine::Collider*)>& isTarget) {
    const engine::PhysicsHit* first = nullptr;
    const std::vector<engine::PhysicsHit> hits = engine::Physics::RaycastAll(ray.origin, ray.direction);
    for (const engine::PhysicsHit& hit : hits) {
        if (!hit.collider) continue;
        if (hit.collider->isTrigger && !isTarget(hit.collider)) continue;
        if (!first || hit.distance < first->distance) first = &hit;
    }
    // With no hit left, first is still null and the answer is false.
    return first && isTarget(first->collider);
}

} // namespace SightRay
