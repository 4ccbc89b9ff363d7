/*
 * Drives the pad button events and the swipe gesture with simulated input and compares what they
 * report. The button tests inject pad states through the fixture's feed frame by frame; callbacks
 * raise three counters, read back as one tuple. The swipe tests need no frames: they call the drag
 * methods directly and collect the sign passed with a performed swipe. The selected element is
 * static state that outlives a test, so the button fixture clears it on teardown.
 */
#include <gtest/gtest.h>

#include "game/input/SelectedElement.h"
#include "game/input/SimpleJoystickButtonEvent.h"
#include "game/input/SwipeGesture.h"
#include "tests/game/input/InputFixture.h"

namespace {

using engine::GamepadButton;
using engine::InputState;
using engine::Vector2;

// --- SimpleJoystickButtonEvent

class JoystickButtonEventTest : public InputTest {
protected:
    void SetUp() override {
        element = Make("Button");
        other = Make("Other");
        events = element->AddComponent<SimpleJoystickButtonEvent>();
        events->_button = SimpleJoystickButton::Cross;
        events->OnPressed.AddListener([this] { ++pressed; });
        events->OnDown.AddListener([this] { ++down; });
        events->OnUp.AddListener([this] { ++up; });
    }
    void TearDown() override { SelectedElement::Set(nullptr); }
    // Runs one frame beyond the manager's first, so the frame that took the gamepad type is over
    // before a test injects its press.
    void StartInGamepadMode() {
        StartManager(false, true);
        Frame();
    }
    static void Cross(InputState& s, bool held) { s.InjectGamepadButton(kPadA, GamepadButton::South, held); }
    std::tuple<int, int, int> Counts() const { return {pressed, down, up}; }

    engine::GameObject* element = nullptr;
    engine::GameObject* other = nullptr;
    SimpleJoystickButtonEvent* events = nullptr;
    int pressed = 0, down = 0, up = 0;
};

// Down is reported on the press frame and again while held, pressed on the press frame alone. Two
// held frames give pressed 1 and down 2; the release adds an up but no further down.
TEST_F(JoystickButtonEventTest, FiresPressedDownAndUp) {
    StartInGamepadMode();
    Frame([](InputState& s) { Cross(s, true); });
    EXPECT_EQ(Counts(), std::make_tuple(1, 1, 0));
    Frame();
    EXPECT_EQ(Counts(), std::make_tuple(1, 2, 0));
    Frame([](InputState& s) { Cross(s, false); });
    EXPECT_EQ(Counts(), std::make_tuple(1, 2, 1));
}

// With a touch screen and a pad the manager starts in touch mode, so Cross itself causes the
// switch. By the next frame the press edge is gone, which leaves down as the first event.
TEST_F(JoystickButtonEventTest, TheSwitchingPressFiresNothing) {
    StartManager(true, true);
    ASSERT_EQ(manager->CurrentInput(), InputTypes::Touch);
    Frame([](InputState& s) { Cross(s, true); });
    ASSERT_EQ(manager->CurrentInput(), InputTypes::Gamepad);
    EXPECT_EQ(Counts(), std::make_tuple(0, 0, 0));
    Frame();
    EXPECT_EQ(Counts(), std::make_tuple(0, 1, 0)) << "held on, it reads as down";
}

// The mouse move leaves gamepad mode while Cross is still held. From that frame on nothing is
// counted, so down stays at 1.
TEST_F(JoystickButtonEventTest, ListensInGamepadModeOnly) {
    StartInGamepadMode();
    Frame([](InputState& s) { Cross(s, true); });
    Frame([](InputState& s) { s.InjectMouseMove({50, 50}); });
    ASSERT_EQ(manager->CurrentInput(), InputTypes::KeyboardAndMouse);
    Frame([](InputState& s) { Cross(s, false); });
    EXPECT_EQ(Counts(), std::make_tuple(1, 1, 0));
}

TEST_F(JoystickButtonEventTest, WithSelectionRequiredAReleaseElsewhereIsNoUp) {
    events->_requireSelection = true;
    StartInGamepadMode();
    Frame([](InputState& s) { Cross(s, true); });
    EXPECT_EQ(Counts(), std::make_tuple(0, 0, 0)) << "nothing is selected";

    SelectedElement::Set(element);
    Frame();
    EXPECT_EQ(Counts(), std::make_tuple(0, 1, 0));
    SelectedElement::Set(other);
    Frame([](InputState& s) { Cross(s, false); });
    EXPECT_EQ(Counts(), std::make_tuple(0, 1, 0)) << "released while another element was selected";

    // The seen down is kept: a release once selected again ends it.
    Frame([](InputState& s) { Cross(s, true); });
    // This second press began under the other element and added neither pressed nor down; the up
    // rests on the down counted in the first hold.
    SelectedElement::Set(element);
    Frame([](InputState& s) { Cross(s, false); });
    EXPECT_EQ(Counts(), std::make_tuple(0, 1, 1));
}

TEST(SelectedElementTest, ADestroyedElementReadsAsNone) {
    engine::Engine engine;
    engine::Scene* scene = engine.CreateScene("Test");
    engine.ActivateScene(scene);
    engine::GameObject* element = engine::GameObject::Create("Button", scene);
    SelectedElement::Set(element);
    EXPECT_EQ(SelectedElement::Get(), element);
    engine::Object::DestroyImmediate(element);
    EXPECT_EQ(SelectedElement::Get(), nullptr);
}

// --- SwipeGesture

struct SwipeCase {
    const char* name;
    ScrollDirection direction;
    bool begin;                  // the first point is a begin-drag, the rest are drags
    std::vector<Vector2> points; // begin and drag positions
    Vector2 end;
    std::vector<bool> swipes;
};

class SwipeTest : public InputTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeTest, CountsLongDragsWithTheirSign) {
    const SwipeCase& c = GetParam();
    auto* swipe = Make("Page")->AddComponent<SwipeGesture>();
    swipe->direction = c.direction;
    std::vector<bool> seen;
    swipe->OnSwipePerformed.Add([&](bool sign) { seen.push_back(sign); });
    for (size_t i = 0; i < c.points.size(); ++i) {
        if (i == 0 && c.begin)
            swipe->OnBeginDrag(c.points[i]);
        else
            swipe->OnDrag(c.points[i]);
    }
    swipe->OnEndDrag(c.end);
    EXPECT_EQ(seen, c.swipes);
    EXPECT_EQ(swipe->fastSwipe, !c.swipes.empty());
}

using SD = ScrollDirection;
// The distance along the chosen axis must exceed 100: 200 to 100 is no swipe, 200 to 99 is. The
// sign is true toward lower x or higher y. MeasuredFromTheFirstDrag tells the possible origins
// apart: its end at -60 is 60 from the begin point, 100 from the last drag and 110 from the first
// drag at 50, and just the 110 passes.
INSTANTIATE_TEST_SUITE_P(
    Drags, SwipeTest,
    ::testing::Values(
        SwipeCase{"Left", SD::Horizontal, true, {{300, 50}, {300, 50}}, {160, 90}, {true}},
        SwipeCase{"Right", SD::Horizontal, true, {{100, 50}, {100, 50}}, {240, 50}, {false}},
        SwipeCase{"ExactlyTheThreshold", SD::Horizontal, true, {{200, 0}, {200, 0}}, {100, 0}, {}},
        SwipeCase{"JustOver", SD::Horizontal, true, {{200, 0}, {200, 0}}, {99, 0}, {true}},
        SwipeCase{"OtherAxisIgnored", SD::Horizontal, true, {{0, 0}, {0, 0}}, {0, 400}, {}},
        SwipeCase{"Up", SD::Vertical, true, {{0, 100}, {0, 100}}, {0, 250}, {true}},
        SwipeCase{"Down", SD::Vertical, true, {{0, 300}, {0, 300}}, {0, 150}, {false}},
        SwipeCase{
            "MeasuredFromTheFirstDrag", SD::Horizontal, true, {{0, 0}, {50, 0}, {40, 0}}, {-60, 0}, {true}},
        SwipeCase{"DragWithoutBegin", SD::Horizontal, false, {{200, 0}, {150, 0}}, {50, 0}, {true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, ASwipeEndsAndTheNextDragStartsAfresh) {
    auto* swipe = Make("Page")->AddComponent<SwipeGesture>();
    std::vector<bool> seen;
    swipe->OnSwipePerformed.Add([&](bool sign) { seen.push_back(sign); });
    swipe->OnDrag({300, 0});
    swipe->OnEndDrag({100, 0});
    // If the start at 300 were kept, ending at 150 would be 150 away and count as a second swipe;
    // measured from the new start at 100 it is 50.
    swipe->OnDrag({100, 0});
    swipe->OnEndDrag({150, 0});
    EXPECT_EQ(seen, std::vector<bool>{true});
    EXPECT_FALSE(swipe->fastSwipe) << "the last drag was short";
}

} // namespace
