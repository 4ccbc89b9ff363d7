/*
 * Checks the step from SDL events to InputState. The first tests hand built events straight to
 * SdlInputFeed, which turns them into the engine's keys, pixel positions with the origin at the
 * bottom left, and small finger numbers. The fixture goes further and lets SDL produce the events
 * itself from a virtual pad, covering buttons, sticks and hot-plugging. In both cases Handle must
 * be called between BeginFrame and EndFeed, and the results are read from the InputState
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/input/InputState.h"
#include "engine/input/SdlInputFeed.h"
#include "tests/support/SdlEvents.h"

using namespace engine;

TEST(SdlInputFeedTest, KeyboardMouseAndTouchEvents) {
    InputState s;
    SdlInputFeed feed(s);
    // The size is needed to flip Y and to turn SDL's 0..1 finger positions into pixels.
    feed.SetScreenSize(800, 600);

    s.BeginFrame(0.016f);
    EXPECT_TRUE(feed.Handle(KeyEvent(SDL_SCANCODE_W, true)));
    feed.Handle(KeyEvent(SDL_SCANCODE_0, true));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "w0", sizeof text.text.text);
    feed.Handle(text);
    feed.Handle(MotionEvent(100, 50, 4, 3));
    // SDL can mirror touches as mouse events and the reverse. Both kinds must be dropped, or one
    // action would be counted twice; the position staying at (100, 550) and the touch count of 2
    // show it.
    feed.Handle(MotionEvent(300, 300, 50, 50, 0, 0, SDL_TOUCH_MOUSEID)); // made up from a touch
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.5f;
    // A flipped wheel reports its values with the sign reversed, so 1.5 must arrive as -1.5.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    feed.Handle(wheel);
    feed.Handle(FingerEvent(SDL_FINGERDOWN, 5, 9001, 0.25f, 0.25f));
    feed.Handle(FingerEvent(SDL_FINGERDOWN, 5, 42, 0.5f, 1.0f));
    feed.Handle(FingerEvent(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 1, 0.5f, 0.5f)); // made up from the mouse
    s.EndFeed();

    EXPECT_TRUE(s.GetKeyDown(KeyCode::W));
    EXPECT_TRUE(s.GetKeyDown(KeyCode::Alpha0));
    EXPECT_EQ(s.InputString(), "w0");
    // SDL counts Y from the top: 600 - 50 = 550, and a downward motion of 3 becomes -3.
    EXPECT_EQ(s.MousePosition(), Vector2(100, 550)); // bottom-left origin
    EXPECT_EQ(s.MouseDelta(), Vector2(4, -3));
    EXPECT_EQ(s.MouseScrollDelta(), Vector2(0, -1.5f));
    EXPECT_TRUE(s.TouchSupported());
    ASSERT_EQ(s.TouchCount(), 2);
    EXPECT_EQ(s.GetTouch(0).fingerId, 0);
    // Finger at (0.25, 0.25): x = 0.25 * 800 = 200, y = 600 - 0.25 * 600 = 450. SDL's finger ids
    // 9001 and 42 become 0 and 1.
    EXPECT_EQ(s.GetTouch(0).position, Vector2(200, 450));
    EXPECT_EQ(s.GetTouch(1).fingerId, 1);
    EXPECT_EQ(s.GetTouch(1).position, Vector2(400, 0));

    s.BeginFrame(0.016f);
    // W is already down, so another key-down must not count as a new press.
    feed.Handle(KeyEvent(SDL_SCANCODE_W, true, 0, true));
    feed.Handle(FingerEvent(SDL_FINGERUP, 5, 9001, 0.25f, 0.25f));
    feed.Handle(FingerEvent(SDL_FINGERMOTION, 5, 77, 0.1f, 0.1f)); // a finger SDL never put down
    s.EndFeed();
    EXPECT_TRUE(s.GetKey(KeyCode::W));
    EXPECT_FALSE(s.GetKeyDown(KeyCode::W));
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
    // The lifted finger is still listed for this frame as Ended, and finger 77 adds nothing.
    EXPECT_EQ(s.TouchCount(), 2);

    s.BeginFrame(0.016f);
    feed.Handle(FingerEvent(SDL_FINGERDOWN, 5, 1234, 0.0f, 0.0f)); // takes the freed number
    s.EndFeed();
    ASSERT_EQ(s.TouchCount(), 2);
    // The new finger gets number 0 but stands at index 1, since finger 42 went down earlier. Index
    // and fingerId are different things.
    EXPECT_EQ(s.GetTouch(1).fingerId, 0);
}

TEST(SdlInputFeedTest, ScancodesMapToKeys) {
    struct Case {
        SDL_Scancode code;
        KeyCode key;
    };
    // Takes the ends of the letter, digit and function key ranges. SDL places 0 after 9, so it
    // cannot be reached by counting down from 1. F13 has no key here and must give None.
    for (Case c : {Case{SDL_SCANCODE_A, KeyCode::A}, Case{SDL_SCANCODE_Z, KeyCode::Z},
                   Case{SDL_SCANCODE_1, KeyCode::Alpha1}, Case{SDL_SCANCODE_9, KeyCode::Alpha9},
                   Case{SDL_SCANCODE_0, KeyCode::Alpha0}, Case{SDL_SCANCODE_F1, KeyCode::F1},
                   Case{SDL_SCANCODE_F12, KeyCode::F12}, Case{SDL_SCANCODE_KP_9, KeyCode::Keypad9},
                   Case{SDL_SCANCODE_LSHIFT, KeyCode::LeftShift}, Case{SDL_SCANCODE_UP, KeyCode::UpArrow},
                   Case{SDL_SCANCODE_RETURN, KeyCode::Return}, Case{SDL_SCANCODE_ESCAPE, KeyCode::Escape},
                   Case{SDL_SCANCODE_F13, KeyCode::None}})
        EXPECT_EQ(SdlInputFeed::KeyFromScancode(c.code), c.key) << SDL_GetScancodeName(c.code);
}

// Drives SDL's own game-controller layer with a virtual pad.
class SdlVirtualGamepadTest : public ::testing::Test {
protected:
    // The environment and the hints have to be set before SDL_Init reads them. The 0 keeps a
    // driver already chosen in the environment. Where SDL cannot start, the test is skipped, not
    // failed.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SdlInputFeed::SetPlatformHints();
        if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "SDL cannot start: " << SDL_GetError();
    }
    // Runs after a skip as well, so the joystick may be null. It has to be closed before SDL_Quit.
    void TearDown() override {
        if (joystick) SDL_JoystickClose(joystick);
        SDL_Quit();
    }
    int Attach() { return AttachVirtualPad("Test Pad"); }
    // One frame: SDL's events through the feed.
    void Frame(SdlInputFeed& feed) {
        s.BeginFrame(0.016f);
        // Values set on the virtual pad turn into events only when SDL updates its joysticks,
        // which pumping does. Draining the queue before EndFeed puts them all into this frame.
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            feed.Handle(e);
        s.EndFeed();
    }
    InputState s;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(SdlVirtualGamepadTest, ButtonsSticksAndHotPlugThroughSdl) {
    SdlInputFeed feed(s);
    std::vector<std::string> events;
    s.gamepadChanged.Add([&](const GamepadEvent& e) {
        events.push_back(std::string(GamepadChangeName(e.change)) + " " + std::to_string(e.padId));
    });

    int index = Attach();
    ASSERT_GE(index, 0) << SDL_GetError();
    Frame(feed);
    ASSERT_TRUE(s.GamepadConnected()) << "SDL did not report the virtual pad as a game controller";
    ASSERT_EQ(s.Gamepads().size(), 1u);
    int padId = s.CurrentGamepadId();
    // Opened by the test itself, because setting virtual buttons and axes needs a joystick handle.
    joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN); // pushed up
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    Frame(feed);
    EXPECT_TRUE(s.GetGamepadButtonDown(GamepadButton::South));
    EXPECT_FALSE(s.GetGamepadButton(GamepadButton::East));
    // SDL's Y axis grows downward, so its minimum must come out as +1, up.
    EXPECT_FLOAT_EQ(s.GetStick(GamepadStick::Left).y, 1.0f);
    EXPECT_TRUE(s.GetGamepadButtonDown(GamepadButton::RightTrigger));

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    Frame(feed);
    EXPECT_TRUE(s.GetGamepadButtonUp(GamepadButton::South));

    SDL_JoystickClose(joystick);
    // Cleared so that TearDown does not close the same handle again.
    joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    Frame(feed);
    EXPECT_FALSE(s.GamepadConnected());

    index = Attach();
    ASSERT_GE(index, 0) << SDL_GetError();
    Frame(feed);
    // SDL gives a pad a new instance id each time it connects, so an unchanged id and a
    // Reconnected event show that the pad was recognised.
    EXPECT_EQ(s.CurrentGamepadId(), padId);
    EXPECT_EQ(events,
              (std::vector<std::string>{"Added " + std::to_string(padId), "Removed " + std::to_string(padId),
                                        "Reconnected " + std::to_string(padId)}));
}
