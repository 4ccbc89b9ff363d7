/*
 * Checks the named axes and buttons that InputState builds from a JSON description of key, gamepad
 * and mouse bindings. The fixture loads input.json and connects pad 0, then tests feed raw events
 * frame by frame and read the result by name. On-screen widgets set their values directly through
 * SetExternalButton and SetExternalAxis, and these show up in the next frame. The load tests at
 * the end use broken descriptions, where problems are logged and the usable entries stay.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"

using namespace engine;
using nlohmann::json;

namespace {

// Long, round frames keep the expected ramp values easy to work out: a rate of 3 per second moves
// an axis by 0.3 per frame.
constexpr float kDt = 0.1f;

class VirtualInputsTest : public ::testing::Test {
protected:
    // An error in input.json stops the test here, before a wrong binding can show up as a
    // confusing failure later. The pad is added in a frame of its own, so tests start with it
    // connected.
    void SetUp() override {
        LogCapture log;
        ASSERT_TRUE(s.Virtual().LoadAsset("input.json"));
        ASSERT_EQ(log.Count(LogLevel::Error), 0u);
        Frame([](InputState& st) { st.InjectGamepadAdded(0, "Pad"); });
    }
    void Frame(const std::function<void(InputState&)>& events = {}) {
        s.BeginFrame(kDt);
        if (events) events(s);
        s.EndFeed();
    }
    InputState s;
};

} // namespace

TEST_F(VirtualInputsTest, KeysRampWithSensitivityAndFallWithGravity) {
    // Sensitivity 3 and gravity 3 per second, snap on; frames of 0.1 s.
    ASSERT_TRUE(s.Virtual().Load(json::parse(R"({"axes": [{"name": "Horizontal",
        "negative": ["A", "LeftArrow"], "positive": ["D", "RightArrow"],
        "gravity": 3, "sensitivity": 3, "snap": true}]})")));
    struct Step {
        std::vector<std::pair<KeyCode, bool>> keys;
        float axis, raw;
    };
    // One running state, row by row. The raw value is the target given by the keys, and two keys
    // for the same side still give 1. The axis moves toward it by 0.3: 0.9 + 0.3 is held at 1.0,
    // then gravity takes it back to 0.7 and 0.4. In the row before the last, snap applies again:
    // from -0.3 the axis jumps to 0 and reaches 0.3, where it would otherwise only get to 0.
    const std::vector<Step> steps = {
        {{{KeyCode::D, true}}, 0.3f, 1},
        {{}, 0.6f, 1},
        {{}, 0.9f, 1},
        {{}, 1.0f, 1},
        {{{KeyCode::D, false}}, 0.7f, 0},
        {{}, 0.4f, 0},
        {{{KeyCode::LeftArrow, true}}, -0.3f, -1}, // snap: from 0, not from 0.4
        {{{KeyCode::A, true}}, -0.6f, -1},
        {{{KeyCode::RightArrow, true}}, -0.3f, 0}, // both ways held cancel out
        {{{KeyCode::LeftArrow, false}, {KeyCode::A, false}}, 0.3f, 1},
        {{{KeyCode::RightArrow, false}}, 0.0f, 0},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        Frame([&](InputState& st) {
            for (auto [key, down] : steps[i].keys)
                st.InjectKey(key, down);
        });
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_NEAR(s.GetAxis("Horizontal"), steps[i].axis, 1e-5f);
        EXPECT_FLOAT_EQ(s.GetAxisRaw("Horizontal"), steps[i].raw);
    }
}

TEST_F(VirtualInputsTest, SticksAreImmediateAndTheStrongestBindingWins) {
    Frame([](InputState& st) { st.InjectGamepadAxis(0, GamepadAxis::LeftY, -1.0f); });
    // A stick reaches its full value in the first frame, with no ramp as for keys.
    EXPECT_FLOAT_EQ(s.GetAxis("Vertical"), -1.0f);
    EXPECT_FLOAT_EQ(s.GetAxisRaw("Vertical"), -1.0f);
    Frame([](InputState& st) {
        st.InjectGamepadAxis(0, GamepadAxis::LeftY, -0.525f);
        st.InjectKey(KeyCode::W, true);
    });
    // The bindings are compared by size, not added: a sum of 1 and the negative stick value would
    // fall below 1.
    EXPECT_FLOAT_EQ(s.GetAxis("Vertical"), 1.0f); // the held key beats the half-pushed stick
    EXPECT_FLOAT_EQ(s.GetAxisRaw("Vertical"), 1.0f);
    Frame([](InputState& st) { st.InjectGamepadAxis(0, GamepadAxis::RightX, 0.05f); });
    EXPECT_EQ(s.GetAxis("Look X"), 0.0f); // dead zone
    Frame([](InputState& st) { st.InjectGamepadAxis(0, GamepadAxis::RightX, 1.0f); });
    EXPECT_FLOAT_EQ(s.GetAxis("Look X"), 1.0f);
}

TEST_F(VirtualInputsTest, MouseAxesAreTheFramesDeltaScaled) {
    // Both moves give the same position, so the motion comes from the deltas alone: (10 + 20) *
    // 0.1 = 3.0 and (4 - 2) * 0.1 = 0.2.
    Frame([](InputState& st) {
        st.InjectMouseMove({0, 0}, {10, 4});
        st.InjectMouseMove({0, 0}, {20, -2});
    });
    EXPECT_NEAR(s.GetAxis("Mouse X"), 3.0f, 1e-5f);
    EXPECT_NEAR(s.GetAxisRaw("Mouse Y"), 0.2f, 1e-5f);
    Frame();
    EXPECT_EQ(s.GetAxis("Mouse X"), 0.0f);
}

TEST_F(VirtualInputsTest, JumpCombinesSpaceAndTheSouthButton) {
    struct Step {
        std::function<void(InputState&)> events;
        bool held, down, up;
    };
    // The button is held while any of its sources is. Down comes only when the first source is
    // pressed and Up when the last is released, so South joining Space or Space leaving South
    // changes nothing. A tap within one frame gives both without held, and removing the pad
    // releases the button it was holding.
    const std::vector<Step> steps = {
        {[](InputState& st) { st.InjectKey(KeyCode::Space, true); }, true, true, false},
        {[](InputState& st) { st.InjectGamepadButton(0, GamepadButton::South, true); }, true, false, false},
        {[](InputState& st) { st.InjectKey(KeyCode::Space, false); }, true, false, false},
        {[](InputState& st) { st.InjectGamepadButton(0, GamepadButton::South, false); }, false, false, true},
        {[](InputState& st) {
             st.InjectKey(KeyCode::Space, true);
             st.InjectKey(KeyCode::Space, false);
         },
         false, true, true},
        {{}, false, false, false},
        {[](InputState& st) { st.InjectGamepadButton(0, GamepadButton::South, true); }, true, true, false},
        {[](InputState& st) { st.InjectGamepadRemoved(0); }, false, false, true},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        Frame(steps[i].events);
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(s.GetButton("Jump"), steps[i].held);
        EXPECT_EQ(s.GetButtonDown("Jump"), steps[i].down);
        EXPECT_EQ(s.GetButtonUp("Jump"), steps[i].up);
    }
}

TEST_F(VirtualInputsTest, SecondaryZoneIsDrivenByTheOnScreenJoystick) {
    // LeftShift must not press this button; it is meant for the on-screen control alone.
    Frame([](InputState& st) { st.InjectKey(KeyCode::LeftShift, true); });
    EXPECT_FALSE(s.GetButton("SecondaryZone"));
    // Set between frames, so it has to survive BeginFrame and appear as a press in the frame that
    // follows. It then stays held until it is set to false.
    s.Virtual().SetExternalButton("SecondaryZone", true);
    Frame();
    EXPECT_TRUE(s.GetButtonDown("SecondaryZone"));
    Frame();
    EXPECT_TRUE(s.GetButton("SecondaryZone"));
    EXPECT_FALSE(s.GetButtonDown("SecondaryZone"));
    // The last of the three values counts: the button was held before and is released now, so Up
    // is set.
    Frame([](InputState& st) {
        st.Virtual().SetExternalButton("SecondaryZone", false);
        st.Virtual().SetExternalButton("SecondaryZone", true);
        st.Virtual().SetExternalButton("SecondaryZone", false);
    });
    EXPECT_FALSE(s.GetButton("SecondaryZone"));
    EXPECT_TRUE(s.GetButtonUp("SecondaryZone"));

    s.Virtual().SetExternalAxis("Look Y", -0.25f);
    Frame();
    EXPECT_FLOAT_EQ(s.GetAxis("Look Y"), -0.25f);
}

TEST_F(VirtualInputsTest, UnknownNamesLogOnceAndAnswerNothing) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.GetAxis("Fire1"), 0.0f);
        EXPECT_EQ(s.GetAxisRaw("Fire1"), 0.0f);
        EXPECT_FALSE(s.GetButton("Fire2"));
        EXPECT_FALSE(s.GetButtonDown("Fire2"));
        s.Virtual().SetExternalButton("Jump", true); // not a widget's button
    }
    EXPECT_FALSE(s.GetButton("Jump"));
    // One error per name, although three rounds ask for Fire1 and Fire2 through two queries each:
    // Fire1, Fire2 and Jump make 3.
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Fire1\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Fire2\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Jump\" is not an external button"));
}

TEST(VirtualInputsLoadTest, ReportsEveryProblemAndKeepsTheRest) {
    const json doc = json::parse(R"({
        "axes": [
            {"name": "Good", "positive": ["D"], "sensitivity": 0},
            {"name": "Typo", "postive": ["D"], "negative": ["Nope"]},
            {"name": "Good", "positive": ["A"]},
            {"positive": ["A"]},
            {"name": "Pad", "gamepadAxis": "LeftZ", "mouse": "Q", "scale": "x"}
        ],
        "buttons": [
            {"name": "Empty"},
            {"name": "Fire", "keys": ["Space"], "gamepadButtons": ["Cross"]}
        ],
        "extra": 1
    })");
    VirtualInputs v;
    LogCapture log;
    // Load returns false if it finds any problem, but still keeps what it could read. Unnamed
    // entries are reported by position counted from 0, so the fourth axis is axis 3.
    EXPECT_FALSE(v.Load(doc, "test.json"));
    for (const char* text :
         {"test.json: top level: unknown field \"extra\"", "axis \"Typo\": unknown field \"postive\"",
          "unknown key \"Nope\"", "axis \"Good\": defined twice", "axis 3: needs a \"name\"",
          "unknown gamepad axis \"LeftZ\"", "\"mouse\" must be", "\"scale\" must be a number",
          "button \"Empty\": binds nothing", "unknown gamepad button \"Cross\""})
        EXPECT_TRUE(log.Contains(LogLevel::Error, text)) << text;
    EXPECT_TRUE(v.HasAxis("Good"));
    // Fire stays usable through Space even though its gamepad button name is unknown.
    EXPECT_TRUE(v.HasButton("Fire"));

    // Sensitivity 0 jumps straight to the target instead of never moving.
    InputState s;
    s.Virtual().Load(doc, "test.json");
    s.BeginFrame(0.1f);
    s.InjectKey(KeyCode::D, true);
    s.InjectKey(KeyCode::Space, true);
    s.EndFeed();
    // Good is defined twice, with D and then with A. D driving it to 1 shows that the first
    // definition is the one kept.
    EXPECT_FLOAT_EQ(s.GetAxis("Good"), 1.0f);
    EXPECT_TRUE(s.GetButtonDown("Fire"));
}

TEST(VirtualInputsLoadTest, MissingOrBrokenFilesLeaveNoInputs) {
    VirtualInputs v;
    LogCapture log;
    EXPECT_FALSE(v.LoadAsset("no/such/input.json"));
    // An array is valid JSON but not the object Load expects, so it is refused like a missing
    // file.
    EXPECT_FALSE(v.Load(json::array()));
    // A failed load brings in no built-in axes to fall back on.
    EXPECT_FALSE(v.HasAxis("Horizontal"));
    EXPECT_GE(log.Count(LogLevel::Error), 2u);
}
