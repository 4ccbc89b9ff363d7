/*
 * Pins the generator to known outputs and checks the bounds of each kind of draw. A
 * RandomGenerator is seeded on its own, while the Random functions draw from one shared state that
 * InitState resets. The expected sequences therefore hold only for the same seed and the same
 * order of calls.
 */
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

using namespace engine;

TEST(Random, EngineIsTheStandardMt19937) {
    // The standard fixes mt19937's 10000th output for the default seed 5489.
    RandomGenerator g(5489);
    uint32_t v = 0;
    for (int i = 0; i < 10000; ++i)
        v = g.NextUInt();
    EXPECT_EQ(v, 4123659995u);
}

TEST(Random, FixedSeedGivesAFixedSequence) {
    Random::InitState(42);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i)
        ints.push_back(Random::Range(0, 100));
    // This draw follows eight integer draws, so adding or removing one above would change its
    // value.
    float f = Random::Range(-1.0f, 1.0f);
    EXPECT_EQ(ints, (std::vector<int>{42, 67, 76, 14, 26, 35, 20, 24}));
    EXPECT_FLOAT_EQ(f, -0.687962711f);
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 100), ints[0]);
}

TEST(Random, Bounds) {
    Random::InitState(1);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(Random::Range(5, 3), 5);
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        int r = Random::Range(0, 3);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 3); // the upper bound is exclusive
        seen.insert(r);
        EXPECT_EQ(Random::Range(7, 8), 7);
        float f = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.0f + 1e-6f);
        ASSERT_NEAR(glm::length(Random::OnUnitSphere()), 1.0f, 1e-5f);
        ASSERT_LE(glm::length(Random::InsideUnitCircle()), 1.0f + 1e-6f);
    }
    EXPECT_EQ(seen.size(), 3u);
    // INT_MAX - INT_MIN does not fit in an int, so this range covers a width that needs a wider or
    // unsigned type.
    int wide = Random::Range(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
}
