/*
 * Simulates particles on the CPU and builds their quads for drawing. Update feeds the frame's time
 * to Simulate, which moves and expires the live particles, then emits new ones while playing;
 * PrepareMesh turns what is left into one mesh. particles_ is shared by all of these, in the space
 * simulationSpace names, so switching that setting with particles alive reinterprets their stored
 * positions.
 */
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/QuadBatch.h"

#include "engine/core/Engine.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr Vector3 kGravity{0.0f, -9.81f, 0.0f};
}

TARNEL_REGISTER(ParticleSystem, Renderer) {
    t.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("colorOverLifetimeEnabled", &ParticleSystem::colorOverLifetimeEnabled)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Calling Play on a playing system does not restart it. After a stop it rewinds the clock and
    // the emission remainder but leaves the surviving particles.
    if (playing_) return;
    playing_ = true;
    time_ = 0.0f;
    emitCarry_ = 0.0f;
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Emit(int n) {
    const Matrix4x4 toWorld = transform()->localToWorldMatrix();
    const bool world = simulationSpace == ParticleSimulationSpace::World;
    for (int i = 0; i < n && particleCount() < maxParticles; ++i) {
        // A direction inside the cone around +Z: uniform angle about the axis, tilt up to shapeAngle.
        const float tilt = Random::Range(0.0f, Clamp(shapeAngle, 0.0f, 180.0f)) * kDeg2Rad;
        const float spin = Random::Range(0.0f, 2.0f * kPi);
        // Tilt 0 points straight along +Z; tilt 90 degrees with spin 0 points along +X. Because
        // the tilt angle itself is uniform, directions crowd towards the axis.
        const Vector3 local{std::sin(tilt) * std::cos(spin), std::sin(tilt) * std::sin(spin), std::cos(tilt)};
        Particle p;
        p.position = world ? MultiplyPoint3x4(toWorld, kVectorZero) : kVectorZero;
        // Normalizing after the transform keeps the object's scale out of the speed in world
        // space.
        p.velocity = (world ? NormalizeSafe(MultiplyVector(toWorld, local)) : local) * startSpeed;
        p.startLifetime = p.remainingLifetime = startLifetime;
        p.startSize = startSize;
        p.startColor = startColor;
        particles_.push_back(p);
    }
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = particles_;
    return particleCount();
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int count) {
    const size_t n = count < 0 ? in.size() : std::min(in.size(), static_cast<size_t>(count));
    particles_.clear();
    // Dead entries are skipped without using up room under maxParticles, though they do count
    // towards count.
    for (size_t i = 0; i < n && particleCount() < maxParticles; ++i)
        if (in[i].remainingLifetime > 0.0f) particles_.push_back(in[i]);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    // An infinite lifetime would make the division below infinity over infinity, so such particles
    // stay at age 0. A lifetime of 5 with 2 remaining gives age 0.6.
    if (!colorOverLifetimeEnabled) return p.startColor;
    const float age = p.startLifetime > 0.0f && std::isfinite(p.startLifetime)
                          ? 1.0f - p.remainingLifetime / p.startLifetime
                          : 0.0f;
    return p.startColor * colorOverLifetime.Evaluate(Clamp(age, 0.0f, 1.0f));
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    // Live particles move before any are emitted, so new ones stay at their starting point until
    // the next step. This part also runs after Stop, letting the remaining particles finish.
    for (Particle& p : particles_) {
        p.velocity += kGravity * gravityModifier * dt;
        // Uses the velocity just updated: from rest with gravityModifier 1 and dt = 0.1, velocity
        // becomes -0.981 and the particle drops 0.0981.
        p.position += p.velocity * dt;
        p.remainingLifetime -= dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });

    if (!playing_) return;
    const float before = time_;
    time_ += dt;
    // The part of this step inside the emitting window, after the delay and (unless looping) before
    // its duration ends.
    const float begin = std::max(before, startDelay);
    // With a delay of 1 and a duration of 5, emission ends at time 6, so a step from 5.9 to 6.1
    // emits for only 0.1 seconds.
    const float end = looping ? time_ : std::min(time_, startDelay + duration);
    if (end > begin) {
        // The fraction carries over so that low rates work at short steps: at 10 a second and dt =
        // 0.016 each step adds 0.16, and the seventh reaches 1.12, emits one and keeps 0.12.
        // Particles refused by maxParticles are not carried.
        emitCarry_ += (end - begin) * std::max(emissionRate, 0.0f);
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
    }
    // A system that does not loop counts as playing until its last particle dies, so particles
    // with an infinite lifetime keep it playing until they are removed or Stop is called.
    if (!looping && time_ >= startDelay + duration && particles_.empty()) playing_ = false;
}

void ParticleSystem::Update() {
    Simulate(Engine::Current().clock().deltaTime);
}

const Mesh* ParticleSystem::PrepareMesh(const RenderView& view, Matrix4x4& model) {
    if (particles_.empty()) return nullptr;
    QuadBatch quads;
    quads.vertices.reserve(particles_.size() * 4);
    const bool world = simulationSpace == ParticleSimulationSpace::World;
    const Matrix4x4 toWorld = world ? Matrix4x4(1.0f) : transform()->localToWorldMatrix();
    // All the quads share the view's plane rather than each turning towards the camera's position.
    const Vector3 facing = -view.forward;
    for (const Particle& p : particles_) {
        const Color color = CurrentColor(p);
        const Vector3 c = MultiplyPoint3x4(toWorld, p.position);
        // Half extents: size 2 puts each edge 1 unit from the centre. Only the centre goes through
        // toWorld, so the object's scale spreads local particles apart without enlarging them.
        const Vector3 r = view.right * (p.startSize * 0.5f), u = view.up * (p.startSize * 0.5f);
        quads.Add({c - r - u, c - r + u, c + r + u, c + r - u}, facing,
                  {Vector2{0.0f, 0.0f}, Vector2{0.0f, 1.0f}, Vector2{1.0f, 1.0f}, Vector2{1.0f, 0.0f}},
                  {color, color, color, color});
    }
    quads.MoveInto(mesh_);
    model = Matrix4x4(1.0f);
    return &mesh_;
}

} // namespace engine
