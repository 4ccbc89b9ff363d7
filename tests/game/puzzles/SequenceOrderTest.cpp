/*
 * Tests the rules for pressing stones in order, without a scene: judging what was pressed so far,
 * shuffling the order, and finding layouts that cannot be solved. Judging and layout checks run
 * through tables of cases, and shuffling uses seeded generators so its results repeat.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/puzzles/SequenceOrder.h"

namespace {

using Verdict = SequenceOrder::Verdict;

// A correct but incomplete prefix, including an empty one, keeps collecting; the first mismatch is
// wrong at once, without waiting for the full length.
TEST(SequenceOrder, JudgesPrefixesMismatchesAndTheFullSequence) {
    const std::vector<int> sequence{3, 1, 4, 2};
    const struct {
        std::vector<int> pressed;
        Verdict verdict;
    } cases[] = {
        {{}, Verdict::Collecting},
        {{3}, Verdict::Collecting},
        {{3, 1, 4}, Verdict::Collecting},
        {{1}, Verdict::Wrong},
        {{3, 1, 4, 1}, Verdict::Wrong}, // wrong at the last position
        {{3, 1, 4, 2}, Verdict::Complete},
        {{3, 1, 4, 2, 5}, Verdict::Collecting}, // presses after completion change nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(SequenceOrder::Judge(sequence, c.pressed), c.verdict)
            << ::testing::PrintToString(c.pressed);
}

TEST(SequenceOrder, ShuffleIsASeededPermutationThatReachesEveryOrder) {
    const std::vector<int> ids{1, 2, 3};
    std::vector<std::vector<int>> seen;
    engine::RandomGenerator random(7);
    for (int i = 0; i < 200; ++i) {
        std::vector<int> s = ids;
        SequenceOrder::Shuffle(s, random);
        std::vector<int> sorted = s;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, ids);
        if (std::find(seen.begin(), seen.end(), s) == seen.end()) seen.push_back(s);
    }
    // Three ids have 3 x 2 x 1 = 6 orders, and 200 shuffles leave ample room to meet each of them.
    EXPECT_EQ(seen.size(), 6u);

    std::vector<int> a{1, 2, 3, 4, 5}, b = a;
    engine::RandomGenerator r1(42), r2(42);
    SequenceOrder::Shuffle(a, r1);
    SequenceOrder::Shuffle(b, r2);
    EXPECT_EQ(a, b);
}

// An id needs as many different stations as it has places in the sequence, so 1, 2, 1 needs two
// stations with a 1. A hintPlaces of -1 leaves hints out of the check; with 3 places, id 4 has
// none.
TEST(SequenceOrder, LayoutProblemsNameWhatCannotBeEntered) {
    const struct {
        const char* name;
        std::vector<int> sequence;
        std::vector<std::vector<int>> stations;
        int hintPlaces;
        bool solvable;
    } cases[] = {
        {"spread over stations", {2, 1, 3}, {{1, 2}, {3}}, 3, true},
        {"a repeat carried by two stations", {1, 2, 1}, {{1, 2}, {1}}, -1, true},
        {"a repeat at one station only", {1, 2, 1}, {{1, 2}}, -1, false},
        {"an id on a station twice still counts once", {1, 1}, {{1, 1}}, -1, false},
        {"an id on no station", {1, 4}, {{1, 2}}, -1, false},
        {"an id without a hint place", {1, 4}, {{1}, {4}}, 3, false},
        {"empty", {}, {{1}}, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SequenceOrder::LayoutProblems(c.sequence, c.stations, c.hintPlaces).empty(), c.solvable)
            << c.name;
}

} // namespace
