/*
 * Records each new ring in a fixed ring buffer and then copies the whole buffer into the materials
 * that have a "_Rings" property. The object form serves its own renderer, the group form the
 * renderers below it, and each component has a buffer of its own. The collision component feeds
 * both: a coroutine pings the maze sonar, and contacts go to the group above. The configuring
 * component adds that reaction to colliders and swaps in the sonar material.
 */
#include "game/effects/SonarRings.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/time/Clock.h"

TARNEL_REGISTER(SonarRingObject, engine::Behaviour) {}
TARNEL_REGISTER(SonarRingGroup, engine::Behaviour) {}

TARNEL_REGISTER(Halvory_ExampleCollision, engine::Behaviour) {
    t.Field("_mazeSonar", &Halvory_ExampleCollision::_mazeSonar);
}

TARNEL_REGISTER(Halvory_ExampleConfigureChildren, engine::Behaviour) {
    t.Field("SonarMaterial", &Halvory_ExampleConfigureChildren::SonarMaterial);
}

namespace {

void ApplyToRenderer(const SonarRingBuffer& buffer, engine::Renderer& renderer) {
    auto materials = renderer.materials();
    bool changed = false;
    for (const auto& m : materials)
        if (m && m->HasProperty("_Rings")) {
            buffer.ApplyTo(*m);
            changed = true;
        }
    // The list is set again only if a material took the rings, so renderers without a sonar
    // material are left as they were.
    if (changed) renderer.SetMaterials(std::move(materials));
}

} // namespace

void SonarRingBuffer::Add(const glm::vec4& position, float intensity) {
    // The shader's clock is the game time the renderer hands it.
    _rings[static_cast<size_t>(_next)] =
        glm::vec4(position.x, position.y, position.z, static_cast<float>(engine::Time::GameTime()));
    _intensities[static_cast<size_t>(_next)] = intensity;
    // Wraps from 15 to 0, so the 17th ring overwrites the first. The position and the intensity of
    // a ring share one index and must be written before it moves on.
    _next = (_next + 1) % kRings;
}

void SonarRingBuffer::ApplyTo(engine::Material& material) const {
    // All 16 slots are sent each time, so a material that joins later also gets the earlier rings.
    // Slots not yet used are sent as zeros.
    material.SetVectorArray("_Rings", std::vector<glm::vec4>(_rings.begin(), _rings.end()));
    material.SetFloatArray("_RingIntensity", std::vector<float>(_intensities.begin(), _intensities.end()));
}

void SonarRingObject::StartSonarRing(const glm::vec4& position, float intensity) {
    // The ring is stored even when there is no renderer to show it, and goes out with the next
    // ring once there is one.
    _buffer.Add(position, intensity);
    if (auto* renderer = GetComponent<engine::Renderer>()) ApplyToRenderer(_buffer, *renderer);
}

void SonarRingGroup::StartSonarRing(const glm::vec4& position, float intensity) {
    _buffer.Add(position, intensity);
    for (engine::Renderer* renderer : GetComponentsInChildren<engine::Renderer>(true))
        ApplyToRenderer(_buffer, *renderer);
}

void Halvory_ExampleCollision::Start() {
    if (_mazeSonar) StartCoroutine(IE_Ping());
}

engine::Routine Halvory_ExampleCollision::IE_Ping() {
    for (;;) {
        // Tested on every turn because the sonar may disappear during the wait; the loop then ends
        // for good.
        if (!_mazeSonar) co_return;
        // The w of 0 is only a filler: the buffer puts the start time there.
        _mazeSonar->StartSonarRing(glm::vec4(transform()->position(), 0), 5);
        co_await engine::WaitForSeconds(1.5f);
    }
}

void Halvory_ExampleCollision::StartSonarRing(const glm::vec4& position, float intensity) {
    if (_mazeSonar) _mazeSonar->StartSonarRing(position, intensity);
}

void Halvory_ExampleCollision::OnCollisionEnter(const engine::Collision& collision) {
    // The sign of the impulse is dropped and its size divided by 10, so an impulse of -25 gives an
    // intensity of 2.5.
    if (auto* group = GetComponentInParent<SonarRingGroup>())
        group->StartSonarRing(glm::vec4(collision.point, 0), std::abs(collision.impulse) / 10);
}

void Halvory_ExampleConfigureChildren::Start() {
    for (engine::Collider* collider : GetComponentsInChildren<engine::Collider>(true))
        collider->gameObject()->AddComponent<Halvory_ExampleCollision>();
    if (!SonarMaterial) return;
    for (engine::Renderer* renderer : GetComponentsInChildren<engine::Renderer>(true)) {
        engine::Material* old = renderer->sharedMaterial();
        std::shared_ptr<engine::Texture> texture = old ? old->GetMainTexture() : nullptr;
        // Each renderer gets its own copy because the texture is set on it; with one shared
        // material, the last renderer's texture would show on all of them. The old texture is read
        // first, before the old material is replaced.
        auto material = std::make_shared<engine::Material>(*SonarMaterial);
        material->SetMainTexture(std::move(texture));
        renderer->SetMaterial(std::move(material));
    }
}
