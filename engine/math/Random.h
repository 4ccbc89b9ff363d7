#pragma once
#include "engine/math/Math.h"

#include <cstdint>
#include <random>

namespace engine {

// A random stream with the same sequence on every standard library: the raw numbers come from
// std::mt19937 (fully specified by the standard) and the mappings to ranges are our own.
class RandomGenerator {
public:
    RandomGenerator(); // seeded from std::random_device
    explicit RandomGenerator(uint32_t seed) : engine_(seed) {}

    void Seed(uint32_t seed) { engine_.seed(seed); }
    uint32_t NextUInt() { return static_cast<uint32_t>(engine_()); }

    // [minInclusive, maxExclusive), without bias; minInclusive when maxExclusive <= minInclusive.
    int Range(int minInclusive, int maxExclusive);
    // [min, max] (either order).
    float Range(float min, float maxInclusive);
    float Value(); // [0, 1]
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();
    Vector2 InsideUnitCircle();
    Quaternion Rotation(); // uniform over all rotations

private:
    std::mt19937 engine_;
};

// The one engine random source. Unseeded (from std::random_device) until InitState; tests seed it
// for a fixed sequence. Main thread only.
class Random {
public:
    static void InitState(uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float min, float maxInclusive);
    static float Value();
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
    static Vector2 InsideUnitCircle();
    static Quaternion Rotation();
    // The shared generator itself, for code that takes a RandomGenerator&.
    static RandomGenerator& Shared();
};

} // namespace engine
