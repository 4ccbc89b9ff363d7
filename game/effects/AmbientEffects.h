#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"

// Small scene pieces that make the chapters feel alive; designers place them and nothing calls them
// but the environment zones.

// Turns its object to face away from the main camera, with axes that keep their first orientation.
class Billboarding : public engine::Behaviour {
    TARNEL_OBJECT(Billboarding)
public:
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;
    bool useLocalRotation = false;
    engine::Vector3 eulerRotation{0.0f};

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Transform> _camera;
    engine::Ref<engine::Transform> _transform;
    engine::Vector3 originalLocalRotation{0.0f};
};

// Hands the particle system's forces to the rigid body on the same object through one particle
// that never dies: each physics step the body takes the particle's velocity and the particle is put
// back on the body at rest.
class RigidbodyParticleWind : public engine::Behaviour {
    TARNEL_OBJECT(RigidbodyParticleWind)
public:
    void Start() override;
    void FixedUpdate() override;

private:
    engine::Ref<engine::ParticleSystem> _particleSystem;
    engine::Ref<engine::Rigidbody> _rigidbody;
    std::vector<engine::Particle> _particles;
};

// Enlarges the culling bounds of its object's meshes once at start, so that shaders that move
// vertices are not culled while on screen.
class ExtrudeBoundaries : public engine::Behaviour {
    TARNEL_OBJECT(ExtrudeBoundaries)
public:
    float BoundsExtent = 2.8f;

    void Start() override;
    void RecalculateBounds(const std::vector<engine::MeshRenderer*>& renderers);
};

// Particles started by an environment zone.
class EnvironmentParticles : public engine::Behaviour {
    TARNEL_OBJECT(EnvironmentParticles)
public:
    engine::Ref<engine::ParticleSystem> _particleSystem;

    void Play();
};

// The designers' particle scale; it changes nothing in play.
class ParticleSystemScaler : public engine::Behaviour {
    TARNEL_OBJECT(ParticleSystemScaler)
public:
    float particlesScale = 1;
    float oldScale = 0;

    void Start() override { oldScale = particlesScale; }
};
