/*
 * Checks the colour rules of the laser puzzles against a table written out independently of the
 * code under test. Listed pairs must give their mix in either order, neutrals give way to the
 * other colour, equal colours stay as they are, and what remains mixes to white. The second test
 * uses the same table to decide which pairs are unlisted, so a new rule in the mixer needs its row
 * here or that test fails. The last test covers the step from enum value to displayed colour.
 */
#include <gtest/gtest.h>

#include "game/foundation/Functions.h"

namespace {

// One rule: a and b are the inputs in no particular order, and mixed is the expected result.
struct MixCase {
    Colors a, b, mixed;
};

// Every listed pair, written once; the test checks both orders.
const MixCase kPairs[] = {
    {Colors::Blue, Colors::Red, Colors::Violet},
    {Colors::Blue, Colors::Green, Colors::BlueGreen},
    {Colors::Blue, Colors::Violet, Colors::BlueViolet},
    {Colors::Blue, Colors::Yellow, Colors::Green},
    {Colors::Blue, Colors::Orange, Colors::Violet},
    {Colors::Blue, Colors::RedViolet, Colors::BlueViolet},
    {Colors::Blue, Colors::RedOrange, Colors::RedViolet},
    {Colors::Blue, Colors::BlueGreen, Colors::Blue},
    {Colors::Blue, Colors::BlueViolet, Colors::BlueViolet},
    {Colors::Blue, Colors::YellowOrange, Colors::YellowGreen},
    {Colors::Blue, Colors::YellowGreen, Colors::BlueGreen},
    {Colors::Red, Colors::Yellow, Colors::Orange},
    {Colors::Red, Colors::Violet, Colors::RedViolet},
    {Colors::Red, Colors::Orange, Colors::RedOrange},
    {Colors::Red, Colors::Green, Colors::Yellow},
    {Colors::Red, Colors::BlueGreen, Colors::BlueViolet},
    {Colors::Red, Colors::YellowGreen, Colors::YellowOrange},
    {Colors::Red, Colors::RedOrange, Colors::Red},
    {Colors::Red, Colors::BlueViolet, Colors::RedOrange},
    {Colors::Yellow, Colors::Green, Colors::YellowGreen},
    {Colors::Yellow, Colors::Orange, Colors::YellowOrange},
    {Colors::Yellow, Colors::Violet, Colors::RedOrange},
    {Colors::Yellow, Colors::RedViolet, Colors::Orange},
    {Colors::Yellow, Colors::BlueGreen, Colors::YellowGreen},
    {Colors::Yellow, Colors::YellowOrange, Colors::Yellow},
    {Colors::Yellow, Colors::RedOrange, Colors::Orange},
    {Colors::Yellow, Colors::BlueViolet, Colors::BlueGreen},
};

// Compares both ways round because the table holds a pair in one order only. Red with RedViolet,
// for example, has no row, so it counts as unlisted and must give white.
bool Listed(Colors a, Colors b) {
    for (const MixCase& p : kPairs)
        if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) return true;
    return false;
}

TEST(ColorMixer, TheTableMixesTheSameInEitherOrder) {
    for (const MixCase& p : kPairs) {
        EXPECT_EQ(Functions::ColorMixer(p.a, p.b), p.mixed) << int(p.a) << "+" << int(p.b);
        EXPECT_EQ(Functions::ColorMixer(p.b, p.a), p.mixed) << int(p.b) << "+" << int(p.a);
    }
}

TEST(ColorMixer, NeutralsAndEqualColoursAndUnlistedPairs) {
    // The enum is walked by number from 1 to 14, which takes in the neutrals; 0 and 15 lie outside
    // it.
    for (int i = 1; i <= 14; ++i) {
        auto c = static_cast<Colors>(i);
        for (Colors neutral : {Colors::White, Colors::Black}) {
            EXPECT_EQ(Functions::ColorMixer(neutral, c), c) << i;
            // The reverse order is checked for real colours only. With two neutrals the first
            // argument gives way: White then Black gives Black, and Black then White gives White,
            // so demanding c in both orders would contradict itself.
            if (c != Colors::White && c != Colors::Black) {
                EXPECT_EQ(Functions::ColorMixer(c, neutral), c) << i;
            }
        }
        EXPECT_EQ(Functions::ColorMixer(c, c), c);
        for (int j = 1; j <= 12; ++j) {
            auto d = static_cast<Colors>(j);
            // Neutrals, equal colours and table rows have rules of their own, so they are left
            // out; whatever passes this filter must fall through to white.
            if (i <= 12 && c != d && !Listed(c, d)) {
                EXPECT_EQ(Functions::ColorMixer(c, d), Colors::White) << i << "+" << j;
            }
        }
    }
    // Two spelled-out cases that don't rely on Listed or on the numbering of the enum.
    EXPECT_EQ(Functions::ColorMixer(Colors::Green, Colors::Orange), Colors::White);
    EXPECT_EQ(Functions::ColorMixer(Colors::Black, Colors::White), Colors::White) << "the first rule wins";
}

TEST(ColorsEnumToColor, PaletteByteValuesAndWhiteOutsideIt) {
    EXPECT_EQ(Functions::ColorsEnumToColor(Colors::Yellow), engine::Color(1, 235.0f / 255, 4.0f / 255, 1));
    // 235 / 255 is about 0.92157 and 4 / 255 about 0.01569. The decimals are written out as a
    // check apart from the division used above.
    EXPECT_NEAR(Functions::ColorsEnumToColor(Colors::Yellow).g, 0.92156863f, 1e-7f);
    EXPECT_NEAR(Functions::ColorsEnumToColor(Colors::Yellow).b, 0.015686275f, 1e-7f);
    EXPECT_EQ(Functions::ColorsEnumToColor(Colors::Blue), engine::Color(0, 44.0f / 255, 1, 1));
    EXPECT_EQ(Functions::ColorsEnumToColor(Colors::YellowOrange),
              engine::Color(211.0f / 255, 98.0f / 255, 39.0f / 255, 1));
    // Black is opaque here, with alpha 1, unlike the constant for black without alpha.
    EXPECT_EQ(Functions::ColorsEnumToColor(Colors::Black), engine::Color(0, 0, 0, 1));
    // A number outside the enum gives white instead of failing, so a wrong value shows as a white
    // beam colour and not as an error.
    EXPECT_EQ(Functions::ColorsEnumToColor(static_cast<Colors>(0)), engine::Color::White());
    EXPECT_EQ(Functions::ColorsEnumToColor(static_cast<Colors>(15)), engine::Color::White());
}

} // namespace
