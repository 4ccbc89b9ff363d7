/*
 * Checks the layout rules as plain data, without loading a scene. The changes listed for each draw
 * are replayed on the starting ids and marks, and the outcome must still hold three different ids
 * with the marks following them. A seeded run of the random source then checks how often each
 * sequence becomes the real one. The tower rows are simulated on three counters, one per box, to
 * show which opening chain the fourth tier starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "engine/math/Random.h"
#include "game/levels/Level2Layout.h"

namespace {

using Level2Layout::Tier;

// The scene's first ids and marks (mark k at place k), after a draw's changes.
struct Applied {
    std::array<int, 3> firstIds{1, 2, 3};
    std::array<int, 3> markPlace{0, 1, 2};
};

// Overwrites only the entries the draw lists, so the rest keep their starting values. The sequence
// and mark numbers index the arrays unchecked and must lie in 0 to 2.
Applied Apply(int r) {
    Applied out;
    const auto layout = Level2Layout::ForDraw(r);
    for (const auto& change : layout.ids)
        out.firstIds[static_cast<size_t>(change.sequence)] = change.id;
    for (const auto& move : layout.marks)
        out.markPlace[static_cast<size_t>(move.mark)] = move.place;
    return out;
}

TEST(Level2Layout, EveryDrawMakesTheSequenceStartingWithThreeRealAndMovesTheMarksWithTheIds) {
    // Indexed by the draw, so a larger DrawCount needs more entries here. Draws 0 and 3 both give
    // 2, which is why that sequence comes up twice as often.
    const int expectedReal[] = {2, 0, 1, 2};
    for (int r = 0; r < Level2Layout::DrawCount; ++r) {
        SCOPED_TRACE(r);
        const Applied a = Apply(r);
        const int real = Level2Layout::ForDraw(r).real;
        EXPECT_EQ(real, expectedReal[r]);
        EXPECT_EQ(a.firstIds[static_cast<size_t>(real)], 3);
        std::array<int, 3> ids = a.firstIds;
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::array<int, 3>{1, 2, 3})) << "the ids stay a set of three";
        // Mark k stands at the sequence that now starts with id k + 1.
        for (int mark = 0; mark < 3; ++mark)
            EXPECT_EQ(a.firstIds[static_cast<size_t>(a.markPlace[static_cast<size_t>(mark)])], mark + 1);
    }
    EXPECT_EQ(Level2Layout::ForDraw(7).real, 2) << "an out-of-range draw is the untouched scene";
    EXPECT_TRUE(Level2Layout::ForDraw(-1).ids.empty());
}

TEST(Level2Layout, DrawsFromTheEngineSourceMakeTheThirdSequenceRealTwiceAsOften) {
    engine::Random::InitState(2024);
    std::map<int, int> real;
    // Four equally likely draws give about 1000, 1000 and 2000. This relies on Range leaving out
    // its upper bound: five outcomes would give about 800, 800 and 2400 and miss the tolerances.
    for (int i = 0; i < 4000; ++i)
        ++real[Level2Layout::ForDraw(engine::Random::Range(0, Level2Layout::DrawCount)).real];
    EXPECT_NEAR(real[0], 1000, 120);
    EXPECT_NEAR(real[1], 1000, 120);
    EXPECT_NEAR(real[2], 2000, 150);
}

// Counts per linked box as the rows light them, in one order of the four tiers; returns the opening
// chain the fourth tier started (empty when none did).
std::vector<int> LightInOrder(const std::vector<Tier>& order, std::array<int, 3>& counts) {
    std::vector<int> opened;
    for (Tier tier : order) {
        const auto chain = Level2Layout::OpeningChain(tier);
        // A count of 3 means three tiers were lit before this one. With SecondTower2 third and
        // FirstTower2 last, SecondTower2 finds a count of 2 and lights plainly, while FirstTower2
        // finds 3 and starts its chain 1, 0, 2.
        if (!chain.empty() && counts[static_cast<size_t>(chain.front())] == 3) {
            for (int box : chain)
                ++counts[static_cast<size_t>(box)];
            opened = chain;
            // The chain has already raised its boxes, so falling through would count this tier
            // twice and end at 5 instead of 4.
            continue;
        }
        for (int box = 0; box < 3; ++box)
            ++counts[static_cast<size_t>(box)];
    }
    return opened;
}

TEST(Level2Layout, TheFourthTierInAnyOrderOpensAllThreeBoxesStartingWithItsTowersBox) {
    // These are all the orders in which each tower's first tier comes before its second: 4! / (2!
    // * 2!) = 6.
    const std::vector<std::vector<Tier>> orders = {
        {Tier::FirstTower1, Tier::FirstTower2, Tier::SecondTower1, Tier::SecondTower2},
        {Tier::FirstTower1, Tier::SecondTower1, Tier::FirstTower2, Tier::SecondTower2},
        {Tier::FirstTower1, Tier::SecondTower1, Tier::SecondTower2, Tier::FirstTower2},
        {Tier::SecondTower1, Tier::SecondTower2, Tier::FirstTower1, Tier::FirstTower2},
        {Tier::SecondTower1, Tier::FirstTower1, Tier::FirstTower2, Tier::SecondTower2},
        {Tier::SecondTower1, Tier::FirstTower1, Tier::SecondTower2, Tier::FirstTower2},
    };
    for (size_t i = 0; i < orders.size(); ++i) {
        SCOPED_TRACE(i);
        std::array<int, 3> counts{0, 0, 0};
        const std::vector<int> opened = LightInOrder(orders[i], counts);
        EXPECT_EQ(counts, (std::array<int, 3>{4, 4, 4}));
        const bool firstTowerLast = orders[i].back() == Tier::FirstTower2;
        EXPECT_EQ(opened, firstTowerLast ? (std::vector<int>{1, 0, 2}) : (std::vector<int>{0, 1, 2}));
    }
}

TEST(Level2Layout, EachRowLooksAtTheBoxOfItsTowerAndLightsTheOthersSilently) {
    const Level2Layout::Ornament look{true, false, false}, silent{false, true, false};
    for (Tier tier : {Tier::FirstTower1, Tier::FirstTower2})
        EXPECT_EQ(Level2Layout::Row(tier), (std::array<Level2Layout::Ornament, 3>{silent, look, silent}));
    for (Tier tier : {Tier::SecondTower1, Tier::SecondTower2})
        EXPECT_EQ(Level2Layout::Row(tier), (std::array<Level2Layout::Ornament, 3>{look, silent, silent}));
    EXPECT_TRUE(Level2Layout::OpeningChain(Tier::FirstTower1).empty());
    EXPECT_TRUE(Level2Layout::OpeningChain(Tier::SecondTower1).empty());
}

} // namespace
