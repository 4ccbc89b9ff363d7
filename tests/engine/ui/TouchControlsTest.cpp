/*
 * Drives an on-screen joystick and a look pad with injected touches and reads the result as named
 * axes and a button. Each injected touch runs one frame, and what the controls write in a frame is
 * read through the input in the next, so the tests count frames with care. A finger has to begin
 * on a control before its moves have any effect there.
 */
#include "UiFixture.h"

#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/TouchPad.h"

namespace engine {
namespace {

using test::UiTest;

// The entries name no keys; their values are supplied from code by the joystick and the pad.
constexpr const char* kInputs = R"({
  "axes": [{"name": "Horizontal", "external": true}, {"name": "Vertical", "external": true},
           {"name": "Look X", "external": true}, {"name": "Look Y", "external": true}],
  "buttons": [{"name": "SecondaryZone", "external": true}]
})";

// A joystick area of 400x400 at the bottom left with its base and knob resting at (100, 100), and a
// look pad over the right half of the screen.
class TouchControls : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(input.Virtual().Load(nlohmann::json::parse(kInputs)));
        area = AddBox("MoveJoystick", {200, 200}, {400, 400});
        base = AddBox("Joystick", {-100, -100}, {150, 150}, area);
        knob = AddBox("Stick", {-100, -100}, {70, 70}, area);
        // A press that lands on the base or knob must reach the area beneath, which carries the
        // joystick.
        for (RectTransform* part : {base, knob})
            part->gameObject()->GetComponent<UIImage>()->raycastTarget = false;
        joystick = area->gameObject()->AddComponent<OnScreenJoystick>();
        joystick->background = base;
        joystick->handle = knob;
        joystick->movementRange = 60;
        // In multiples of movementRange: 1.6 * 60 = 96 pixels. A drag of 90 therefore leaves the
        // button up and one of 100 presses it.
        joystick->secondaryZoneRadius = 1.6f;
        joystick->SetRestPosition({-100, -100});
        RectTransform* padRect = AddBox("LookPad", {960, 360}, {640, 720});
        pad = padRect->gameObject()->AddComponent<TouchPad>();
        // Together with the scale of 2 this makes a factor of 1, so the look axes read as plain
        // pixels.
        pad->Sensitivity = 0.5f;
        pad->scale = 2;
    }
    void Touch(int finger, TouchPhase phase, Vector2 at) {
        Frame([=](InputState& s) { s.InjectTouch(finger, phase, at); });
    }
    // The named inputs as the next frame reads them.
    Vector2 Move() {
        Frame();
        return {input.GetAxis("Horizontal"), input.GetAxis("Vertical")};
    }
    // Unlike Move, this runs no frame, so a test can tell in which frame a movement arrives.
    Vector2 Look() const { return {input.GetAxis("Look X"), input.GetAxis("Look Y")}; }
    static Vector2 Centre(RectTransform* r) {
        const auto c = r->GetWorldCorners();
        return Vector2((c[0] + c[2]) * 0.5f);
    }

    RectTransform* area = nullptr;
    RectTransform* base = nullptr;
    RectTransform* knob = nullptr;
    OnScreenJoystick* joystick = nullptr;
    TouchPad* pad = nullptr;
};

TEST_F(TouchControls, TheJoystickFollowsTheFingerFromWhereItWentDown) {
    struct Case {
        const char* name;
        Vector2 drag;
        Vector2 value;
        bool secondary;
    };
    // The value is the drag divided by 60 and cut to length 1: {30, 0} gives 0.5, and {120, 120}
    // gives 0.7071 each way. {3, -2} is about 3.6 pixels, or 0.06 of the range, and counts as no
    // movement.
    const Case cases[] = {
        {"HalfRight", {30, 0}, {0.5f, 0}, false},       {"FullUp", {0, 60}, {0, 1}, false},
        {"PastTheRange", {-90, 0}, {-1, 0}, false},     {"Diagonal", {120, 120}, {0.7071f, 0.7071f}, true},
        {"IntoTheOuterZone", {0, -100}, {0, -1}, true}, {"InTheDeadZone", {3, -2}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 press{150, 250};
        Touch(0, TouchPhase::Began, press);
        EXPECT_NEAR(glm::distance(Centre(base), press), 0, 0.01f) << "the base comes under the finger";
        Touch(0, TouchPhase::Moved, press + c.drag);
        const Vector2 move = Move();
        EXPECT_NEAR(move.x, c.value.x, 1e-3f);
        EXPECT_NEAR(move.y, c.value.y, 1e-3f);
        EXPECT_EQ(input.GetButton("SecondaryZone"), c.secondary);
        // In the dead zone the value is zero although the finger has moved, so it does not tell
        // where the knob is.
        if (c.value != Vector2(0, 0)) {
            EXPECT_NEAR(glm::distance(Centre(knob), press + c.value * 60.0f), 0, 0.01f);
        }

        Touch(0, TouchPhase::Ended, press + c.drag);
        EXPECT_EQ(Move(), Vector2(0, 0));
        EXPECT_FALSE(input.GetButton("SecondaryZone"));
        EXPECT_EQ(base->anchoredPosition, Vector2(-100, -100)) << "back at rest";
        EXPECT_EQ(knob->anchoredPosition, Vector2(-100, -100));
    }
}

TEST_F(TouchControls, TheJoystickLetsGoOnlyForItsOwnFingerACodeReleaseOrHiding) {
    Touch(3, TouchPhase::Began, {200, 200});
    Touch(3, TouchPhase::Moved, {260, 200});
    // Lands inside the area while finger 3 holds the stick at full right.
    Touch(5, TouchPhase::Began, {100, 300});
    Touch(5, TouchPhase::Moved, {100, 200});
    EXPECT_EQ(Move(), Vector2(1, 0)) << "a second finger on the stick is not followed";
    Touch(5, TouchPhase::Ended, {100, 200});
    EXPECT_EQ(Move(), Vector2(1, 0)) << "nor does its lift let go";

    // An event that names no finger, as code would send it to make the stick let go.
    PointerEventData sent;
    ExecuteEvents::Execute<IPointerUpHandler>(area->gameObject(), sent, &IPointerUpHandler::OnPointerUp);
    EXPECT_EQ(Move(), Vector2(0, 0));
    Touch(3, TouchPhase::Moved, {200, 260});
    EXPECT_EQ(Move(), Vector2(0, 0)) << "the finger let go by code does not take the stick back";
    Touch(3, TouchPhase::Ended, {200, 260});

    Touch(1, TouchPhase::Began, {200, 200});
    Touch(1, TouchPhase::Moved, {200, 140});
    EXPECT_EQ(Move(), Vector2(0, -1));
    area->gameObject()->SetActive(false);
    EXPECT_EQ(Move(), Vector2(0, 0));
    // Finger 1 is still down at this point, but hiding ended its hold, so its next move must be
    // ignored.
    area->gameObject()->SetActive(true);
    Touch(1, TouchPhase::Moved, {200, 100});
    EXPECT_EQ(Move(), Vector2(0, 0)) << "shown again, it waits for a new press";
    EXPECT_EQ(base->anchoredPosition, Vector2(-100, -100));
}

TEST_F(TouchControls, ThePadGivesEachFramesMovementWhileTheStickIsHeldToo) {
    Frame([](InputState& s) {
        s.InjectTouch(0, TouchPhase::Began, {200, 200});
        s.InjectTouch(1, TouchPhase::Began, {900, 300});
    });
    Frame([](InputState& s) {
        s.InjectTouch(0, TouchPhase::Moved, {200, 260});
        s.InjectTouch(1, TouchPhase::Moved, {910, 296});
    });
    // One more frame, so that the movement just made can be read.
    Frame();
    EXPECT_EQ(Look(), Vector2(10, -4)) << "moved (10, -4) times scale 2 and sensitivity 0.5";
    EXPECT_EQ(Vector2(input.GetAxis("Horizontal"), input.GetAxis("Vertical")), Vector2(0, 1));
    Frame();
    EXPECT_EQ(Look(), Vector2(0, 0)) << "a resting finger gives nothing";

    Touch(1, TouchPhase::Moved, {920, 300});
    Touch(1, TouchPhase::Ended, {925, 300});
    // The frame that carried the lift reads the move before it: (920, 300) - (910, 296) = (10, 4).
    EXPECT_EQ(Look(), Vector2(10, 4));
    Frame();
    EXPECT_EQ(Look(), Vector2(5, 0)) << "the lifting frame's movement still counts";
    Frame();
    EXPECT_EQ(Look(), Vector2(0, 0));

    Touch(2, TouchPhase::Began, {700, 300});
    Touch(2, TouchPhase::Moved, {720, 300});
    // Hidden right after a move of 20 pixels, which must not linger on the axes.
    pad->gameObject()->SetActive(false);
    Frame();
    Frame();
    EXPECT_EQ(Look(), Vector2(0, 0)) << "a hidden pad stops";
}

} // namespace
} // namespace engine
