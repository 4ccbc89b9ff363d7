#pragma once
#include <array>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/rendering/Renderer.h"
#include "engine/time/Routine.h"

// The rings that the sonar-ring shader draws: up to 16 at once, each a world centre, a start time on
// the shader's clock and an intensity; a new ring takes the oldest slot.
class SonarRingBuffer {
public:
    static constexpr int kRings = 16;

    void Add(const glm::vec4& position, float intensity);
    // Puts the rings into the material's "_Rings" and "_RingIntensity".
    void ApplyTo(engine::Material& material) const;

private:
    std::array<glm::vec4, kRings> _rings{};
    std::array<float, kRings> _intensities{};
    int _next = 0;
};

// The sonar object: starts rings on the materials of its own renderer.
class SonarRingObject : public engine::Behaviour {
    TARNEL_OBJECT(SonarRingObject)
public:
    // A ring from a world position (w unused) with an intensity.
    void StartSonarRing(const glm::vec4& position, float intensity);

private:
    SonarRingBuffer _buffer;
};

// The sonar group: starts rings on every sonar-ring material of the renderers below it.
class SonarRingGroup : public engine::Behaviour {
    TARNEL_OBJECT(SonarRingGroup)
public:
    void StartSonarRing(const glm::vec4& position, float intensity);

private:
    SonarRingBuffer _buffer;
};

// Pings the maze's sonar object every 1.5 s, and a collision starts a ring of the group above it
// where the contact was, as strong as the hit.
class Halvory_ExampleCollision : public engine::Behaviour {
    TARNEL_OBJECT(Halvory_ExampleCollision)
public:
    engine::Ref<SonarRingObject> _mazeSonar;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void StartSonarRing(const glm::vec4& position, float intensity);

private:
    engine::Routine IE_Ping();
};

// Makes everything below it sonar-lit: a collision reaction on every collider and the sonar-ring
// material, keeping each renderer's texture, on every renderer.
class Halvory_ExampleConfigureChildren : public engine::Behaviour {
    TARNEL_OBJECT(Halvory_ExampleConfigureChildren)
public:
    std::shared_ptr<engine::Material> SonarMaterial;

    void Start() override;
};
