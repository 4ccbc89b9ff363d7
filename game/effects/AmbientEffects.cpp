/*
 * Holds separate scene behaviours that share no state: one orients its object each frame, one
 * passes particle velocity to a body each physics step, one widens mesh bounds at start and one
 * starts particles on request. References are tested before the repeated work, so a missing
 * camera, particle system or body leaves that work undone.
 */
#include "game/effects/AmbientEffects.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/rendering/Camera.h"

TARNEL_REGISTER(Billboarding, engine::Behaviour) {
    t.Field("freezeRotationX", &Billboarding::freezeRotationX)
        .Field("freezeRotationY", &Billboarding::freezeRotationY)
        .Field("freezeRotationZ", &Billboarding::freezeRotationZ)
        .Field("useLocalRotation", &Billboarding::useLocalRotation)
        .Field("eulerRotation", &Billboarding::eulerRotation);
}

TARNEL_REGISTER(RigidbodyParticleWind, engine::Behaviour) {}

TARNEL_REGISTER(ExtrudeBoundaries, engine::Behaviour) {
    t.Field("BoundsExtent", &ExtrudeBoundaries::BoundsExtent);
}

TARNEL_REGISTER(EnvironmentParticles, engine::Behaviour) {
    t.Field("_particleSystem", &EnvironmentParticles::_particleSystem);
    t.Method("Play", &EnvironmentParticles::Play);
}

TARNEL_REGISTER(ParticleSystemScaler, engine::Behaviour) {
    t.Field("particlesScale", &ParticleSystemScaler::particlesScale);
}

void Billboarding::Awake() {
    _transform = transform();
    originalLocalRotation = _transform->localEulerAngles();
}

// The camera is looked up once, so one that becomes main later is not followed; with none at this
// point Update does nothing.
void Billboarding::Start() {
    if (engine::Camera* camera = engine::Camera::main()) _camera = camera->transform();
}

void Billboarding::Update() {
    if (!_camera || !_transform) return;
    const engine::Vector3 away = _transform->position() - _camera->position();
    engine::Vector3 euler = engine::EulerAngles(engine::LookRotation(away));
    // A frozen axis takes the angle saved in Awake, and eulerRotation is added afterwards, to
    // frozen axes too: a saved x of 10 with an offset of 5 gives 15 every frame.
    if (freezeRotationX) euler.x = originalLocalRotation.x;
    if (freezeRotationY) euler.y = originalLocalRotation.y;
    if (freezeRotationZ) euler.z = originalLocalRotation.z;
    euler += eulerRotation;
    if (useLocalRotation)
        _transform->SetLocalEulerAngles(euler);
    else
        _transform->SetEulerAngles(euler);
}

void RigidbodyParticleWind::Start() {
    _particleSystem = GetComponent<engine::ParticleSystem>();
    _rigidbody = GetComponent<engine::Rigidbody>();
    if (!_particleSystem) return;
    engine::ParticleSystem& ps = *_particleSystem;
    // With no start speed, the particle's velocity comes from the system's forces alone. The cap
    // of one particle keeps the emission rate from adding a second, since FixedUpdate reads just
    // the first.
    ps.startLifetime = engine::kInfinity;
    ps.startSpeed = 0;
    ps.simulationSpace = engine::ParticleSimulationSpace::World;
    ps.maxParticles = 1;
    ps.emissionRate = 1;
    ps.Emit(1);
    if (ps.GetParticles(_particles) > 0) {
        _particles.front().position = engine::Vector3(0.0f);
        ps.SetParticles(_particles, 1);
    }
}

void RigidbodyParticleWind::FixedUpdate() {
    if (!_particleSystem || !_rigidbody || _particleSystem->GetParticles(_particles) == 0) return;
    engine::Particle& particle = _particles.front();
    // The velocity was zeroed in the last step, so it holds only what was gained since: a gain of
    // 0.2 takes a body from 1.0 to 1.2. Without the reset below the same push would be added
    // again.
    _rigidbody->SetVelocity(_rigidbody->velocity() + particle.velocity);
    particle.position = _rigidbody->transform()->position();
    particle.velocity = engine::Vector3(0.0f);
    _particleSystem->SetParticles(_particles, 1);
}

void ExtrudeBoundaries::Start() {
    RecalculateBounds(gameObject()->GetComponents<engine::MeshRenderer>());
}

void ExtrudeBoundaries::RecalculateBounds(const std::vector<engine::MeshRenderer*>& renderers) {
    for (engine::MeshRenderer* renderer : renderers) {
        if (!renderer) continue;
        auto* filter = renderer->GetComponent<engine::MeshFilter>();
        engine::Mesh* mesh = filter ? filter->mesh() : nullptr;
        if (!mesh) continue;
        // Growth starts from the present bounds, so a second call on the same mesh enlarges them
        // again.
        engine::Bounds bounds = mesh->GetBounds();
        // A mesh lying below its origin gives a negative margin, which would shrink the bounds and
        // cull the mesh while it is on screen: it grows by the same amount instead.
        const float e = std::abs((bounds.center.y + bounds.extents.y) * BoundsExtent);
        // With center.y 1, extents.y 1 and BoundsExtent 2.8 the margin is 5.6, added to the
        // half-size on all three axes.
        bounds.extents += engine::Vector3(e);
        mesh->SetBounds(bounds);
    }
}

void EnvironmentParticles::Play() {
    if (_particleSystem && !_particleSystem->isPlaying()) _particleSystem->Play();
}
