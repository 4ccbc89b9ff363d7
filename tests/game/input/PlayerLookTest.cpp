/*
 * Checks that looking around turns the body by the same angle at 30 and 60 frames a second, for
 * mouse and gamepad, and that the pitch stays within 90 degrees either way. The frame-rate tests
 * pass their parameter to the fixture as the frame step and spread one second of input over the
 * matching number of frames. The pitch test needs no level and calls the clamp directly.
 */
#include <cmath>

#include "tests/game/input/PlayerFixture.h"

namespace {

// The turn of one second of look input must not depend on how many frames it is spread over.
class LookAtFrameRate : public PlayerTest, public ::testing::WithParamInterface<double> {
protected:
    LookAtFrameRate() : PlayerTest(GetParam()) {}
    // Maps the angle to a signed one, so that 350 reads as -10.
    float Yaw() const {
        float y = player->transform()->eulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    // Rounds because the division may land just below a whole number, which a plain cast would cut
    // to one frame less.
    int FramesPerSecond() const { return static_cast<int>(std::lround(1.0 / GetParam())); }
};

TEST_P(LookAtFrameRate, AMouseSweepTurnsTheSameAtAnyRate) {
    LoadLevel(kFlatFloor);
    int frames = FramesPerSecond();
    // 4 units a frame at 30 fps and 2 at 60, the same 120 in total.
    float perFrame = 120.0f / static_cast<float>(frames);
    for (int i = 0; i < frames; ++i)
        Frame([perFrame](engine::InputState& s) {
            s.InjectMouseMove(s.MousePosition() + engine::Vector2(perFrame, 0), {perFrame, 0});
        });
    EXPECT_NEAR(Yaw(), 120 * Options{}.sensitivity, 0.01f) << "mouse deltas turn by what they covered";
    EXPECT_TRUE(input.RelativeMouseMode()) << "the pointer cannot leave the window while looking";
}

TEST_P(LookAtFrameRate, AHeldRightStickTurnsTheSameAtAnyRate) {
    // Comes before LoadLevel, which would otherwise start the manager without the pad.
    StartManager(false, true);
    ASSERT_EQ(manager->CurrentInput(), InputTypes::Gamepad);
    LoadLevel(kFlatFloor);
    float before = Yaw();
    Frame([](engine::InputState& s) { s.InjectGamepadAxis(kPadA, engine::GamepadAxis::RightX, 1); });
    // The frame that pushed the stick counts as the first. One frame more would add 4.5 degrees at
    // 30 fps, beyond the tolerance.
    harness.RunFrames(FramesPerSecond() - 1);
    Frame([](engine::InputState& s) { s.InjectGamepadAxis(kPadA, engine::GamepadAxis::RightX, 0); });
    // A full stick turns 300 degrees a second at sensitivity 1: 135 at the default 0.45.
    EXPECT_NEAR(Yaw() - before, 135, 2.7f) << "one second of full stick";
    EXPECT_FALSE(input.RelativeMouseMode()) << "no pointer lock for the pad";
}

INSTANTIATE_TEST_SUITE_P(Rates, LookAtFrameRate, ::testing::Values(1.0 / 30.0, 1.0 / 60.0),
                         [](const auto& info) {
                             return std::to_string(std::lround(1.0 / info.param)) + "fps";
                         });

struct ClampCase {
    float pitch;
    float clamped;
};

class PitchClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(PitchClamp, LimitsThePitchToTheRange) {
    MouseLook look;
    engine::Quaternion q =
        look.ClampRotationAroundXAxis(engine::AngleAxis(GetParam().pitch, engine::kVectorRight));
    // For a turn about X, x / w is the tangent of half the angle. The ratio does not depend on the
    // quaternion's length.
    EXPECT_NEAR(2 * engine::kRad2Deg * std::atan(q.x / q.w), GetParam().clamped, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Angles, PitchClamp,
                         ::testing::Values(ClampCase{0, 0}, ClampCase{45, 45}, ClampCase{-89, -89},
                                           ClampCase{95, 90}, ClampCase{-120, -90}, ClampCase{170, 90}));

} // namespace
