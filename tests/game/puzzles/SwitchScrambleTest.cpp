#include <gtest/gtest.h>

#include <algorithm>

#include "game/puzzles/SwitchScramble.h"

namespace {

bool AllOn(const std::vector<bool>& on) {
    return std::all_of(on.begin(), on.end(), [](bool b) { return b; });
}

std::vector<bool> ScrambleModel(const std::vector<std::vector<int>>& connections, uint32_t seed,
                                int* steps = nullptr) {
    std::vector<bool> on(connections.size(), true);
    engine::RandomGenerator random(seed);
    int count = 0;
    EXPECT_TRUE(SwitchScramble::Scramble(
        static_cast<int>(connections.size()), random,
        [&](int i) {
            ++count;
            SwitchScramble::Step(on, connections, i);
        },
        [&] { return AllOn(on); }));
    if (steps) *steps = count;
    return on;
}

TEST(SwitchScramble, NeverEndsAllOnAndIsAlwaysSolvable) {
    const std::vector<std::vector<std::vector<int>>> layouts = {
        {{}},                            // one switch
        {{1}, {0}},                      // a linked pair: every step flips both
        {{1}, {2}, {0}, {}},             // a ring and a loner
        {{1, 2}, {}, {3}, {0}, {4}, {}}, // one-way links
    };
    for (size_t l = 0; l < layouts.size(); ++l)
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            std::vector<bool> on = ScrambleModel(layouts[l], seed);
            ASSERT_FALSE(AllOn(on)) << "layout " << l << " seed " << seed;
            auto steps = SwitchScramble::Solve(on, layouts[l]);
            ASSERT_TRUE(steps.has_value()) << "layout " << l << " seed " << seed;
            for (int s : *steps)
                SwitchScramble::Step(on, layouts[l], s);
            EXPECT_TRUE(AllOn(on)) << "layout " << l << " seed " << seed;
        }
}

TEST(SwitchScramble, FewSwitchesMayTakeSeveralPasses) {
    // Two linked switches: an even number of steps in a pass leaves both on, so some seeds need more
    // than one pass (more than 7 steps).
    bool sawSeveralPasses = false;
    for (uint32_t seed = 1; seed <= 60 && !sawSeveralPasses; ++seed) {
        int steps = 0;
        ScrambleModel({{1}, {0}}, seed, &steps);
        sawSeveralPasses = steps > 7;
    }
    EXPECT_TRUE(sawSeveralPasses);
}

TEST(SwitchScramble, RefusesLayoutsThatCannotBeScrambled) {
    engine::RandomGenerator random(1);
    int steps = 0;
    EXPECT_FALSE(SwitchScramble::Scramble(
        0, random, [&](int) { ++steps; }, [] { return true; }));
    EXPECT_EQ(steps, 0);
    // A switch linked to itself flips twice: nothing ever changes, and the scramble gives up.
    std::vector<bool> on{true};
    const std::vector<std::vector<int>> self{{0}};
    EXPECT_FALSE(SwitchScramble::Scramble(
        1, random, [&](int i) { SwitchScramble::Step(on, self, i); }, [&] { return AllOn(on); }));
}

TEST(SwitchScramble, SolverFindsNoAnswerWhereStepsCannotReachAllOn) {
    // Both switches always flip together: one on and one off can never both be on.
    EXPECT_FALSE(SwitchScramble::Solve({true, false}, {{1}, {0}}).has_value());
    EXPECT_EQ(SwitchScramble::Solve({true, true}, {{1}, {0}}), std::vector<int>{});
}

} // namespace
