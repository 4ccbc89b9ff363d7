/*
 * Runs TileLayouts::Check over the layouts gathered from the shipped documents, then over small
 * hand-made ones that are each broken in one chosen way. Check returns an empty optional for a
 * good layout and a description of the problem otherwise, so EXPECT_FALSE means accepted and
 * EXPECT_TRUE means refused.
 */
#include <gtest/gtest.h>

#include "tests/game/puzzles/TileLayouts.h"

#include <algorithm>

namespace {

// Matches any part of the where text, so a name is found whether it is in the file path or in the
// object's name.
template <class List> bool Names(const List& found, const std::string& name) {
    return std::any_of(found.begin(), found.end(),
                       [&](const auto& f) { return f.where.find(name) != std::string::npos; });
}

// Read errors are checked first, since a document that failed to load would otherwise just be
// absent from the loops. The dereferences in the messages are evaluated only when the expectation
// fails, which is when Check holds a text. The named samples at the end keep the test from passing
// on empty lists.
TEST(TileLayoutsTest, EveryShippedLayoutCanBeSolved) {
    const tilelayouts::Layouts all = tilelayouts::AllShipped();
    EXPECT_TRUE(all.errors.empty()) << all.errors.front();
    for (const auto& f : all.slides)
        EXPECT_FALSE(TileLayouts::Check(f.layout)) << f.where << ": " << *TileLayouts::Check(f.layout);
    for (const auto& f : all.connects)
        EXPECT_FALSE(TileLayouts::Check(f.layout)) << f.where << ": " << *TileLayouts::Check(f.layout);
    for (const auto& f : all.boards)
        EXPECT_FALSE(TileLayouts::Check(f.layout)) << f.where << ": " << *TileLayouts::Check(f.layout);
    for (const auto& f : all.locks)
        EXPECT_FALSE(TileLayouts::Check(f.layout)) << f.where << ": " << *TileLayouts::Check(f.layout);

    // The sample set is among them.
    EXPECT_TRUE(Names(all.slides, "SlideCorner4") && Names(all.slides, "SlideWalls5"));
    EXPECT_TRUE(Names(all.connects, "ConnectThree4") && Names(all.connects, "ConnectCross5"));
    EXPECT_TRUE(Names(all.boards, "ButtonsDiagonal4") && Names(all.boards, "ButtonsLaserCross3"));
    EXPECT_TRUE(Names(all.locks, "SlotsCode3725") && Names(all.locks, "SlotsCode8164"));
}

TEST(TileLayoutsTest, BrokenLayoutsAreNamed) {
    // . S .
    // # . #
    // # . #   the stem and the arms cannot both be covered
    EXPECT_TRUE(TileLayouts::Check(SlideLayout{3, {0, 4, 0, -1, 0, -1, -1, 0, -1}, 1, 4}));
    // The grid holds 4 in cell 1, where the piece starts, but the start colour given is 2.
    EXPECT_TRUE(TileLayouts::Check(SlideLayout{3, {0, 4, 0, 0, 0, 0, 0, 0, 0}, 1, 2})); // colour mismatch

    // Each point repeats the grid as an index and a cell: {3, 6} says that cell 6 holds 3. The two
    // have to agree, which the misplaced copy below breaks by moving only the point.
    const ConnectLayout threeSwaps{4,
                                   {1, 2, 0, 0, 2, 1, 3, 0, 3, 0, 3, 0, 0, 0, 0, 0},
                                   {{1, 0}, {2, 1}, {2, 4}, {1, 5}, {3, 6}, {3, 8}, {3, 10}},
                                   5};
    EXPECT_FALSE(TileLayouts::Check(threeSwaps));
    ConnectLayout tooFew = threeSwaps;
    // Only the limit differs from the accepted layout, so the refusal shows that two swaps are not
    // enough.
    tooFew.swapLimit = 2;
    EXPECT_TRUE(TileLayouts::Check(tooFew));
    ConnectLayout misplaced = threeSwaps;
    misplaced.points[0].second = 2; // the grid still has it on cell 0
    EXPECT_TRUE(TileLayouts::Check(misplaced));
    EXPECT_TRUE(TileLayouts::Check(ConnectLayout{2, {1, 1, 0, 0}, {{1, 0}, {1, 1}}, 5})); // solved at start

    // Row by row this is a plus sign on a 3 by 3 board, with five of the nine cells set.
    const std::vector<bool> cross{false, true, false, true, true, true, false, true, false};
    const std::vector<std::string> names{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    const std::vector<std::string> tags(9, "StoneButton");
    EXPECT_FALSE(TileLayouts::Check(StoneBoardLayout{cross, 9, true, names, tags}));
    auto swapped = names;
    std::swap(swapped[1], swapped[2]); // a shot at "2" would move the third stone
    EXPECT_TRUE(TileLayouts::Check(StoneBoardLayout{cross, 9, true, swapped, tags}));
    auto untagged = tags;
    // Index 4 is the centre stone; one missing tag is enough to refuse a board shot by laser.
    untagged[4] = "Untagged";
    EXPECT_TRUE(TileLayouts::Check(StoneBoardLayout{cross, 9, true, names, untagged}));
    // Here 25 cells face 9 stones. The next case has matching sizes, which leaves the code without
    // a single set cell as the reason.
    EXPECT_TRUE(TileLayouts::Check(StoneBoardLayout{std::vector<bool>(25, false), 9, false, {}, {}}));
    EXPECT_TRUE(TileLayouts::Check(StoneBoardLayout{std::vector<bool>(9, false), 9, false, {}, {}}));

    EXPECT_FALSE(TileLayouts::Check(SlotsLayout{4, ""}));
    EXPECT_FALSE(TileLayouts::Check(SlotsLayout{4, "3725"}));
    // Differs from the accepted 3725 only in the second digit, so the 9 is what gets refused. The
    // case after it has as many digits as wheels and is still refused, for having three wheels.
    EXPECT_TRUE(TileLayouts::Check(SlotsLayout{4, "3925"}));
    EXPECT_TRUE(TileLayouts::Check(SlotsLayout{3, "372"}));
}

} // namespace
