/*
 * Checks the arithmetic of a single wheel and the rules for codes, without a scene. A wheel has
 * ten faces of 36 degrees, numbered from 0, and shows the face number plus one as its digit, so
 * its digits run from 1 to 10. Codes use only 1 to 8 and are never 1111, where the wheels start.
 */
#include <gtest/gtest.h>

#include "game/puzzles/SlotNumber.h"
#include "game/puzzles/SlotsCode.h"

namespace {

TEST(SlotNumberTest, NearestFaceRoundsHalvesToEven) {
    struct Case {
        float degrees;
        int face;
    };
    // 18, 54, 90 and 126 degrees are 0.5, 1.5, 2.5 and 3.5 faces and go to 0, 2, 2 and 4. At 350
    // the result is 10, not yet wrapped, while 360 counts as 0.
    const Case cases[] = {{0, 0}, {17, 0}, {18, 0}, {19, 1}, {54, 2}, {90, 2}, {126, 4}, {350, 10}, {360, 0}};
    for (const auto& c : cases) {
        SlotNumber s;
        s.currentRotation = c.degrees;
        EXPECT_EQ(s.GetNumber(), c.face) << c.degrees;
    }
}

TEST(SlotNumberTest, RotateWrapsAndClicksOnFaceChanges) {
    SlotNumber s;
    EXPECT_FALSE(s.Rotate(10)); // 4.5 degrees: still face 0
    EXPECT_TRUE(s.Rotate(40));  // 22.5: face 1
    EXPECT_FALSE(s.Rotate(1));
    // Both fields are reset together, because a click is found by comparing the new face with
    // lastNumber.
    s.currentRotation = 0;
    s.lastNumber = 0;
    s.Rotate(-10);
    EXPECT_FLOAT_EQ(s.currentRotation, 355.5f);
    EXPECT_TRUE(s.lastNumber == 10); // passing the top clicks at face 10
    // 355.5 + 20 * 0.45 = 364.5, which wraps to 4.5.
    s.Rotate(20);
    EXPECT_FLOAT_EQ(s.currentRotation, 4.5f);
    EXPECT_EQ(s.lastNumber, 0);
}

TEST(SlotNumberTest, ReleasingSnapsToTheNearestFace) {
    struct Case {
        float from;
        std::string digit;
    };
    // Less than half a face returns, more moves on, a half goes to the even face; 360 reads as 1.
    const Case cases[] = {{35.f, "2"}, {17.9f, "1"}, {18.1f, "2"}, {54.f, "3"}, {90.f, "3"}, {355.5f, "1"}};
    for (const auto& c : cases) {
        SlotNumber s;
        s.currentRotation = c.from;
        s.EndDrag();
        EXPECT_EQ(s.GetCode(), c.digit) << c.from;
        EXPECT_TRUE(s.isSnapping);
    }
}

TEST(SlotNumberTest, OneFaceTurnsWrapBetweenTenAndOne) {
    SlotNumber s;
    s.SetNumber(10);
    // 80 units are 36 degrees, exactly one face: 324 + 36 = 360, which reads as digit 1.
    s.Rotate(80);
    s.EndDrag();
    EXPECT_EQ(s.GetCode(), "1");
    s.Rotate(-80);
    s.EndDrag();
    EXPECT_EQ(s.GetCode(), "10"); // a five-character code string never matches
}

TEST(SlotsCodeTest, DrawnCodesAreNeverTheStartAndUseDigitsOneToEight) {
    engine::RandomGenerator random(7);
    bool sawOne = false, sawEight = false;
    for (int i = 0; i < 2000; ++i) {
        const std::string code = SlotsCode::Draw(random);
        ASSERT_EQ(code.size(), 4u);
        ASSERT_NE(code, "1111");
        for (char c : code) {
            ASSERT_GE(c, '1');
            ASSERT_LE(c, '8');
            sawOne |= c == '1';
            sawEight |= c == '8';
        }
    }
    // Both ends of the range must turn up, so a draw that left out 1 or 8 would fail here.
    EXPECT_TRUE(sawOne && sawEight);
}

TEST(SlotsCodeTest, InitCodeKeepsASetCodeOnly) {
    engine::RandomGenerator random(3);
    EXPECT_EQ(SlotsCode::InitCode("3725", random), "3725");
    // Empty, too short and equal to the start position all count as unset.
    for (const char* unset : {"", "12", "1111"}) {
        const std::string code = SlotsCode::InitCode(unset, random);
        EXPECT_EQ(code.size(), 4u);
        EXPECT_NE(code, "1111");
    }
}

TEST(SlotsCodeTest, SavedDigitsAreChecked) {
    EXPECT_EQ(SlotsCode::ToDigits("3725"), (std::vector<int>{3, 7, 2, 5}));
    EXPECT_EQ(SlotsCode::FromDigits(std::vector<int>{3, 7, 2, 5}), "3725");
    for (const char* bad : {"", "372", "37250", "3925", "3a25"})
        EXPECT_FALSE(SlotsCode::ToDigits(bad)) << bad;
    // 10 is a digit that a wheel can show, but it is not allowed in a saved code.
    const std::vector<int> bads[] = {{3, 7, 2}, {3, 7, 2, 5, 1}, {3, 0, 2, 5}, {3, 9, 2, 5}, {10, 1, 1, 1}};
    for (const auto& b : bads)
        EXPECT_FALSE(SlotsCode::FromDigits(b));
}

TEST(SlotsCodeTest, EveryWheelCodeIsReachableTheShortWayRound) {
    EXPECT_EQ(SlotsCode::TurnsToReach("1111"), 0);
    // 7 is six turns up from 1 but only four down, by way of 10, so the shorter way counts: 2 + 4
    // + 1 + 4 = 11.
    EXPECT_EQ(SlotsCode::TurnsToReach("3725"), 2 + 4 + 1 + 4);
    EXPECT_EQ(SlotsCode::TurnsToReach("10111"), 1); // digit 10 on the first wheel
    EXPECT_FALSE(SlotsCode::TurnsToReach("0111"));
}

} // namespace
