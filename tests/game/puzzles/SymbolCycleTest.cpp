/*
 * Checks the index arithmetic of SymbolCycle without a scene: stepping to the next allowed symbol,
 * drawing a wrong start and judging a layout. Next and DrawWrong return an optional that is empty
 * when no symbol qualifies, so callers must test it before use.
 */
#include <gtest/gtest.h>

#include "game/puzzles/SymbolCycle.h"

namespace {

// From 0 the step passes 1 and lands on 2, from 2 it passes 3 and 4 to reach 5, and from 5 it
// wraps to 0.
TEST(SymbolCycle, NextSkipsSymbolsThatAreNotAllowedAndWraps) {
    std::vector<int> shown;
    int current = 0;
    for (int i = 0; i < 4; ++i) {
        current = SymbolCycle::Next(current, 6, {0, 2, 5}).value();
        shown.push_back(current);
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 5, 0, 2}));
    EXPECT_EQ(SymbolCycle::Next(5, 6, {}), 0) << "an empty list allows all";
    EXPECT_EQ(SymbolCycle::Next(2, 6, {2}), 2) << "the only allowed symbol comes round again";
}

TEST(SymbolCycle, NextEndsWhenNoListedIdIsASymbol) {
    EXPECT_FALSE(SymbolCycle::Next(0, 3, {7, 9}).has_value());
    EXPECT_FALSE(SymbolCycle::Next(0, 0, {}).has_value());
}

// With 2 correct, the candidates are 0, 4 and 5, so 300 draws give each about 100 hits.
TEST(SymbolCycle, TheDrawnStartIsNeverTheCorrectSymbol) {
    engine::RandomGenerator random(3);
    std::vector<int> hits(6, 0);
    for (int i = 0; i < 300; ++i)
        ++hits[static_cast<size_t>(SymbolCycle::DrawWrong(6, 2, {0, 2, 4, 5}, random).value())];
    EXPECT_EQ(hits[2], 0);
    EXPECT_EQ(hits[1] + hits[3], 0) << "only allowed symbols";
    EXPECT_GT(hits[0], 0);
    EXPECT_GT(hits[4], 0);
    EXPECT_GT(hits[5], 0);
    EXPECT_FALSE(SymbolCycle::DrawWrong(3, 1, {1}, random).has_value()) << "no candidate, no draw";
}

// An empty result means a usable layout. With {2, 3} the stone can start on 3 and still reach 2.
TEST(SymbolCycle, LayoutProblems) {
    EXPECT_TRUE(SymbolCycle::LayoutProblems(6, 2, {}).empty());
    EXPECT_TRUE(SymbolCycle::LayoutProblems(6, 2, {2, 3}).empty());
    EXPECT_FALSE(SymbolCycle::LayoutProblems(6, 2, {2}).empty()) << "nothing wrong to start on";
    EXPECT_FALSE(SymbolCycle::LayoutProblems(6, 2, {3, 4}).empty()) << "the correct symbol is never shown";
    EXPECT_FALSE(SymbolCycle::LayoutProblems(3, 3, {}).empty()) << "out of range";
}

} // namespace
