/*
 * Checks one piece of a drawn line, then the anchor it runs from, with no board around them.
 * MakeSegment fixes the cell, sizes and palette, so a test varies just the colour, origin, time to
 * live or flash it asks about. Timed tests drive the piece through Update and read its colours
 * back: the timers count the seconds passed in, but the fades advance by a fixed share per call.
 */
#include <gtest/gtest.h>

#include "game/puzzles/AnchorPoint.h"
#include "game/puzzles/LineSegment.h"

#include <array>

namespace {

const std::array<engine::Color, 3> kColors = {engine::Color::Red(), engine::Color::Green(),
                                              engine::Color::Blue()};
constexpr float kSquare = 100;
constexpr float kSpace = 10;

// A ttl of -1 means no time limit, so pieces made with the defaults live on through Update.
LineSegment MakeSegment(int colorIndex = 1, Direction origin = Direction::none, float ttl = -1,
                        bool flash = false) {
    return LineSegment({12, 34, 5}, 4, colorIndex, kColors, 3, kSquare, kSpace, origin, {1, 1}, ttl, flash);
}

void ExpectColorNear(engine::Color actual, engine::Color expected, float tolerance) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

TEST(LineSegmentTest, CreationStoresTheCellAndPlacesTheLine) {
    const LineSegment s = MakeSegment(2);
    EXPECT_EQ(s.GridPosition(), 4);
    EXPECT_EQ(s.Index(), 2);
    EXPECT_EQ(s.GridWidth(), 3);
    EXPECT_EQ(s.MyCoords(), Vector2i(1, 1));
    EXPECT_EQ(s.MyDirection(), Direction::none);
    EXPECT_EQ(s.AnchoredPosition(), glm::vec2(12, 34));
    EXPECT_FLOAT_EQ(s.LineWidth(), kSquare);
    EXPECT_EQ(s.GetRectSize(), glm::vec2(kSquare, kSquare));
    EXPECT_TRUE(s.AvailableDirections().empty());
    EXPECT_FALSE(s.CheckDirection(Direction::left));
    EXPECT_FALSE(s.IsSet());
    EXPECT_FALSE(s.IsDead());
    EXPECT_FALSE(s.ShouldDie());
}

struct ClampCase {
    int colorIndex;
    engine::Color expected;
};

// Indexes count from 1, so 1 to 3 read the palette in order. Outside that range the nearest end is
// taken: 0 and -2 give the first colour, 7 the third.
TEST(LineSegmentTest, ColorIndexIsClampedToThePalette) {
    const ClampCase cases[] = {
        {1, engine::Color::Red()}, {2, engine::Color::Green()}, {3, engine::Color::Blue()},
        {0, engine::Color::Red()}, {-2, engine::Color::Red()},  {7, engine::Color::Blue()},
    };
    for (const auto& c : cases) {
        const LineSegment s = MakeSegment(c.colorIndex);
        EXPECT_EQ(s.MyColor(), c.expected) << c.colorIndex;
        EXPECT_EQ(s.StartColor(), c.expected) << c.colorIndex;
        EXPECT_EQ(s.EndColor(), c.expected) << c.colorIndex;
    }
}

TEST(LineSegmentTest, EmptyPaletteGivesWhite) {
    EXPECT_EQ(LineSegment::ClampedLineColor({}, 2), engine::Color::White());
}

struct PointsCase {
    Direction origin;
    glm::vec2 point0, point1;
};

// Half a square is 50, and the end towards the previous cell adds the gap of 10 to reach 60, which
// closes the space between two pieces. Left and up stretch point 0 to the negative side, right and
// down stretch point 1 to the positive side.
TEST(LineSegmentTest, PointsReachFurtherTowardsThePreviousCell) {
    const PointsCase cases[] = {
        {Direction::left, {-60, 0}, {50, 0}}, {Direction::right, {-50, 0}, {60, 0}},
        {Direction::down, {0, -50}, {0, 60}}, {Direction::up, {0, -60}, {0, 50}},
        {Direction::none, {-50, 0}, {50, 0}},
    };
    for (const auto& c : cases) {
        const LineSegment s = MakeSegment(1, c.origin);
        EXPECT_EQ(s.OriginDirection(), c.origin);
        const auto& points = s.LinePoints();
        EXPECT_FLOAT_EQ(points[0].x, c.point0.x) << static_cast<int>(c.origin);
        EXPECT_FLOAT_EQ(points[0].y, c.point0.y) << static_cast<int>(c.origin);
        EXPECT_FLOAT_EQ(points[1].x, c.point1.x) << static_cast<int>(c.origin);
        EXPECT_FLOAT_EQ(points[1].y, c.point1.y) << static_cast<int>(c.origin);
    }
}

// Two squares and a gap make 100 + 10 + 100 = 210. A piece without an origin is 100 long, one with
// an origin 110.
TEST(LineSegmentTest, LinePercentIsTheExtentOverTwoCellsAndTheGap) {
    EXPECT_FLOAT_EQ(MakeSegment(1, Direction::none).LinePercent(), 100.0f / 210.0f);
    EXPECT_FLOAT_EQ(MakeSegment(1, Direction::up).LinePercent(), 110.0f / 210.0f);
}

// Steps of 0.125 are exact in binary, so the fourth lands on exactly 0 and tests the edge: dead
// means below 0, not at it. The last tenth of 0.5 is 0.05, so 0.125 left after three steps is
// still opaque. Each fading update keeps 0.8 of the alpha, hence 0.8 and then 0.64.
TEST(LineSegmentTest, PieceWithTimeToLiveFadesInItsLastTenthAndDiesBelowZero) {
    LineSegment s = MakeSegment(1, Direction::none, 0.5f);
    EXPECT_TRUE(s.ShouldDie());
    for (int frame = 0; frame < 3; ++frame) {
        s.Update(0.125f);
        EXPECT_FLOAT_EQ(s.StartColor().a, 1) << frame;
        EXPECT_FALSE(s.IsDead()) << frame;
    }
    s.Update(0.125f); // 0 left: fading, still alive
    EXPECT_FLOAT_EQ(s.MyColor().a, 0.8f);
    EXPECT_FLOAT_EQ(s.StartColor().a, 0.8f);
    EXPECT_FLOAT_EQ(s.EndColor().a, 0.8f);
    EXPECT_FALSE(s.IsDead());
    s.Update(0.125f);
    EXPECT_TRUE(s.IsDead());
    EXPECT_FLOAT_EQ(s.MyColor().a, 0.64f);
    s.Update(0.125f); // a dead piece no longer counts down
    EXPECT_FLOAT_EQ(s.TimeToLive(), -0.125f);
}

TEST(LineSegmentTest, PieceWithoutTimeToLiveLivesUntilGiven) {
    LineSegment s = MakeSegment();
    for (int frame = 0; frame < 100; ++frame)
        s.Update(0.1f);
    EXPECT_FALSE(s.IsDead());
    EXPECT_FLOAT_EQ(s.MyColor().a, 1);
    s.SetTimeToLive(0.05f);
    EXPECT_TRUE(s.ShouldDie());
    s.Update(0.1f);
    EXPECT_TRUE(s.IsDead());
}

// Each update moves the shown colours a fifth of the way to the target: red and green drop from 1
// to 0.8 on the first frame, while blue is 1 in both and stays. MyColor holds the target from the
// start.
TEST(LineSegmentTest, FlashStartsWhiteAndReachesItsColourWithinASecond) {
    LineSegment s = MakeSegment(3, Direction::none, -1, true);
    EXPECT_TRUE(s.IsFlashing());
    EXPECT_EQ(s.StartColor(), engine::Color::White());
    EXPECT_EQ(s.EndColor(), engine::Color::White());
    EXPECT_EQ(s.MyColor(), engine::Color::Blue());
    s.Update(1.0f / 60);
    ExpectColorNear(s.StartColor(), {0.8f, 0.8f, 1, 1}, 1e-6f);
    // Sixty more frames make 61, just over a second, so rounding in the sum cannot leave the flash
    // running.
    for (int frame = 1; frame < 61; ++frame)
        s.Update(1.0f / 60);
    EXPECT_FALSE(s.IsFlashing());
    ExpectColorNear(s.StartColor(), engine::Color::Blue(), 1e-4f);
    ExpectColorNear(s.EndColor(), engine::Color::Blue(), 1e-4f);
}

// The first fading update goes a fifth of the way from opaque black to clear white, giving 0.2 in
// colour and 0.8 in alpha. Two steps of 0.5 use up the second, and then the colour no longer
// changes.
TEST(LineSegmentTest, SymbolFadesTowardsClearWhiteForASecond) {
    LineSegment s = MakeSegment();
    s.SetSymbolColor(engine::Color::Black());
    s.Update(0.5f);
    EXPECT_EQ(s.SymbolColor(), engine::Color::Black());
    s.FadeSymbol();
    EXPECT_TRUE(s.IsFadingSymbol());
    s.Update(0.5f);
    ExpectColorNear(s.SymbolColor(), {0.2f, 0.2f, 0.2f, 0.8f}, 1e-6f);
    EXPECT_TRUE(s.IsFadingSymbol());
    s.Update(0.5f);
    EXPECT_FALSE(s.IsFadingSymbol());
    const engine::Color last = s.SymbolColor();
    s.Update(0.5f);
    EXPECT_EQ(s.SymbolColor(), last);
}

TEST(AnchorPointTest, StartsOpenAndKeepsItsPath) {
    AnchorPoint anchor;
    EXPECT_TRUE(anchor.IsActive());
    anchor.SetActive(false);
    EXPECT_FALSE(anchor.IsActive());
    anchor.CompletePath().push_back(MakeSegment(2));
    ASSERT_EQ(anchor.CompletePath().size(), 1u);
    EXPECT_EQ(anchor.CompletePath()[0].Index(), 2);
}

struct AnchorColorCase {
    int colorIndex;
    std::optional<engine::Color> child;
    engine::Color square;
};

// A line piece clamps 0 and below to the first colour, but an anchor takes them as no colour. Only
// indexes above the palette clamp here, as 4 does to blue.
TEST(AnchorPointTest, ColoursOnlyForColourIndexes) {
    const AnchorColorCase cases[] = {
        {1, engine::Color::Red(), engine::Color::Red()},   {3, engine::Color::Blue(), engine::Color::Blue()},
        {0, std::nullopt, engine::Color::White()},         {-1, std::nullopt, engine::Color::White()},
        {4, engine::Color::Blue(), engine::Color::Blue()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnchorPoint::ChildImageColorFor(c.colorIndex, kColors), c.child) << c.colorIndex;
        EXPECT_EQ(AnchorPoint::SquareColorFor(c.colorIndex, kColors), c.square) << c.colorIndex;
        AnchorPoint anchor;
        anchor.index = c.colorIndex;
        EXPECT_EQ(anchor.HasColor(), c.colorIndex > 0) << c.colorIndex;
    }
}

// Cell 8 is column 2, row 2. Its centre lies 50 + 2 * 110 = 270 from the left and top edges of the
// 340 wide area, so 270 - 170 = 100 right of the middle and 100 below it.
TEST(AnchorPointTest, SquareSitsOnItsCellCentre) {
    AnchorPoint anchor;
    anchor.index = 1;
    anchor.gridPosition = 8;
    anchor.gridSize = 3;
    EXPECT_EQ(anchor.SquareCenter({340, 340}, kSquare, kSpace), glm::vec2(100, -100));
}

} // namespace
