/*
 * Fixes the conventions of the math helpers: angles in degrees, a left-handed frame with +Y up,
 * and Euler turns applied about Z, then X, then Y. Rotations are compared by the angle between
 * them rather than by components, because several angle triples and both quaternion signs can
 * describe one rotation. The scalar, matrix and damping tests use small inputs whose results can
 * be worked out by hand, including degenerate ones such as zero vectors and empty ranges.
 */
#include "engine/math/Math.h"
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

void ExpectVec(const Vector3& actual, const Vector3& expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Same rotation (q and -q are one rotation).
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float tolDegrees = 0.01f) {
    EXPECT_LT(QuatAngle(a, b), tolDegrees);
}

} // namespace

// Angles in degrees in X, Y, Z order: in goes to Euler, and out is the triple EulerAngles must
// give back.
struct EulerCase {
    Vector3 in, out;
};

TEST(Euler, RoundTripTable) {
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{10, 370, -45}, {10, 10, 315}},
        {{0, 0, 720}, {0, 0, 0}},
        {{-45, -135, -170}, {315, 225, 190}},
        {{100, 0, 0}, {80, 180, 180}}, // X beyond 90 is re-expressed
        {{90, 30, 0}, {90, 30, 0}},    // gimbal: Z folds into Y
        {{90, 30, 20}, {90, 10, 0}},   // at +90 only Y - Z is defined
        {{-90, 30, 20}, {270, 50, 0}}, // at -90 only Y + Z is defined
        {{270, 0, 45}, {270, 45, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "in " << c.in.x << " " << c.in.y << " " << c.in.z);
        Vector3 e = EulerAngles(Euler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // DeltaAngle compares around the circle, so a tiny rounding across 0 or 360 does not
            // count as an error of a full turn. The two checks above still hold each angle to [0,
            // 360).
            EXPECT_NEAR(DeltaAngle(e[i], c.out[i]), 0.0f, 1e-3f) << "axis " << i << " got " << e[i];
        }
        // Rows such as (100, 0, 0) to (80, 180, 180) change all the numbers, so the rotation
        // itself is compared as well.
        ExpectSameRotation(Euler(e), Euler(c.in));
    }
}

TEST(Euler, RandomRotationsRoundTrip) {
    // The fixed seed makes a failing rotation come up again on the next run.
    RandomGenerator rng(7);
    for (int i = 0; i < 2000; ++i) {
        Quaternion q = rng.Rotation();
        ExpectSameRotation(Euler(EulerAngles(q)), q, 0.02f);
    }
}

TEST(Euler, ConventionIsZThenXThenY) {
    ExpectVec(Euler(0, 90, 0) * kVectorForward, kVectorRight);
    ExpectVec(Euler(90, 0, 0) * kVectorForward, kVectorDown);
    ExpectVec(Euler(0, 0, 90) * kVectorRight, kVectorUp);
    // Z first: right turns up about Z, then the Y turn leaves up alone.
    ExpectVec(Euler(0, 90, 90) * kVectorRight, kVectorUp);
    // The rightmost factor acts first on a vector, so this product turns about Z, then X, then Y.
    ExpectSameRotation(Euler(20, 30, 40), AngleAxis(30, kVectorUp) * AngleAxis(20, kVectorRight) *
                                              AngleAxis(40, kVectorForward));
    // A quarter turn about local Z composes with the Euler angles (the rotating stones rely on it).
    ExpectSameRotation(Euler(15, 60, 10) * Euler(0, 0, -90), Euler(15, 60, -80));
}

TEST(Rotation, LookRotationIsLeftHanded) {
    ExpectSameRotation(LookRotation(kVectorForward), QuaternionIdentity());
    ExpectSameRotation(LookRotation(kVectorRight), Euler(0, 90, 0));
    ExpectVec(Right(QuaternionIdentity()), kVectorRight);
    ExpectVec(Up(QuaternionIdentity()), kVectorUp);
    for (Vector3 d : {Vector3(1, 2, 3), Vector3(-4, 0.5f, -1), Vector3(0, -1, 0.01f)}) {
        Quaternion q = LookRotation(d);
        ExpectVec(Forward(q), glm::normalize(d));
        EXPECT_GE(Up(q).y, 0.0f);             // up stays on the +Y side
        EXPECT_NEAR(Right(q).y, 0.0f, 1e-5f); // no roll
    }
    // A zero vector has no direction to face, so the result falls back to identity.
    ExpectSameRotation(LookRotation(kVectorZero), QuaternionIdentity());
    ExpectVec(Forward(LookRotation(kVectorUp)), kVectorUp); // parallel to up still faces it
    EXPECT_NEAR(SignedAngle(kVectorForward, kVectorRight, kVectorUp), 90.0f, 1e-4f);
}

TEST(Rotation, FromToRotateTowardsAndSlerp) {
    // Up to down is the hard pair: the cross product of opposite vectors is zero and gives no
    // axis. Any perpendicular axis would do, so only the turned direction is checked, not the
    // rotation.
    for (auto [a, b] : {std::pair{Vector3(1, 0, 0), Vector3(0, 1, 1)}, std::pair{kVectorUp, kVectorDown},
                        std::pair{Vector3(1, 2, 3), Vector3(1, 2, 3)}})
        ExpectVec(FromToRotation(a, b) * glm::normalize(a), glm::normalize(b));
    Quaternion to = Euler(0, 90, 0);
    EXPECT_NEAR(QuatAngle(QuaternionIdentity(), to), 90.0f, 1e-3f);
    EXPECT_NEAR(QuatAngle(QuaternionIdentity(), RotateTowards(QuaternionIdentity(), to, 30)), 30.0f, 1e-3f);
    // Only 90 degrees separate the two, so a limit of 200 stops at the target instead of passing
    // it.
    ExpectSameRotation(RotateTowards(QuaternionIdentity(), to, 200), to);
    ExpectSameRotation(Slerp(QuaternionIdentity(), to, 0.5f), Euler(0, 45, 0));
    // Negating a quaternion keeps its rotation, but blending the raw components halfway to -to
    // would give a turn of -135 degrees. Getting 45 needs the sign flipped first.
    ExpectSameRotation(Lerp(QuaternionIdentity(), -to, 0.5f), Euler(0, 45, 0)); // short way
    // Vector slerp: direction along the arc, length linear.
    ExpectVec(Slerp(Vector3(1, 0, 0), Vector3(0, 0, 2), 0.5f),
              Vector3(1.5f / std::sqrt(2.0f), 0, 1.5f / std::sqrt(2.0f)));
    // The lengths 1 and 3 average to 2. The directions are opposite, so the arc between them is
    // not unique and only the length is checked.
    EXPECT_NEAR(glm::length(Slerp(kVectorRight, kVectorLeft * 3.0f, 0.5f)), 2.0f, 1e-4f);
}

TEST(Rotation, NormalizeSafe) {
    Quaternion q = NormalizeSafe(Quaternion(2, 0, 0, 2));
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    // Neither a zero nor a NaN quaternion can be normalized by dividing by its length, so both
    // must become identity.
    ExpectSameRotation(NormalizeSafe(Quaternion(0, 0, 0, 0)), QuaternionIdentity());
    ExpectSameRotation(NormalizeSafe(Quaternion(NAN, 0, 0, 0)), QuaternionIdentity());
}

TEST(Matrix, TRS) {
    Matrix4x4 m = TRS({1, 2, 3}, Euler(0, 90, 0), {2, 2, 2});
    // Scale comes first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), turns to
    // (2, 0, 0) and moves to (3, 2, 3). MultiplyVector leaves out the last step.
    ExpectVec(MultiplyPoint3x4(m, kVectorForward), Vector3(3, 2, 3));
    ExpectVec(MultiplyVector(m, kVectorForward), Vector3(2, 0, 0));
}

TEST(Scalar, Helpers) {
    EXPECT_FLOAT_EQ(Repeat(-1, 360), 359);
    // The value climbs to 2 and comes back, so 3 gives 4 - 3 = 1.
    EXPECT_FLOAT_EQ(PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
    // The short way from 350 to 10 is +20, so the midpoint is 360, which Repeat folds to 0.
    EXPECT_NEAR(Repeat(LerpAngle(350, 10, 0.5f), 360), 0, 1e-4f);
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(MoveTowards(0, 1, 3), 1);
    ExpectVec(MoveTowards(Vector3(0), Vector3(0, 0, 10), 4), Vector3(0, 0, 4));
    EXPECT_FLOAT_EQ(InverseLerp(2, 4, 3), 0.5f);
    // A range of zero width gives 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(InverseLerp(2, 2, 3), 0);
    EXPECT_FLOAT_EQ(Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(LerpUnclamped(0, 10, 1.5f), 15);
    EXPECT_FLOAT_EQ(SmoothStep(0, 1, 0.25f), 0.15625f);
    // Halves round to the even neighbour, so 2.5 goes down to 2 while 3.5 goes up to 4.
    EXPECT_EQ(RoundToInt(2.5f), 2);
    EXPECT_EQ(RoundToInt(3.5f), 4);
    EXPECT_EQ(RoundToInt(-2.5f), -2);
    EXPECT_EQ(RoundToInt(-2.6f), -3);
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    EXPECT_NEAR(Angle(Vector3(1, 0, 0), Vector3(1, 1, 0)), 45, 1e-4f);
    ExpectVec(ProjectOnPlane({1, 2, 3}, kVectorUp), {1, 0, 3});
    ExpectVec(Reflect({1, -1, 0}, kVectorUp), {1, 1, 0});
    EXPECT_NEAR(glm::length(ClampMagnitude(Vector3(3, 4, 0), 2)), 2, 1e-5f);
}

TEST(SmoothDamp, ConvergesWithoutOvershoot) {
    // v and pv carry the velocity from one step to the next, so each damped value needs its own.
    float x = 0, v = 0;
    Vector3 p(0), pv(0);
    const Vector3 target(10, -5, 2);
    float prev = x;
    for (int i = 0; i < 300; ++i) { // 5 s at 60 Hz
        x = SmoothDamp(x, 10, v, 0.3f, kInfinity, 1.0f / 60);
        p = SmoothDamp(p, target, pv, 0.3f, kInfinity, 1.0f / 60);
        ASSERT_LE(x, 10.0f);
        ASSERT_GE(x, prev);
        // p starts at the origin, so target is also the direction of travel, and this dot product
        // turns negative once p passes the target.
        ASSERT_GE(glm::dot(target - p, target), -1e-4f); // never past the target
        prev = x;
    }
    EXPECT_NEAR(x, 10, 1e-3f);
    ExpectVec(p, target, 1e-3f);
    // Big steps do not overshoot either, and a zero step changes nothing.
    x = 0, v = 0;
    for (int i = 0; i < 10; ++i)
        ASSERT_LE(x = SmoothDamp(x, 1, v, 0.1f, kInfinity, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(SmoothDamp(0.5f, 1, v, 0.1f, kInfinity, 0), 0.5f);
}
