/*
 * Plays touches into TapManager frame by frame and checks which presses count as taps and where
 * they are reported. The fixture's OnTap listener collects the positions in tapped, and the cases
 * compare that list after injecting their touches through Frame or Press. A tap has to be short,
 * nearly still, made in touch mode, outside a pause and not on the interface, and the cases break
 * these conditions one at a time.
 */
#include <gtest/gtest.h>

#include "engine/time/Clock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TouchPad.h"
#include "game/input/TapManager.h"
#include "tests/game/input/InputFixture.h"

namespace {

using engine::InputState;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

// Frames of 1/16 s add up exactly, so press lengths land where the table says.
class TapTest : public InputTest {
protected:
    // One sixteenth is a power of two, which a double holds exactly: three frames are 0.1875 s and
    // four are 0.25 s, with no rounding to carry a press over the limit between them.
    static constexpr double kStep = 1.0 / 16.0;
    TapTest() : InputTest(kStep) {}
    // Made before the input manager: the manager still decides the frame's input type first.
    void SetUp() override {
        taps = Make("TapManager")->AddComponent<TapManager>();
        taps->OnTap.Add([this](Vector3 p) { tapped.push_back(p); });
        StartManager(true);
    }
    // Holds a finger down for this many frames and lifts it moved by offset.
    void Press(int finger, Vector2 at, int frames, Vector2 offset = {0, 0}) {
        Frame([=](InputState& s) { s.InjectTouch(finger, TouchPhase::Began, at); });
        // The lift comes exactly this many steps after the press: for 3, the press frame, two
        // empty frames and then the lift, 3/16 s later. For 1 the loop does not run and the lift
        // comes in the next frame.
        for (int i = 1; i < frames; ++i)
            Frame();
        Frame([=](InputState& s) { s.InjectTouch(finger, TouchPhase::Ended, at + offset); });
    }

    TapManager* taps = nullptr;
    std::vector<Vector3> tapped;
};

struct TapCase {
    const char* name;
    int frames; // press length in frames of 1/16 s
    Vector2 offset;
    int finger;
    bool taps;
};

class TapByTimeAndDistance : public TapTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapByTimeAndDistance, RaisesAtTheStartPosition) {
    const TapCase& c = GetParam();
    Press(c.finger, {320, 180}, c.frames, c.offset);
    // The expected point leaves the offset out: a finger that wobbles still taps where it went
    // down, with z at 0.
    if (c.taps)
        EXPECT_EQ(tapped, std::vector<Vector3>{Vector3(320, 180, 0)});
    else
        EXPECT_TRUE(tapped.empty());
}

// The rows sit on both sides of each limit. Three frames tap and four do not; 9 pixels tap and 10
// do not. The straight-line length counts: (7, 7) is about 9.9 long and taps, while (7.2, -7.2) is
// about 10.2 and does not, although each part is under 10. Finger 9 counts and finger 10 does not.
INSTANTIATE_TEST_SUITE_P(
    Presses, TapByTimeAndDistance,
    ::testing::Values(TapCase{"Short", 2, {0, 0}, 0, true}, TapCase{"WithinTime", 3, {0, 0}, 0, true},
                      TapCase{"TooLong", 4, {0, 0}, 0, false}, TapCase{"AWobble", 3, {3, -4}, 0, true},
                      TapCase{"AWobbleTooLong", 4, {0, 5}, 0, false},
                      TapCase{"NinePixels", 3, {9, 0}, 0, true}, TapCase{"TenPixels", 3, {0, -10}, 0, false},
                      TapCase{"DiagonalUnderTen", 3, {7, 7}, 0, true},
                      TapCase{"DiagonalOverTen", 3, {7.2f, -7.2f}, 0, false},
                      TapCase{"Finger9", 3, {0, 0}, 9, true}, TapCase{"Finger10", 3, {0, 0}, 10, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TapTest, TwoFingersLiftedTogetherTapInTouchOrder) {
    Frame([](InputState& s) { s.InjectTouch(4, TouchPhase::Began, {10, 10}); });
    Frame([](InputState& s) { s.InjectTouch(2, TouchPhase::Began, {20, 20}); });
    // Finger 2 is lifted first and has the lower number, so only the order in which the fingers
    // went down puts {10, 10} first.
    Frame([](InputState& s) {
        s.InjectTouch(2, TouchPhase::Ended, {20, 20});
        s.InjectTouch(4, TouchPhase::Ended, {10, 10});
    });
    EXPECT_EQ(tapped, (std::vector<Vector3>{{10, 10, 0}, {20, 20, 0}}));
}

TEST_F(TapTest, ACanceledTouchRaisesNothing) {
    Frame([](InputState& s) { s.InjectTouch(0, TouchPhase::Began, {10, 10}); });
    // Short and unmoved, this press would tap if it were lifted; the phase alone rules it out.
    Frame([](InputState& s) { s.InjectTouch(0, TouchPhase::Canceled, {10, 10}); });
    Frame();
    EXPECT_TRUE(tapped.empty());
}

TEST_F(TapTest, APressAndLiftWithinOneFrameTaps) {
    Frame([](InputState& s) {
        s.InjectTouch(0, TouchPhase::Began, {10, 10});
        s.InjectTouch(0, TouchPhase::Ended, {10, 10});
    });
    // The extra frame leaves open in which of the two frames the tap is raised.
    Frame();
    EXPECT_EQ(tapped, std::vector<Vector3>{Vector3(10, 10, 0)});
}

TEST_F(TapTest, PressesAreTimedInRealTimeAndThePauseTakesNone) {
    struct Case {
        const char* name;
        float timeScale;
        int frames;
        bool taps;
    };
    // At scale 0.25 four frames are 0.25 s of real time but only 0.0625 s of game time. Measured
    // in game time that press would tap, so its false shows that the real clock is used. At scale
    // 0 even the short press gives nothing.
    const Case cases[] = {{"SlowMotionShort", 0.25f, 3, true},
                          {"SlowMotionLong", 0.25f, 4, false},
                          {"Paused", 0, 2, false},
                          {"PausedLong", 0, 40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::SetTimeScale(c.timeScale);
        Press(0, {10, 10}, c.frames);
        EXPECT_EQ(tapped.size(), c.taps ? 1u : 0u);
        // Emptied so that the next case counts from zero.
        tapped.clear();
    }
    engine::Time::SetTimeScale(1);
    // Held from before the pause into it, or from the pause out of it.
    Frame([](InputState& s) { s.InjectTouch(0, TouchPhase::Began, {10, 10}); });
    // Finger 0 goes down in play and lifts in the pause, finger 1 the other way round. Both
    // presses last one frame and do not move, so only the pause can rule them out.
    engine::Time::SetTimeScale(0);
    Frame([](InputState& s) { s.InjectTouch(0, TouchPhase::Ended, {10, 10}); });
    Frame([](InputState& s) { s.InjectTouch(1, TouchPhase::Began, {10, 10}); });
    engine::Time::SetTimeScale(1);
    Frame([](InputState& s) { s.InjectTouch(1, TouchPhase::Ended, {10, 10}); });
    EXPECT_TRUE(tapped.empty());
}

TEST_F(TapTest, TapsOnTheInterfaceStayOutOfTheWorldButTheLookPadLetsThemThrough) {
    engine::RectTransform* canvas = engine::RectTransform::Create("Canvas", nullptr, host);
    canvas->gameObject()->AddComponent<engine::Canvas>();
    canvas->gameObject()->AddComponent<engine::GraphicRaycaster>();
    Make("EventSystem")->AddComponent<engine::EventSystem>();
    auto box = [&](const char* name, Vector2 centre, Vector2 size, engine::Transform* parent) {
        engine::RectTransform* r = engine::RectTransform::Create(name, parent, host);
        // With both anchors on the parent's origin corner, anchoredPosition is an offset from that
        // corner, and sizeDelta is the full size.
        r->anchorMin = r->anchorMax = {0, 0};
        r->anchoredPosition = centre;
        r->sizeDelta = size;
        r->gameObject()->AddComponent<engine::UIImage>();
        return r->gameObject();
    };
    engine::GameObject* pad = box("LookPad", {960, 360}, {640, 720}, canvas);
    pad->AddComponent<engine::TouchPad>();
    // The pad spans x 640 to 1280, so 260 from its corner is x 900 on the screen: finger 3's press
    // at {900, 300} lands on this hint.
    box("Hint", {260, 300}, {40, 40}, pad->transform());
    // The button covers x 1160 to 1240 and y 620 to 700, inside the pad's area, but is the pad's
    // sibling and not its child. A press there has to count for the button and stay out of the
    // world.
    box("PauseButton", {1200, 660}, {80, 80}, canvas);
    box("Joystick", {200, 200}, {400, 400}, canvas);
    Frame();
    Press(0, {1200, 660}, 2);
    Press(1, {100, 100}, 2);
    EXPECT_TRUE(tapped.empty()) << "the pause button and the joystick are the interface";
    Press(2, {700, 500}, 2);
    Press(3, {900, 300}, 2);
    // Open world: past the joystick, which ends at x 400, and short of the pad, which begins at x
    // 640.
    Press(4, {500, 600}, 2);
    EXPECT_EQ(tapped, (std::vector<Vector3>{{700, 500, 0}, {900, 300, 0}, {500, 600, 0}}))
        << "the look pad and what lies on it, and the open world";
}

TEST_F(TapTest, AFirstTouchFromAnotherModeAlreadyCounts) {
    // The manager starts in touch mode; the mouse takes it out, so the press below has to bring it
    // back in the very frame it begins.
    Frame([](InputState& s) { s.InjectMouseMove({90, 90}); });
    ASSERT_EQ(manager->CurrentInput(), InputTypes::KeyboardAndMouse);
    Press(0, {10, 10}, 2);
    EXPECT_EQ(tapped.size(), 1u) << "the manager switches to touch before the taps are read";
}

TEST_F(TapTest, NoTapsOutsideTouchMode) {
    struct Case {
        const char* name;
        InputEvents leaveTouch;
        InputTypes mode;
    };
    const Case cases[] = {{"Gamepad",
                           [](InputState& s) {
                               s.InjectGamepadAdded(kPadA, "Pad A");
                               s.InjectGamepadButton(kPadA, engine::GamepadButton::South, true);
                           },
                           InputTypes::Gamepad},
                          {"Mouse",
                           [](InputState& s) {
                               s.InjectMouseMove({90, 90});
                           },
                           InputTypes::KeyboardAndMouse}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This press also brings the manager back to touch after the case before. It is short and
        // unmoved, so only the change of mode between press and lift can drop the tap.
        Frame([](InputState& s) { s.InjectTouch(0, TouchPhase::Began, {10, 10}); });
        Frame(c.leaveTouch);
        ASSERT_EQ(manager->CurrentInput(), c.mode);
        Frame([](InputState& s) { s.InjectTouch(0, TouchPhase::Ended, {10, 10}); });
        EXPECT_TRUE(tapped.empty());
    }
}

} // namespace
