/*
 * Turns raw 32-bit Mersenne Twister output into numbers, points and rotations with hand-written
 * mappings. Every result consumes draws from the generator's one engine, so adding, removing or
 * reordering calls shifts all that follows for a given seed. The static Random functions forward
 * to one shared generator and so share one sequence.
 */
#include "engine/math/Random.h"

#include <cmath>

namespace engine {

RandomGenerator::RandomGenerator() {
    std::random_device device;
    engine_.seed(device());
}

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widening to 64 bits before subtracting avoids signed overflow, as from INT_MIN to INT_MAX.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive); // <= 2^32 - 1
    // Reject the top remainder of the 2^32 raw values so every result is equally likely.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // For a span of 10, 2^32 % 10 is 6, so limit is 4294967290 and the six raw values from there
    // up are redrawn.
    uint64_t raw;
    do
        raw = NextUInt();
    while (raw >= limit);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(raw % span));
}

float RandomGenerator::Value() {
    // Dividing by 2^32 - 1 makes both ends reachable: the largest raw value gives exactly 1.
    return static_cast<float>(NextUInt() / 4294967295.0);
}

float RandomGenerator::Range(float min, float maxInclusive) {
    double t = NextUInt() / 4294967295.0;
    double v = min + (static_cast<double>(maxInclusive) - min) * t;
    // Rounding can miss a bound: from 1e30 to 1 at t = 1 the sum gives 0, which the clamp raises
    // to 1. Sorting the bounds first allows min to be the larger.
    float lo = std::fmin(min, maxInclusive), hi = std::fmax(min, maxInclusive);
    return std::fmin(std::fmax(static_cast<float>(v), lo), hi);
}

Vector3 RandomGenerator::InsideUnitSphere() {
    for (;;) {
        // One draw per statement: argument order is unspecified, and the sequence must not be.
        float x = Range(-1.0f, 1.0f);
        float y = Range(-1.0f, 1.0f);
        float z = Range(-1.0f, 1.0f);
        Vector3 p(x, y, z);
        // Rejecting the cube's corners keeps the density uniform; pulling them inwards would not.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 RandomGenerator::OnUnitSphere() {
    for (;;) {
        Vector3 p = InsideUnitSphere();
        float sq = glm::dot(p, p);
        // Points within 0.01 of the centre are redrawn, since their direction is imprecise or, at
        // zero, undefined.
        if (sq > 1e-4f) return p / std::sqrt(sq);
    }
}

Vector2 RandomGenerator::InsideUnitCircle() {
    for (;;) {
        float x = Range(-1.0f, 1.0f);
        float y = Range(-1.0f, 1.0f);
        Vector2 p(x, y);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Quaternion RandomGenerator::Rotation() {
    // Shoemake's uniform unit quaternion from three uniform numbers.
    double u1 = NextUInt() / 4294967295.0;
    double u2 = NextUInt() / 4294967295.0;
    double u3 = NextUInt() / 4294967295.0;
    constexpr double twoPi = 6.283185307179586476925;
    // The squares of a and b sum to 1, so the quaternion is already unit length up to rounding.
    double a = std::sqrt(1.0 - u1), b = std::sqrt(u1);
    return NormalizeSafe(Quaternion(
        static_cast<float>(b * std::cos(twoPi * u3)), static_cast<float>(a * std::sin(twoPi * u2)),
        static_cast<float>(a * std::cos(twoPi * u2)), static_cast<float>(b * std::sin(twoPi * u3))));
}

RandomGenerator& Random::Shared() {
    static RandomGenerator generator;
    return generator;
}

void Random::InitState(uint32_t seed) {
    Shared().Seed(seed);
}
int Random::Range(int minInclusive, int maxExclusive) {
    return Shared().Range(minInclusive, maxExclusive);
}
float Random::Range(float min, float maxInclusive) {
    return Shared().Range(min, maxInclusive);
}
float Random::Value() {
    return Shared().Value();
}
Vector3 Random::InsideUnitSphere() {
    return Shared().InsideUnitSphere();
}
Vector3 Random::OnUnitSphere() {
    return Shared().OnUnitSphere();
}
Vector2 Random::InsideUnitCircle() {
    return Shared().InsideUnitCircle();
}
Quaternion Random::Rotation() {
    return Shared().Rotation();
}

} // namespace engine
