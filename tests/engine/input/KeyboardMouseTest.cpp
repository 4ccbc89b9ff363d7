/*
 * Checks how keys, typed text and the mouse behave over frames, and how the static Input facade
 * passes queries on. Each test injects events into an InputState and then asks about the frame.
 * Held state and the pointer position last across frames, while presses, releases, text, mouse
 * delta and wheel belong to one frame and are gone in the next. Bad input, such as unknown keys or
 * NaN, must leave no trace.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputState.h"

using namespace engine;

namespace {

// Runs one frame: the events, then the frame's queries.
void Frame(InputState& s, const std::function<void(InputState&)>& events = {}) {
    s.BeginFrame(1.0f / 60);
    if (events) events(s);
    s.EndFeed();
}

// One row of the key table: what is fed during the frame and what the three queries must then
// answer.
struct KeyFrame {
    std::vector<bool> events; // key presses (true) and releases (false) fed this frame, in order
    bool held, down, up;
};

} // namespace

TEST(KeyboardTest, HeldPressedAndReleasedAcrossFrames) {
    // The rows run in order on one InputState, so each starts from the key state left by the row
    // before. In the last row the key is already down: a release and a new press leave it held and
    // set both down and up.
    const std::vector<KeyFrame> frames = {
        {{}, false, false, false},          {{true}, true, true, false},
        {{}, true, false, false},           {{true}, true, false, false}, // a repeat is no new press
        {{false}, false, false, true},      {{}, false, false, false},
        {{false}, false, false, false},     // a stray release is ignored
        {{true, false}, false, true, true}, // a tap inside one frame is seen both ways
        {{}, false, false, false},          {{true}, true, true, false},
        {{false, true}, true, true, true},
    };
    InputState s;
    for (size_t i = 0; i < frames.size(); ++i) {
        Frame(s, [&](InputState& st) {
            for (bool down : frames[i].events)
                st.InjectKey(KeyCode::W, down);
        });
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(s.GetKey(KeyCode::W), frames[i].held);
        EXPECT_EQ(s.GetKeyDown(KeyCode::W), frames[i].down);
        EXPECT_EQ(s.GetKeyUp(KeyCode::W), frames[i].up);
        // A key that got no events must not be touched by those for W.
        EXPECT_FALSE(s.GetKey(KeyCode::S));
    }
}

TEST(KeyboardTest, AnyKeyCoversKeysAndMouseButtons) {
    InputState s;
    Frame(s);
    EXPECT_FALSE(s.AnyKey());
    EXPECT_FALSE(s.AnyKeyDown());
    Frame(s, [](InputState& st) { st.InjectMouseButton(1, true); });
    EXPECT_TRUE(s.AnyKey());
    EXPECT_TRUE(s.AnyKeyDown());
    // Mouse button 1 is still held here, yet the new key must count as a press of its own.
    Frame(s, [](InputState& st) { st.InjectKey(KeyCode::F12, true); });
    EXPECT_TRUE(s.AnyKeyDown());
    Frame(s);
    EXPECT_TRUE(s.AnyKey());
    EXPECT_FALSE(s.AnyKeyDown());
}

TEST(KeyboardTest, NoneAndOutOfRangeKeysAreNeverHeld) {
    InputState s;
    // Covers the None key, a negative value and Count. AnyKey staying false shows that none of
    // them was recorded as held.
    Frame(s, [](InputState& st) {
        st.InjectKey(KeyCode::None, true);
        st.InjectKey(static_cast<KeyCode>(-3), true);
        st.InjectKey(KeyCode::Count, true);
    });
    EXPECT_FALSE(s.AnyKey());
    EXPECT_FALSE(s.GetKey(KeyCode::None));
    EXPECT_FALSE(s.GetKey(KeyCode::Count));
}

TEST(KeyboardTest, TypedTextCollectsOneFrameOnly) {
    InputState s;
    // Pieces of text are joined in the order they arrive, and multi-byte UTF-8 passes through byte
    // for byte.
    Frame(s, [](InputState& st) {
        st.InjectText("ab");
        st.InjectText("\xC3\xA9"); // é
    });
    EXPECT_EQ(s.InputString(), "ab\xC3\xA9");
    Frame(s);
    EXPECT_EQ(s.InputString(), "");
}

TEST(KeyCodeTest, NamesRoundTrip) {
    // Starts at 1 to leave out None, whose name must not be found. Lookup also respects case:
    // "Space" is a key, "space" is not.
    for (int i = 1; i < kKeyCodeCount; ++i) {
        auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    EXPECT_FALSE(KeyCodeFromName("None"));
    EXPECT_FALSE(KeyCodeFromName("space"));
    EXPECT_FALSE(KeyCodeFromName(""));
}

TEST(MouseTest, DeltaAccumulatesOverAFrameAndResets) {
    InputState s;
    // Without an explicit delta, a move counts from the last position, which starts at (0, 0). The
    // sum is (10, 20) + (3, -4) + (2, -1) = (15, 15).
    Frame(s, [](InputState& st) {
        st.InjectMouseMove({10, 20});
        st.InjectMouseMove({13, 16});
        st.InjectMouseMove({13, 16}, {2, -1}); // relative mode: the pointer stays, the delta comes
    });
    EXPECT_EQ(s.MousePosition(), Vector2(13, 16));
    EXPECT_EQ(s.MouseDelta(), Vector2(15, 15));
    Frame(s);
    EXPECT_EQ(s.MousePosition(), Vector2(13, 16));
    EXPECT_EQ(s.MouseDelta(), Vector2(0, 0));
}

TEST(MouseTest, NonFiniteMovesAreDropped) {
    InputState s;
    Frame(s, [](InputState& st) {
        // The explicit delta (1, 1) is used in place of the distance from the origin, which would
        // be (5, 5).
        st.InjectMouseMove({5, 5}, {1, 1});
        // The whole event is dropped, not just its bad parts. A NaN position or an infinite delta
        // would otherwise carry on into later sums.
        st.InjectMouseMove({NAN, 5}, {INFINITY, 0});
        st.InjectMouseWheel({0, NAN});
    });
    EXPECT_EQ(s.MousePosition(), Vector2(5, 5));
    EXPECT_EQ(s.MouseDelta(), Vector2(1, 1));
    EXPECT_EQ(s.MouseScrollDelta(), Vector2(0, 0));
}

TEST(MouseTest, ButtonsAndWheelPerFrame) {
    InputState s;
    Frame(s, [](InputState& st) {
        st.InjectMouseButton(0, true);
        st.InjectMouseWheel({0, 1});
        st.InjectMouseWheel({0, 2});
        // Button 7 is out of range: injecting it does nothing, and asking for it or for -1 answers
        // false. The two wheel steps add up to 1 + 2 = 3.
        st.InjectMouseButton(7, true);
    });
    EXPECT_TRUE(s.GetMouseButton(0));
    EXPECT_TRUE(s.GetMouseButtonDown(0));
    EXPECT_FALSE(s.GetMouseButton(1));
    EXPECT_FALSE(s.GetMouseButton(7));
    EXPECT_FALSE(s.GetMouseButton(-1));
    EXPECT_EQ(s.MouseScrollDelta(), Vector2(0, 3));
    Frame(s, [](InputState& st) { st.InjectMouseButton(0, false); });
    EXPECT_FALSE(s.GetMouseButton(0));
    EXPECT_FALSE(s.GetMouseButtonDown(0));
    EXPECT_TRUE(s.GetMouseButtonUp(0));
    EXPECT_EQ(s.MouseScrollDelta(), Vector2(0, 0));
}

TEST(MouseTest, RelativeModeTellsItsListenersOnChangeOnly) {
    InputState s;
    std::vector<bool> calls;
    s.relativeMouseModeChanged.Add([&](bool on) { calls.push_back(on); });
    // Setting the mode it already has calls no listener, so three calls give two notifications. No
    // frame is needed for this.
    s.SetRelativeMouseMode(true);
    s.SetRelativeMouseMode(true);
    s.SetRelativeMouseMode(false);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(s.RelativeMouseMode());
}

TEST(InputFacadeTest, ReadsTheCurrentStateOrAnIdleOne) {
    InputState s;
    Frame(s, [](InputState& st) { st.InjectKey(KeyCode::Space, true); });
    Input::SetCurrent(&s);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    // With no current state the facade answers as if nothing were pressed or connected. Clearing
    // the pointer also matters because s is a local and must not be reached through Input after
    // the test ends.
    Input::SetCurrent(nullptr);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GamepadConnected());
    EXPECT_EQ(Input::TouchCount(), 0);
}
