#pragma once
#include <functional>

#include "engine/physics/PhysicsComponents.h"
#include "engine/rendering/Camera.h"

// What a ray from the player's view (the crosshair, a click, a tap) meets first. Trigger zones are
// invisible and hide nothing, so the ray passes through them, unless the collider looked for is one.
namespace SightRay {

// Whether the first collider the ray meets is one that isTarget accepts.
bool MeetsFirst(const engine::Ray& ray, const std::function<bool(const engine::Collider*)>& isTarget);

} // namespace SightRay
