/*
 * Checks how an AnimationCurve evaluates, wraps and edits its keys, against values worked out by
 * hand. The cases run from an empty curve, which gives 0, through clamped and stepped curves to
 * looping ones. Key edits are checked by the index each call returns, so those numbers depend on
 * the order of the calls.
 */
#include "engine/math/Curve.h"
#include "engine/math/Math.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Curve, EmptyAndSingleKey) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    AnimationCurve one{Keyframe(1, 7)};
    for (float t : {-5.0f, 1.0f, 3.0f})
        EXPECT_EQ(one.Evaluate(t), 7.0f);
}

TEST(Curve, KeysHermiteAndClamping) {
    // Out tangent 2 over a 2 s segment: value = h10 * dt * 2 + h01 * 1.
    AnimationCurve c{Keyframe(2, 1, 0, 0), Keyframe(0, 0, 0, 2)}; // given out of order
    ASSERT_EQ(c.Keys().front().time, 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(2), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 1.0f);        // s = 0.5: 0.125 * 4 + 0.5
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.71875f); // s = 0.25: 0.140625 * 4 + 0.15625
    EXPECT_FLOAT_EQ(c.Evaluate(-3), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(9), 1);
}

TEST(Curve, InfiniteTangentIsAStep) {
    // An infinite tangent on either side of a segment holds the left key's value. The first
    // segment has it as an out tangent, the second as an in tangent.
    AnimationCurve c{Keyframe(0, 1, 0, kInfinity), Keyframe(1, 5, 0, 0), Keyframe(2, 3, kInfinity, 0)};
    EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(0.99f), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 5);
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 5);
    EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 3);
}

TEST(Curve, Helpers) {
    AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(lin.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(lin.Evaluate(1.5f), 3);
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), SmoothStep(0, 1, 0.25f));
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 3).Evaluate(0.4f), 3);
    // Both ends share time 1, so only one key remains.
    EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 5).Length(), 1);

    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 10), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(0.5f, 5), 1);
    EXPECT_EQ(c.AddKey(0.5f, 6), -1); // a key already has that time
    EXPECT_EQ(c.Length(), 3);
    // The keys are at 0, 0.5 and 1. Moving the first to time 2 sorts it to the end, so index 0
    // becomes the key at 0.5.
    EXPECT_EQ(c.MoveKey(0, Keyframe(2, 20)), 2);
    EXPECT_EQ(c[0].time, 0.5f);
    c.RemoveKey(0);
    EXPECT_EQ(c.Length(), 2);

    AnimationCurve loop = AnimationCurve::Linear(0, 0, 1, 1);
    loop.SetPostWrap(CurveWrap::Loop);
    EXPECT_NEAR(loop.Evaluate(2.25f), 0.25f, 1e-5f);
    loop.SetPostWrap(CurveWrap::PingPong);
    // The second pass runs backwards: 2 - 1.25 = 0.75.
    EXPECT_NEAR(loop.Evaluate(1.25f), 0.75f, 1e-5f);
}
