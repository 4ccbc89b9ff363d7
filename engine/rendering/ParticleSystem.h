#pragma once
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/rendering/Renderer.h"

#include <vector>

namespace engine {

// One particle as the system keeps it. Positions and velocities are in the simulation space.
struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f; // the particle dies when this reaches 0
    float startSize = 1.0f;
    Color startColor = Color::White();
};

enum class ParticleSimulationSpace { Local, World };

// Particles simulated on the CPU each frame (scaled time) and drawn as camera-facing quads with the
// first material, their colour as vertex colour. New particles leave the object's origin inside a
// cone around its forward axis.
class ParticleSystem : public Renderer {
    TARNEL_OBJECT(ParticleSystem)
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;
    float startDelay = 0.0f;
    float startLifetime = 5.0f; // kInfinity: particles never die
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::White();
    int maxParticles = 1000;
    float emissionRate = 10.0f; // particles a second while playing
    float shapeAngle = 25.0f;   // cone half angle, degrees
    float gravityModifier = 0.0f;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    // When enabled, a particle's colour is its start colour times this gradient at its age (0 at birth,
    // 1 at death).
    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime;

    void Play();
    // Stops emitting; live particles run out their lives.
    void Stop();
    void Clear() { particles_.clear(); }
    // Emits n particles at once, playing or not, up to maxParticles.
    void Emit(int n);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds since Play.
    float time() const { return time_; }

    // Copies the live particles into out (resized to fit); returns how many.
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the particles with the first count of these (all when count < 0), up to maxParticles;
    // those with no life left are dropped.
    void SetParticles(const std::vector<Particle>& in, int count = -1);

    // What a particle shows now: its start colour, tinted by the colour over lifetime when enabled.
    Color CurrentColor(const Particle& p) const;

    // Advances emission and motion by dt seconds.
    void Simulate(float dt);

    void Awake() override;
    void Update() override;
    const Mesh* PrepareMesh(const RenderView& view, Matrix4x4& model) override;

private:
    std::vector<Particle> particles_;
    bool playing_ = false;
    float time_ = 0.0f;
    float emitCarry_ = 0.0f;
    Mesh mesh_;
};

} // namespace engine
