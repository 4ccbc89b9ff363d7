/*
 * Start spawns a flight effect as a child and a separate muzzle flash; FixedUpdate then casts a
 * sphere over the distance of each physics step and passes a hit to Impact. Impact moves the shot
 * to the contact point, acts on the struck object by its tag, detaches the trails so that they
 * outlive the shot, and destroys the shot. `_hit` stops further casts after that. `_index` picks
 * the variant in the effect lists, so it must be set before Start to reach the flight and muzzle
 * effects.
 */
#include "game/world/PrismorProjectileScript.h"

#include <string>

#include "engine/physics/PhysicsSystem.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/scene/Instantiate.h"
#include "engine/time/Clock.h"
#include "game/puzzles/PuzzleButtonsLaser.h"
#include "game/world/LaserTarget.h"

TARNEL_REGISTER(PrismorProjectileScript, Behaviour) {
    t.Field("impactParticles", &PrismorProjectileScript::impactParticles)
        .Field("projectileParticles", &PrismorProjectileScript::projectileParticles)
        .Field("muzzleParticles", &PrismorProjectileScript::muzzleParticles)
        .Field("trailParticles", &PrismorProjectileScript::trailParticles)
        .Field("colliderRadius", &PrismorProjectileScript::colliderRadius)
        .Field("collideOffset", &PrismorProjectileScript::collideOffset)
        .Field("_layerMask", &PrismorProjectileScript::_layerMask)
        .Field("_index", &PrismorProjectileScript::_index);
}

namespace {

// An index outside the list, which on an empty list means every index, gives null, and the callers
// then go without that effect.
const engine::Prefab* Variant(const std::vector<std::shared_ptr<engine::Prefab>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// The name a template's root object is created with.
std::string TemplateName(const engine::Prefab& prefab) {
    const auto& objects = prefab.document.find("objects");
    if (objects == prefab.document.end() || !objects->is_array() || objects->empty()) return {};
    return (*objects)[0].value("name", std::string());
}

} // namespace

void PrismorProjectileScript::Start() {
    engine::Transform* me = transform();
    if (const engine::Prefab* flight = Variant(projectileParticles, _index))
        _flight = engine::Instantiate(*flight, me->position(), me->rotation(), me);
    if (!muzzleParticles.empty())
        if (const engine::Prefab* muzzle = Variant(muzzleParticles, _index))
            if (engine::GameObject* flash = engine::Instantiate(*muzzle, me->position(), me->rotation()))
                engine::Object::Destroy(flash, MuzzleEffectLife);
}

void PrismorProjectileScript::FixedUpdate() {
    if (_hit) return;
    auto* body = GetComponent<engine::Rigidbody>();
    if (!body) return;
    const float dt = engine::Time::FixedDeltaTime();
    // The radius of an attached sphere collider takes precedence over `colliderRadius`.
    float radius = colliderRadius;
    if (auto* sphere = GetComponent<engine::SphereCollider>()) radius = sphere->radius;
    engine::Vector3 velocity = body->velocity();
    // Gravity's share for this step is added so that the cast points where the body is about to
    // go, not where it was heading.
    if (body->useGravity)
        if (engine::PhysicsSystem* physics = engine::PhysicsSystem::Current())
            velocity += physics->world().Gravity() * dt;
    const float speed = glm::length(body->velocity());
    // A zero vector can't be normalized, so a shot without speed casts nothing.
    if (speed <= 0 || glm::length(velocity) <= 0) return;
    const engine::Vector3 direction = glm::normalize(velocity);
    // The cast reaches as far as the current speed carries in one step: at 30 units a second and a
    // step of 0.02 s, 0.6 units. `_layerMask` names the layers to fly through, so it is inverted
    // into the layers to hit.
    auto hit =
        engine::Physics::SphereCast(transform()->position(), radius, direction, speed * dt, ~_layerMask);
    if (hit && hit->gameObject) Impact(hit->gameObject, hit->point, hit->normal);
}

void PrismorProjectileScript::Impact(engine::GameObject* hitObject, const engine::Vector3& point,
                                     const engine::Vector3& normal) {
    _hit = true;
    // The contact is lifted off the surface along its normal, by 0.15 units by default, and the
    // impact effect is spawned there with its up axis turned onto the normal.
    const engine::Vector3 at = point + normal * collideOffset;
    transform()->SetPosition(at);
    engine::GameObject* impact = nullptr;
    if (const engine::Prefab* effect = Variant(impactParticles, _index))
        impact = engine::Instantiate(*effect, at, engine::FromToRotation(engine::kVectorUp, normal));

    if (hitObject->CompareTag("LaserTarget")) {
        if (auto* target = hitObject->GetComponent<LaserTarget>()) target->DestroyTarget();
    } else if (hitObject->CompareTag(PuzzleButtonsLaser::StoneTag)) {
        PuzzleButtonsLaser::ShootStone(hitObject);
    }

    if (engine::GameObject* flight = _flight.Get()) {
        for (const auto& trail : trailParticles) {
            if (!trail) continue;
            const std::string name = TemplateName(*trail);
            // The trail is found by path, as the flight object's name followed by the template's
            // root name, so renaming either object at run time would leave the trail attached.
            if (engine::Transform* part = transform()->Find(flight->name + "/" + name)) {
                part->SetParent(nullptr, true);
                engine::Object::Destroy(part->gameObject(), FlightEffectLife);
            }
        }
        engine::Object::Destroy(flight, FlightEffectLife);
    }
    if (impact) engine::Object::Destroy(impact, ImpactEffectLife);
    bool first = true;
    // The first particle system found is passed over; of the rest, those with "Trail" in their
    // name are detached. This has to come before the shot is destroyed, because its children go
    // with it.
    for (engine::ParticleSystem* particles : GetComponentsInChildren<engine::ParticleSystem>(true)) {
        if (first) {
            first = false;
            continue;
        }
        engine::GameObject* go = particles->gameObject();
        if (go->name.find("Trail") == std::string::npos) continue;
        go->transform()->SetParent(nullptr, true);
        engine::Object::Destroy(go, TrailLife);
    }
    engine::Object::Destroy(gameObject());
}
