/*
 * Pins down how InputManager picks the active input type and how its queries answer in that type.
 * Tables of cases supply device events and expected results; the fixture's feed applies the events
 * at the start of a frame, the manager reacts during it, and the test then compares announcements,
 * log lines or query results. Order matters: the manager is started, brought into the wanted type
 * by further events, and the recorded announcements are cleared where the start must not count.
 * Held controls carry over between frames, so later steps build on earlier ones.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Object.h"
#include "engine/time/Clock.h"
#include "tests/game/input/InputFixture.h"

namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::InputState;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;
using IT = InputTypes;

// --- Start

struct StartCase {
    const char* name;
    bool touchScreen;
    bool pad;
    // Expected announcements in order. The last one must also be the current type, so the list
    // cannot be empty.
    std::vector<IT> announced;
    std::vector<std::string> lines;
};

class InputStart : public InputTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(InputStart, AnnouncesTheStartTypeOnce) {
    const StartCase& c = GetParam();
    StartManager(c.touchScreen, c.pad);
    EXPECT_EQ(announced, c.announced);
    EXPECT_EQ(manager->CurrentInput(), c.announced.back());
    EXPECT_EQ(SwitchLines(), c.lines);
}

// A pad found at the start is announced and logged as a switch. With a touch screen the touch type
// follows and wins, but without a log line, hence two announcements and one line in
// TouchScreenWithPad. Without a pad the start type is announced and nothing is logged.
INSTANTIATE_TEST_SUITE_P(
    Devices, InputStart,
    ::testing::Values(
        StartCase{"TouchScreen", true, false, {IT::Touch}, {}},
        StartCase{"TouchScreenWithPad", true, true, {IT::Gamepad, IT::Touch}, {"Input changed: Gamepad"}},
        StartCase{"Desktop", false, false, {IT::KeyboardAndMouse}, {}},
        StartCase{"DesktopWithPad", false, true, {IT::Gamepad}, {"Input changed: Gamepad"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Switch probes, one frame of device events from each start type

struct ProbeCase {
    const char* name;
    IT from;
    InputEvents events;
    std::vector<IT> switches; // announced after the start
};

class InputProbe : public InputTest, public ::testing::WithParamInterface<ProbeCase> {
protected:
    // A pad is connected in each of the three types, so probes with pad events reach a device.
    // Without a touch screen that makes gamepad the start type, and keyboard-and-mouse is then
    // entered by a mouse move. The list is cleared last, leaving what the probe itself announces.
    void StartIn(IT type) {
        switch (type) {
        case IT::Touch:
            StartManager(true, true);
            break;
        case IT::KeyboardAndMouse:
            StartManager(false, true);
            Frame([](InputState& s) { s.InjectMouseMove({5, 5}); });
            break;
        case IT::Gamepad:
            StartManager(false, true);
            break;
        }
        ASSERT_EQ(manager->CurrentInput(), type);
        announced.clear();
    }
};

TEST_P(InputProbe, SwitchesToWhatWasUsed) {
    const ProbeCase& c = GetParam();
    StartIn(c.from);
    Frame(c.events);
    EXPECT_EQ(announced, c.switches);
    // An empty list means that the probe was ignored, so the starting type must still be current.
    EXPECT_EQ(manager->CurrentInput(), c.switches.empty() ? c.from : c.switches.back());
}

const auto kMouseMove = [](InputState& s) { s.InjectMouseMove({40, 30}); };
// The position is passed back unchanged with a delta of 3, so a manager that compared positions
// alone would miss this move.
const auto kLockedMouseMove = [](InputState& s) { s.InjectMouseMove(s.MousePosition(), {3, 0}); };
const auto kKeyW = [](InputState& s) { s.InjectKey(KeyCode::W, true); };
const auto kKeyLeft = [](InputState& s) { s.InjectKey(KeyCode::LeftArrow, true); };
const auto kKeySpace = [](InputState& s) { s.InjectKey(KeyCode::Space, true); };
const auto kMouseClick = [](InputState& s) { s.InjectMouseButton(0, true); };
const auto kCross = [](InputState& s) { s.InjectGamepadButton(kPadA, GamepadButton::South, true); };
const auto kSelect = [](InputState& s) { s.InjectGamepadButton(kPadA, GamepadButton::Back, true); };
// A push of 0.6 in the negative direction counts as use, so the size of the value decides and not
// its sign; the 0.08 of the next probe is too small.
const auto kStickPush = [](InputState& s) { s.InjectGamepadAxis(kPadA, GamepadAxis::RightY, -0.6f); };
const auto kStickDrift = [](InputState& s) { s.InjectGamepadAxis(kPadA, GamepadAxis::LeftX, 0.08f); };
const auto kStickClick = [](InputState& s) { s.InjectGamepadButton(kPadA, GamepadButton::LeftStick, true); };
const auto kTouch0 = [](InputState& s) { s.InjectTouch(0, TouchPhase::Began, {100, 100}); };
// Fingers 9 and 10 straddle the limit: a touch with id 9 still switches, one with id 10 does not.
const auto kTouch9 = [](InputState& s) { s.InjectTouch(9, TouchPhase::Began, {100, 100}); };
const auto kTouch10 = [](InputState& s) { s.InjectTouch(10, TouchPhase::Began, {100, 100}); };

// Space and a mouse click are ignored in touch mode, although both fire in keyboard-and-mouse
// mode, and so is a stick click. When several devices act in one frame the order is fixed: mouse,
// then pad, then touch. Each hit is announced and the last one stays, so Cross plus a touch gives
// Gamepad, then Touch.
INSTANTIATE_TEST_SUITE_P(
    Devices, InputProbe,
    ::testing::Values(ProbeCase{"TouchToMouseMove", IT::Touch, kMouseMove, {IT::KeyboardAndMouse}},
                      ProbeCase{"TouchToKeyW", IT::Touch, kKeyW, {IT::KeyboardAndMouse}},
                      ProbeCase{"TouchToArrow", IT::Touch, kKeyLeft, {IT::KeyboardAndMouse}},
                      ProbeCase{"TouchIgnoresSpace", IT::Touch, kKeySpace, {}},
                      ProbeCase{"TouchIgnoresMouseClick", IT::Touch, kMouseClick, {}},
                      ProbeCase{"TouchToCross", IT::Touch, kCross, {IT::Gamepad}},
                      ProbeCase{"TouchToSelect", IT::Touch, kSelect, {IT::Gamepad}},
                      ProbeCase{"TouchToStick", IT::Touch, kStickPush, {IT::Gamepad}},
                      ProbeCase{"TouchIgnoresStickDrift", IT::Touch, kStickDrift, {}},
                      ProbeCase{"TouchIgnoresStickClick", IT::Touch, kStickClick, {}},
                      ProbeCase{"KeyboardToTouch", IT::KeyboardAndMouse, kTouch0, {IT::Touch}},
                      ProbeCase{"KeyboardToTouchFinger9", IT::KeyboardAndMouse, kTouch9, {IT::Touch}},
                      ProbeCase{"KeyboardIgnoresFinger10", IT::KeyboardAndMouse, kTouch10, {}},
                      ProbeCase{"KeyboardToCross", IT::KeyboardAndMouse, kCross, {IT::Gamepad}},
                      ProbeCase{"KeyboardStaysOnMouse", IT::KeyboardAndMouse, kMouseMove, {}},
                      ProbeCase{"GamepadToMouseMove", IT::Gamepad, kMouseMove, {IT::KeyboardAndMouse}},
                      ProbeCase{
                          "GamepadToLockedMouseMove", IT::Gamepad, kLockedMouseMove, {IT::KeyboardAndMouse}},
                      ProbeCase{"GamepadToTouch", IT::Gamepad, kTouch0, {IT::Touch}},
                      ProbeCase{"GamepadStaysOnCross", IT::Gamepad, kCross, {}},
                      ProbeCase{"LaterProbeWinsPadOverMouse",
                                IT::Touch,
                                [](InputState& s) {
                                    kMouseMove(s);
                                    kCross(s);
                                },
                                {IT::KeyboardAndMouse, IT::Gamepad}},
                      ProbeCase{"LaterProbeWinsTouchOverPad",
                                IT::KeyboardAndMouse,
                                [](InputState& s) {
                                    kCross(s);
                                    kTouch0(s);
                                },
                                {IT::Gamepad, IT::Touch}}),
    [](const auto& info) { return std::string(info.param.name); });

// Text typed in the switching frame is appended to the log line after the type name.
TEST_F(InputTest, KeyboardSwitchLogsTheTypedText) {
    StartManager(true);
    Frame([](InputState& s) {
        s.InjectKey(KeyCode::W, true);
        s.InjectText("w");
    });
    EXPECT_EQ(SwitchLines(), std::vector<std::string>{"Input changed: KeyboardAndMouse w"});
}

TEST_F(InputTest, AStillMouseDoesNotSwitchAgain) {
    StartManager(true);
    Frame(kMouseMove);
    Frame(kTouch0);
    // The pointer still rests at {40, 30} from the earlier move. A move is a change since the last
    // seen position, so this frame without events must leave touch in use.
    Frame();
    EXPECT_EQ(manager->CurrentInput(), IT::Touch) << "the mouse has not moved since it was last seen";
}

// --- Move and look queries per input type

struct AxisCase {
    const char* name;
    IT mode;
    // Swaps the roles of the two sticks; the keyboard and touch rows expect the same numbers
    // either way.
    bool switched;
    InputEvents events;
    // Look values are given before sensitivity; the test multiplies them by the default from
    // Options.
    float moveX, moveY, lookX, lookY;
};

class InputAxes : public InputTest, public ::testing::WithParamInterface<AxisCase> {
protected:
    void SetUp() override {
        // No dead zone, so the stick values read as injected.
        input.stickDeadZoneInner = 0;
        input.stickDeadZoneOuter = 1;
    }
};

TEST_P(InputAxes, FollowTheActiveType) {
    const AxisCase& c = GetParam();
    MakeSettings()->saveData.options.isControlsSwitched = c.switched;
    switch (c.mode) {
    case IT::Touch:
        StartManager(true);
        break;
    case IT::KeyboardAndMouse:
        StartManager(false);
        break;
    case IT::Gamepad:
        StartManager(false, true);
        break;
    }
    Frame(c.events);
    ASSERT_EQ(manager->CurrentInput(), c.mode);
    const float s = Options{}.sensitivity;
    EXPECT_FLOAT_EQ(manager->GetMoveAxisX(), c.moveX);
    EXPECT_FLOAT_EQ(manager->GetMoveAxisY(), c.moveY);
    EXPECT_FLOAT_EQ(manager->GetLookAxisX(), c.lookX * s);
    EXPECT_FLOAT_EQ(manager->GetLookAxisY(), c.lookY * s);
}

void Sticks(InputState& s, Vector2 left, Vector2 right) {
    s.InjectGamepadAxis(kPadA, GamepadAxis::LeftX, left.x);
    s.InjectGamepadAxis(kPadA, GamepadAxis::LeftY, left.y);
    s.InjectGamepadAxis(kPadA, GamepadAxis::RightX, right.x);
    s.InjectGamepadAxis(kPadA, GamepadAxis::RightY, right.y);
}

void Pad(InputState& s, std::initializer_list<GamepadButton> held) {
    for (GamepadButton b : held)
        s.InjectGamepadButton(kPadA, b, true);
}

// D is a positive key and S a negative one in the test map, hence moves of 1 and -1. The look
// values are the mouse delta, 10 and -4.
void KeysAndMouse(InputState& s) {
    s.InjectKey(KeyCode::D, true);
    s.InjectKey(KeyCode::S, true);
    s.InjectMouseMove({0, 0}, {10, -4});
    // The widgets' inputs do not reach the keyboard-and-mouse look.
    s.Virtual().SetExternalAxis("Look X", 7);
}

void Widgets(InputState& s) {
    s.Virtual().SetExternalAxis("Horizontal", 0.3f);
    s.Virtual().SetExternalAxis("Vertical", -0.6f);
    s.Virtual().SetExternalAxis("Look X", 2);
    s.Virtual().SetExternalAxis("Look Y", -1);
}

// The D-pad adds a whole 1 to the move stick: 0.5 and 0.25 with right and up become 1.5 and 1.25.
// With opposite directions held the negative one counts alone, giving 0.5 - 1 = -0.5 and 0.25 - 1
// = -0.75. The sum has no limit, so a stick at -1 with left reads -2. When the controls are
// switched the right stick moves and the D-pad stays with it: 0.5 + 1 = 1.5, while look is 0.
INSTANTIATE_TEST_SUITE_P(
    Types, InputAxes,
    ::testing::Values(AxisCase{"Keyboard", IT::KeyboardAndMouse, false, KeysAndMouse, 1, -1, 10, -4},
                      AxisCase{"KeyboardSwitchedIsTheSame", IT::KeyboardAndMouse, true, KeysAndMouse, 1, -1,
                               10, -4},
                      AxisCase{"Touch", IT::Touch, false, Widgets, 0.3f, -0.6f, 2, -1},
                      AxisCase{"TouchSwitchedIsTheSame", IT::Touch, true, Widgets, 0.3f, -0.6f, 2, -1},
                      AxisCase{"Gamepad", IT::Gamepad, false,
                               [](InputState& s) {
                                   Sticks(s, {0.5f, 0.25f}, {-0.4f, 0.8f});
                               },
                               0.5f, 0.25f, -0.4f, 0.8f},
                      AxisCase{"GamepadSwitched", IT::Gamepad, true,
                               [](InputState& s) {
                                   Sticks(s, {0.5f, 0.25f}, {-0.4f, 0.8f});
                               },
                               -0.4f, 0.8f, 0.5f, 0.25f},
                      AxisCase{"DpadAddsToTheStick", IT::Gamepad, false,
                               [](InputState& s) {
                                   Sticks(s, {0.5f, 0.25f}, {0, 0});
                                   Pad(s, {GamepadButton::DpadRight, GamepadButton::DpadUp});
                               },
                               1.5f, 1.25f, 0, 0},
                      AxisCase{"DpadNegativeWinsWhenBothHeld", IT::Gamepad, false,
                               [](InputState& s) {
                                   Sticks(s, {0.5f, 0.25f}, {0, 0});
                                   Pad(s, {GamepadButton::DpadLeft, GamepadButton::DpadRight,
                                           GamepadButton::DpadDown, GamepadButton::DpadUp});
                               },
                               -0.5f, -0.75f, 0, 0},
                      AxisCase{"DpadIsNotClamped", IT::Gamepad, false,
                               [](InputState& s) {
                                   Sticks(s, {-1, 0}, {0, 0});
                                   Pad(s, {GamepadButton::DpadLeft});
                               },
                               -2, 0, 0, 0},
                      AxisCase{"DpadStaysOnMoveWhenSwitched", IT::Gamepad, true,
                               [](InputState& s) {
                                   Sticks(s, {0, 0}, {0.5f, 0});
                                   Pad(s, {GamepadButton::DpadRight});
                               },
                               1.5f, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModifierCase {
    const char* name;
    IT mode;
    InputEvents look; // a look input of 1 on x
    // True for mouse and touch pad, whose look is multiplied by the eased modifier. The stick's
    // look stays at the plain sensitivity, though the modifier itself eases just the same.
    bool followsModifier;
};

class InputLookModifier : public InputTest, public ::testing::WithParamInterface<ModifierCase> {
protected:
    void SetUp() override {
        input.stickDeadZoneInner = 0;
        input.stickDeadZoneOuter = 1;
    }
};

TEST_P(InputLookModifier, EasesAFifthOfTheWayPerFrame) {
    const ModifierCase& c = GetParam();
    StartManager(c.mode == IT::Touch, c.mode == IT::Gamepad);
    ASSERT_EQ(manager->CurrentInput(), c.mode);
    manager->SetLookSensitivityModifier(0.15f);
    // No GameSettings object is made in this test, and the default sensitivity is expected all the
    // same.
    const float s = Options{}.sensitivity;
    float expected = 1;
    for (int frame = 1; frame <= 20; ++frame) {
        Frame(c.look);
        // The value set above is a target, approached by a fifth of the remaining distance per
        // frame: 1, then 0.83, then 0.694. After n frames 0.85 * 0.8^n remains, about 0.0098 after
        // 20, so the loop is just long enough for the closing check against 0.01.
        expected += (0.15f - expected) * 0.2f;
        ASSERT_NEAR(manager->LookSensitivityModifier(), expected, 1e-5f) << "frame " << frame;
        EXPECT_NEAR(manager->GetLookAxisX(), c.followsModifier ? s * expected : s, 1e-5f)
            << "frame " << frame;
    }
    EXPECT_NEAR(manager->LookSensitivityModifier(), 0.15f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Types, InputLookModifier,
    ::testing::Values(ModifierCase{"Mouse", IT::KeyboardAndMouse,
                                   [](InputState& s) {
                                       s.InjectMouseMove({0, 0}, {1, 0});
                                   },
                                   true},
                      ModifierCase{"TouchPad", IT::Touch,
                                   [](InputState& s) { s.Virtual().SetExternalAxis("Look X", 1); }, true},
                      ModifierCase{"Stick", IT::Gamepad,
                                   [](InputState& s) { s.InjectGamepadAxis(kPadA, GamepadAxis::RightX, 1); },
                                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Actions per input type

struct ActionCase {
    const char* name;
    IT mode;
    InputEvents events;
    // The three answers are checked together, so a control that also triggers a wrong action fails
    // its row.
    bool fire, exit, escape;
};

class InputActions : public InputTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(InputActions, AnswerPerType) {
    const ActionCase& c = GetParam();
    StartManager(c.mode == IT::Touch, c.mode == IT::Gamepad);
    Frame(); // past the frame in which the start type was taken
    Frame(c.events);
    // The tested event must not switch the type itself, or the answers would belong to another
    // type.
    ASSERT_EQ(manager->CurrentInput(), c.mode);
    EXPECT_EQ(manager->GetFireButtonPressed(), c.fire);
    EXPECT_EQ(manager->GetExitButtonPressed(), c.exit);
    EXPECT_EQ(manager->GetEscapeButtonPressed(), c.escape);
}

// These helpers build the event for a row. The inner lambda captures its argument by value because
// the feed runs it later, after the helper has returned.
const auto kKey = [](KeyCode key) { return [key](InputState& s) { s.InjectKey(key, true); }; };
const auto kMouseButton = [](int b) { return [b](InputState& s) { s.InjectMouseButton(b, true); }; };
const auto kButton = [](GamepadButton b) {
    return [b](InputState& s) { s.InjectGamepadButton(kPadA, b, true); };
};
const auto kTrigger = [](GamepadAxis a) { return [a](InputState& s) { s.InjectGamepadAxis(kPadA, a, 1); }; };

// Shoulders and triggers fire like Cross; a trigger is an axis, injected at 1, yet it answers as a
// button. The Escape key works in touch mode but not in gamepad mode, where Start and Select take
// that role. The left and right mouse buttons do nothing in touch mode.
INSTANTIATE_TEST_SUITE_P(
    Types, InputActions,
    ::testing::Values(
        ActionCase{"MouseLeft", IT::KeyboardAndMouse, kMouseButton(0), true, false, false},
        ActionCase{"Space", IT::KeyboardAndMouse, kKey(KeyCode::Space), true, false, false},
        ActionCase{"MouseRight", IT::KeyboardAndMouse, kMouseButton(1), false, true, false},
        ActionCase{"EscapeKey", IT::KeyboardAndMouse, kKey(KeyCode::Escape), false, false, true},
        ActionCase{"TouchIgnoresMouseLeft", IT::Touch, kMouseButton(0), false, false, false},
        ActionCase{"TouchIgnoresMouseRight", IT::Touch, kMouseButton(1), false, false, false},
        ActionCase{"TouchEscapeKey", IT::Touch, kKey(KeyCode::Escape), false, false, true},
        ActionCase{"Cross", IT::Gamepad, kButton(GamepadButton::South), true, false, false},
        ActionCase{"L1", IT::Gamepad, kButton(GamepadButton::LeftShoulder), true, false, false},
        ActionCase{"R1", IT::Gamepad, kButton(GamepadButton::RightShoulder), true, false, false},
        ActionCase{"L2", IT::Gamepad, kTrigger(GamepadAxis::LeftTrigger), true, false, false},
        ActionCase{"R2", IT::Gamepad, kTrigger(GamepadAxis::RightTrigger), true, false, false},
        ActionCase{"Circle", IT::Gamepad, kButton(GamepadButton::East), false, true, false},
        ActionCase{"Start", IT::Gamepad, kButton(GamepadButton::Start), false, false, true},
        ActionCase{"Select", IT::Gamepad, kButton(GamepadButton::Back), false, false, true},
        ActionCase{"GamepadIgnoresEscapeKey", IT::Gamepad, kKey(KeyCode::Escape), false, false, false},
        ActionCase{"GamepadIgnoresSquare", IT::Gamepad, kButton(GamepadButton::West), false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, SecondaryZoneCountsInTouchModeOnly) {
    StartManager(true);
    Frame([](InputState& s) { s.Virtual().SetExternalButton("SecondaryZone", true); });
    EXPECT_TRUE(manager->GetMoveJoystickSecondaryZoneDown());
    // The zone input is left held across the switch, so the false below comes from the type and
    // not from a release.
    Frame(kMouseMove);
    ASSERT_EQ(manager->CurrentInput(), IT::KeyboardAndMouse);
    EXPECT_FALSE(manager->GetMoveJoystickSecondaryZoneDown());
}

// --- Gamepad buttons around a switch

class InputSwitchPress : public InputTest {
protected:
    // Touch mode with a pad connected, so the first pad event of a test is the one that switches.
    void SetUp() override { StartManager(true, true); }
    // The operators stop at the first true answer, so a false result means that pressed, down and
    // up were each asked and said no.
    bool AnyButtonQuery(SimpleJoystickButton b) const {
        return manager->GetButtonPressed(b) || manager->GetButtonDown(b) || manager->GetButtonUp(b);
    }
};

TEST_F(InputSwitchPress, ThePressThatSwitchesIsNoCommandForAnyQuery) {
    struct Case {
        const char* name;
        GamepadButton control;
        SimpleJoystickButton button;
    };
    const Case cases[] = {{"Cross", GamepadButton::South, SimpleJoystickButton::Cross},
                          {"R1", GamepadButton::RightShoulder, SimpleJoystickButton::R1},
                          {"Start", GamepadButton::Start, SimpleJoystickButton::Start}};
    // The cases share one manager. A touch puts it into touch mode at the start of a round, and
    // the release at the end leaves the control up, so the next case again begins with a fresh
    // switch.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame([](InputState& s) { s.InjectTouch(0, TouchPhase::Began, {1, 1}); });
        ASSERT_EQ(manager->CurrentInput(), IT::Touch);
        Frame([&](InputState& s) { s.InjectGamepadButton(kPadA, c.control, true); });
        ASSERT_EQ(manager->CurrentInput(), IT::Gamepad);
        // Every querier in the frame sees no press, whichever asks first.
        EXPECT_FALSE(AnyButtonQuery(SimpleJoystickButton::Cross));
        EXPECT_FALSE(manager->GetFireButtonPressed());
        EXPECT_FALSE(manager->GetEscapeButtonPressed());
        EXPECT_FALSE(AnyButtonQuery(c.button));
        // One frame later the control reads as down, but pressed stays false because the press
        // fell in the switching frame. The release is reported as up in the usual way, and a full
        // press counts from then on.
        Frame();
        EXPECT_TRUE(manager->GetButtonDown(c.button)) << "still held the frame after";
        EXPECT_FALSE(manager->GetButtonPressed(c.button));
        Frame([&](InputState& s) { s.InjectGamepadButton(kPadA, c.control, false); });
        EXPECT_TRUE(manager->GetButtonUp(c.button));
        Frame([&](InputState& s) { s.InjectGamepadButton(kPadA, c.control, true); });
        EXPECT_TRUE(manager->GetButtonPressed(c.button)) << "the next press counts";
        Frame([&](InputState& s) { s.InjectGamepadButton(kPadA, c.control, false); });
    }
}

// No button is asked about in the switching frame. Ignoring a press has to be tied to that frame;
// if it waited for the first query instead, the Circle press two frames later would be lost.
TEST_F(InputSwitchPress, APressAfterAnUnqueriedSwitchCounts) {
    Frame(kStickPush);
    ASSERT_EQ(manager->CurrentInput(), IT::Gamepad);
    Frame();
    Frame([](InputState& s) { s.InjectGamepadButton(kPadA, GamepadButton::East, true); });
    EXPECT_TRUE(manager->GetButtonPressed(SimpleJoystickButton::Circle));
    EXPECT_TRUE(manager->GetExitButtonPressed());
}

TEST_F(InputSwitchPress, ButtonsReadFalseOutsideGamepadModeAndForUnknownValues) {
    Frame([](InputState& s) { s.InjectGamepadButton(kPadA, GamepadButton::LeftShoulder, true); });
    Frame();
    ASSERT_TRUE(manager->GetButtonDown(SimpleJoystickButton::L1));
    // The count cast to the enum stands for no button, so it must read false even while a real
    // button is held.
    EXPECT_FALSE(manager->GetButtonDown(static_cast<SimpleJoystickButton>(kSimpleJoystickButtonCount)));
    Frame(kTouch0);
    ASSERT_EQ(manager->CurrentInput(), IT::Touch);
    EXPECT_FALSE(manager->GetButtonDown(SimpleJoystickButton::L1)) << "held, but the pad is not in use";
}

// --- Scene loads

TEST_F(InputTest, NoSwitchForHalfASecondAfterASceneLoad) {
    // The load starts a wait in which device use switches nothing. At 1/60 per frame the mouse
    // moves about 0.27 seconds after the load, inside the wait; the empty frame further down ends
    // at about 0.55, just past it.
    StartManager(true);
    harness.LoadSceneJson(R"({"objects": []})", "Chapter");
    harness.RunSeconds(0.25);
    Frame(kMouseMove);
    Frame(kCross);
    EXPECT_EQ(manager->CurrentInput(), IT::Touch);
    harness.RunSeconds(0.25);
    Frame();
    EXPECT_EQ(manager->CurrentInput(), IT::Touch) << "the move during the wait is not seen afterwards";
    // The pointer has to go to a new place: it already rests at {40, 30}, so injecting that
    // position again would be no move.
    Frame([](InputState& s) { s.InjectMouseMove({80, 80}); });
    EXPECT_EQ(manager->CurrentInput(), IT::KeyboardAndMouse);
}

TEST_F(InputTest, TheWaitAfterASceneLoadStandsStillWhilePaused) {
    StartManager(true);
    harness.LoadSceneJson(R"({"objects": []})", "Chapter");
    engine::Time::SetTimeScale(0);
    // These 120 frames would be two seconds at the fixture's step, but with a time scale of 0 they
    // take nothing off the wait. Once the scale is 1 again the half second still has to pass,
    // which the 0.55 covers.
    harness.RunFrames(120);
    Frame(kMouseMove);
    EXPECT_EQ(manager->CurrentInput(), IT::Touch);
    engine::Time::SetTimeScale(1);
    harness.RunSeconds(0.55);
    Frame([](InputState& s) { s.InjectMouseMove({80, 80}); });
    EXPECT_EQ(manager->CurrentInput(), IT::KeyboardAndMouse);
}

TEST_F(InputTest, TheLookModifierStillEasesDuringTheWait) {
    StartManager(false);
    harness.LoadSceneJson(R"({"objects": []})", "Chapter");
    // The wait holds back switching but not easing: one frame toward 0 takes a fifth off the
    // initial 1, giving 0.8.
    manager->SetLookSensitivityModifier(0);
    Frame();
    EXPECT_FLOAT_EQ(manager->LookSensitivityModifier(), 0.8f);
}

// --- Device changes

struct DeviceCase {
    const char* name;
    bool touchScreen;
    IT from;
    InputEvents change;
    // Empty where no device line is expected; the log is then not searched for one.
    std::string deviceLine;
    std::vector<IT> switches;
};

class InputDevices : public InputTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(InputDevices, FollowTheDeviceLayer) {
    const DeviceCase& c = GetParam();
    StartManager(c.touchScreen);
    // Adding the pads switches to gamepad by itself, so that type needs no further step. The other
    // two are then entered by a mouse move or a touch, with both pads still connected.
    Frame([](InputState& s) {
        s.InjectGamepadAdded(kPadA, "Pad A");
        s.InjectGamepadAdded(kPadB, "Pad B");
    });
    if (c.from == IT::KeyboardAndMouse) Frame(kMouseMove);
    if (c.from == IT::Touch) Frame(kTouch0);
    ASSERT_EQ(manager->CurrentInput(), c.from);
    // Announcements and log are emptied here so that the switches made during setup do not mix
    // with those of the change.
    announced.clear();
    harness.log().Clear();
    Frame(c.change);
    if (!c.deviceLine.empty()) {
        EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Info, c.deviceLine));
    }
    EXPECT_EQ(announced, c.switches);
    std::vector<std::string> lines;
    for (IT type : c.switches)
        lines.push_back(std::string("Input changed: ") + InputTypeName(type));
    EXPECT_EQ(SwitchLines(), lines);
}

// Pad B goes first, so Pad A is the last one lost and its line is the one the fallback rows look
// for.
const auto kRemoveBoth = [](InputState& s) {
    s.InjectGamepadRemoved(kPadB);
    s.InjectGamepadRemoved(kPadA);
};
const auto kRemoveB = [](InputState& s) { s.InjectGamepadRemoved(kPadB); };
// Removal and return fall in one frame with the same id and name, and are logged as a
// reconnection.
const auto kReconnect = [](InputState& s) {
    s.InjectGamepadRemoved(kPadA);
    s.InjectGamepadAdded(kPadA, "Pad A");
};
const auto kAddC = [](InputState& s) { s.InjectGamepadAdded(7, "Pad C"); };
const auto kRemap = [](InputState& s) { s.InjectGamepadRemapped(kPadA); };

// Losing a pad switches nothing while another remains or while gamepad is not the current type.
// When the last one goes in gamepad mode, the type falls back to touch with a touch screen and to
// keyboard-and-mouse without. A new, returned or remapped pad takes over without a button press;
// if gamepad is already current, the addition is logged but not announced.
INSTANTIATE_TEST_SUITE_P(
    Changes, InputDevices,
    ::testing::Values(
        DeviceCase{"LastPadLostFallsBackToTouch",
                   true,
                   IT::Gamepad,
                   kRemoveBoth,
                   "Device removed: Pad A",
                   {IT::Touch}},
        DeviceCase{"LastPadLostOnADesktopFallsBackToMouse",
                   false,
                   IT::Gamepad,
                   kRemoveBoth,
                   "Device removed: Pad A",
                   {IT::KeyboardAndMouse}},
        DeviceCase{
            "PadInUseLostWithAnotherLeftStays", true, IT::Gamepad, kRemoveB, "Device removed: Pad B", {}},
        DeviceCase{"IdlePadLostLeavesTheMouseAlone",
                   false,
                   IT::KeyboardAndMouse,
                   kRemoveBoth,
                   "Device removed: Pad B",
                   {}},
        DeviceCase{"IdlePadLostLeavesTouchAlone", true, IT::Touch, kRemoveB, "Device removed: Pad B", {}},
        DeviceCase{"AddedTakesOver", true, IT::Touch, kAddC, "New device added: Pad C", {IT::Gamepad}},
        DeviceCase{"ReconnectedTakesOver",
                   false,
                   IT::KeyboardAndMouse,
                   kReconnect,
                   "Device reconnected: Pad A",
                   {IT::Gamepad}},
        DeviceCase{"RemappedProbes", true, IT::Touch, kRemap, "", {IT::Gamepad}},
        DeviceCase{
            "AddedWhileInGamepadModeIsQuiet", true, IT::Gamepad, kAddC, "New device added: Pad C", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, ADestroyedManagerHearsNoMoreDeviceChanges) {
    StartManager(true);
    engine::Object::Destroy(manager->gameObject());
    // One frame is run so that the destruction has taken effect before the pad is added. A device
    // listener left behind would still log the new pad.
    Frame();
    harness.log().Clear();
    Frame([](InputState& s) { s.InjectGamepadAdded(kPadA, "Pad A"); });
    EXPECT_FALSE(harness.log().Contains("New device added"));
}

} // namespace
