/*
 * Checks gamepad input by feeding InputState made-up events, along with the radial dead zone for
 * sticks. Events go in through the Inject calls between BeginFrame and EndFeed, and the queries
 * that follow describe that frame, so a press shows as Down in one frame and as merely held in the
 * next. Connecting, removing or remapping a pad also calls the listeners of gamepadChanged, while
 * the event is still being injected. State carries over between the frames of a test, so their
 * order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/input/StickDeadZone.h"

using namespace engine;

namespace {

// The events must run between the two calls, or they would fall outside the frame being fed. An
// empty function gives a frame in which nothing happens.
void Frame(InputState& s, const std::function<void(InputState&)>& events = {}) {
    s.BeginFrame(1.0f / 60);
    if (events) events(s);
    s.EndFeed();
}

std::string Describe(const GamepadEvent& e) {
    return std::string(GamepadChangeName(e.change)) + " " + std::to_string(e.padId) + " " + e.name;
}

} // namespace

TEST(StickDeadZoneTest, RadialTable) {
    struct Case {
        Vector2 in;
        Vector2 out;
    };
    // Lengths from 0.125 to 0.925 are stretched to 0..1, so the divisor is 0.925 - 0.125 = 0.8 and
    // 0.525 gives 0.4 / 0.8 = 0.5.
    const float mid = (0.525f - 0.125f) / 0.8f; // length 0.525 sits halfway
    const std::vector<Case> cases = {
        {{0, 0}, {0, 0}},
        {{0.1f, 0}, {0, 0}},
        {{0.125f, 0}, {0, 0}},
        {{0.08f, 0.08f}, {0, 0}}, // inside the circle though each axis alone is small
        {{0.525f, 0}, {mid, 0}},
        {{0, -0.525f}, {0, -mid}},
        {{0.925f, 0}, {1, 0}},
        {{1, 0}, {1, 0}},
        {{1, 1}, {0.70710677f, 0.70710677f}}, // corners are cut to the unit circle, direction kept
        {{-0.6f, 0.8f}, {-0.6f, 0.8f}},
        {{NAN, 0}, {0, 0}},
    };
    // The vector is scaled by its length, not axis by axis: (0.08, 0.08) has length 0.113, below
    // 0.125, and gives zero, while (1, 1) has length 1.41 and is cut to 1. NaN must give zero too,
    // or it would spread into whatever is computed from the stick.
    for (const Case& c : cases) {
        Vector2 got = ApplyRadialDeadZone(c.in, 0.125f, 0.925f);
        EXPECT_NEAR(got.x, c.out.x, 1e-5f) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(got.y, c.out.y, 1e-5f) << c.in.x << "," << c.in.y;
    }
}

TEST(GamepadTest, ButtonsHeldPressedReleasedAndTriggersAsButtons) {
    InputState s;
    Frame(s, [](InputState& st) { st.InjectGamepadAdded(7, "Pad"); });
    Frame(s, [](InputState& st) {
        st.InjectGamepadButton(7, GamepadButton::South, true);
        // A trigger is an axis that also counts as a button once pulled far enough: 0.4 is still
        // released, 0.5 in the next frame is pressed.
        st.InjectGamepadAxis(7, GamepadAxis::RightTrigger, 0.4f);
    });
    EXPECT_TRUE(s.GetGamepadButton(GamepadButton::South));
    EXPECT_TRUE(s.GetGamepadButtonDown(GamepadButton::South));
    EXPECT_FALSE(s.GetGamepadButton(GamepadButton::RightTrigger));
    EXPECT_FLOAT_EQ(s.GetGamepadAxis(GamepadAxis::RightTrigger), 0.4f);

    Frame(s, [](InputState& st) { st.InjectGamepadAxis(7, GamepadAxis::RightTrigger, 0.5f); });
    EXPECT_TRUE(s.GetGamepadButton(GamepadButton::South));
    EXPECT_FALSE(s.GetGamepadButtonDown(GamepadButton::South));
    EXPECT_TRUE(s.GetGamepadButtonDown(GamepadButton::RightTrigger));

    Frame(s, [](InputState& st) {
        st.InjectGamepadButton(7, GamepadButton::South, false);
        st.InjectGamepadAxis(7, GamepadAxis::RightTrigger, 3.0f); // clamped
    });
    EXPECT_TRUE(s.GetGamepadButtonUp(GamepadButton::South));
    // The trigger was already down at 0.5, so pulling it on to 1.0 is no second press.
    EXPECT_FALSE(s.GetGamepadButtonDown(GamepadButton::RightTrigger));
    EXPECT_FLOAT_EQ(s.GetGamepadAxis(GamepadAxis::RightTrigger), 1.0f);

    Frame(s, [](InputState& st) { st.InjectGamepadAxis(7, GamepadAxis::RightTrigger, 0.1f); });
    EXPECT_TRUE(s.GetGamepadButtonUp(GamepadButton::RightTrigger));
    EXPECT_FALSE(s.GetGamepadButton(static_cast<GamepadButton>(99)));
}

TEST(GamepadTest, SticksReadWithTheDeadZoneAndYUp) {
    InputState s;
    Frame(s, [](InputState& st) {
        st.InjectGamepadAdded(0, "Pad");
        st.InjectGamepadAxis(0, GamepadAxis::LeftX, 0.1f); // drift
        st.InjectGamepadAxis(0, GamepadAxis::RightY, 1.0f);
    });
    EXPECT_EQ(s.GetStick(GamepadStick::Left), Vector2(0, 0));
    EXPECT_EQ(s.GetStick(GamepadStick::Right), Vector2(0, 1));
    EXPECT_FLOAT_EQ(s.GetGamepadAxis(GamepadAxis::RightY), 1.0f);
    // No frame runs between this change and the query, so the dead zone is applied on reading and
    // the raw 0.1 is kept: once the inner radius is 0.05, it shows.
    s.stickDeadZoneInner = 0.05f;
    EXPECT_GT(s.GetGamepadAxis(GamepadAxis::LeftX), 0.0f);
}

TEST(GamepadTest, NoPadAnswersNothing) {
    InputState s;
    Frame(s);
    EXPECT_FALSE(s.GamepadConnected());
    EXPECT_EQ(s.CurrentGamepadId(), kNoGamepad);
    EXPECT_TRUE(s.Gamepads().empty());
    EXPECT_FALSE(s.GetGamepadButton(GamepadButton::South));
    EXPECT_EQ(s.GetStick(GamepadStick::Left), Vector2(0, 0));
    // Pad 3 was never added, so its button event must be dropped and not create a pad.
    Frame(s, [](InputState& st) { st.InjectGamepadButton(3, GamepadButton::South, true); });
    EXPECT_FALSE(s.GetGamepadButton(3, GamepadButton::South));
}

TEST(GamepadTest, AddRemoveReconnectEventsAndTheCurrentPad) {
    InputState s;
    std::vector<std::string> events;
    // Reads the current pad inside the callback, so the expected strings also require it to be
    // updated before listeners run: removing pad 2 already reports current 1.
    s.gamepadChanged.Add([&](const GamepadEvent& e) {
        events.push_back(Describe(e) + " current " + std::to_string(s.CurrentGamepadId()));
    });

    Frame(s, [](InputState& st) { st.InjectGamepadAdded(1, "First"); });
    Frame(s, [](InputState& st) {
        st.InjectGamepadAdded(1, "First"); // SDL may report a pad twice
        st.InjectGamepadAdded(2, "Second");
    });
    EXPECT_EQ(s.Gamepads().size(), 2u);
    EXPECT_EQ(s.CurrentGamepadId(), 2); // the last connected

    Frame(s, [](InputState& st) { st.InjectGamepadButton(1, GamepadButton::North, true); });
    EXPECT_EQ(s.CurrentGamepadId(), 1); // the last used
    EXPECT_TRUE(s.GetGamepadButtonDown(GamepadButton::North));

    Frame(s, [](InputState& st) { st.InjectGamepadAxis(2, GamepadAxis::LeftX, 0.1f); });
    EXPECT_EQ(s.CurrentGamepadId(), 1) << "drift inside the dead zone is no use";
    Frame(s, [](InputState& st) { st.InjectGamepadAxis(2, GamepadAxis::LeftX, 0.9f); });
    EXPECT_EQ(s.CurrentGamepadId(), 2);

    // Pad 2 is the current one, so the role passes to the pad that is left. Its stick was last at
    // 0.9 but must read 0 once it is gone.
    Frame(s, [](InputState& st) { st.InjectGamepadRemoved(2); });
    EXPECT_EQ(s.CurrentGamepadId(), 1);
    EXPECT_FALSE(s.IsGamepadConnected(2));
    EXPECT_EQ(s.GetGamepadAxis(2, GamepadAxis::LeftX), 0.0f);

    // Id 2 has been seen before, so this add counts as Reconnected, not Added. The second removal
    // of pad 1 finds nothing to remove and must raise no event.
    Frame(s, [](InputState& st) {
        st.InjectGamepadAdded(2, "Second");
        st.InjectGamepadRemapped(2);
        st.InjectGamepadRemoved(1);
        st.InjectGamepadRemoved(1);
    });
    EXPECT_EQ(s.GetGamepadAxis(2, GamepadAxis::LeftX), 0.0f) << "a reconnected pad starts at rest";
    Frame(s, [](InputState& st) { st.InjectGamepadRemoved(2); });
    EXPECT_FALSE(s.GamepadConnected());

    EXPECT_EQ(events, (std::vector<std::string>{
                          "Added 1 First current 1",
                          "Added 2 Second current 2",
                          "Removed 2 Second current 1",
                          "Reconnected 2 Second current 2",
                          "Remapped 2 Second current 2",
                          "Removed 1 First current 2",
                          "Removed 2 Second current -1",
                      }));
}

TEST(GamepadTest, ListenersMayChangeTheListAndThePadsDuringACall) {
    InputState s;
    std::vector<std::string> seen;
    // Declared ahead of the first listener, which captures it by reference; the real id arrives
    // when the second Add returns.
    Event<const GamepadEvent&>::ListenerId second = 0;
    s.gamepadChanged.Add([&](const GamepadEvent& e) {
        seen.push_back("a " + Describe(e));
        s.gamepadChanged.Remove(second);
        // The check for pad 1 ends the recursion: adding pad 2 calls this listener again, and that
        // call adds nothing.
        if (e.change == GamepadChange::Added && e.padId == 1) s.InjectGamepadAdded(2, "Nested");
    });
    second = s.gamepadChanged.Add([&](const GamepadEvent& e) { seen.push_back("b " + Describe(e)); });
    // The nested add is delivered inside the outer call, before b hears of pad 1, and it no longer
    // reaches b because a has removed b by then.
    Frame(s, [](InputState& st) { st.InjectGamepadAdded(1, "Outer"); });
    // The removal takes effect for the next call; the outer call still reaches both listeners.
    EXPECT_EQ(seen, (std::vector<std::string>{"a Added 1 Outer", "a Added 2 Nested", "b Added 1 Outer"}));
}
