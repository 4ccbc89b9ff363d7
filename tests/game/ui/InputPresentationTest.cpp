/*
 * Checks how the drawn pointer, the selected control and input-dependent objects react as the
 * active input type changes. Each test starts the input manager with a set of devices, loads or
 * builds what it needs, feeds device events frame by frame and reads the components' state. Order
 * matters: the manager disregards device use shortly after a scene load, so a switch of input has
 * to come after the settling time.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/time/Clock.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/ui/ChangeUIBasedOnInput.h"
#include "game/ui/CustomCursor.h"
#include "game/ui/SelectionHandler.h"
#include "tests/game/ui/OverlayFixture.h"

namespace {

class Pointer : public OverlayTest {
protected:
    // One test leaves the time scale at 0. Restoring it in the destructor also covers a test that
    // a failed ASSERT ends early.
    ~Pointer() override { engine::Time::SetTimeScale(1); }
    // The manager starts on a touch screen with a pad, in touch mode, and the pointer prefab loads.
    void SetUp() override {
        // This setup is not in the constructor because ASSERT macros return from the function,
        // which a constructor does not allow. A fatal failure here also keeps the test body from
        // running.
        StartManager(true, true);
        ASSERT_EQ(manager->CurrentInput(), InputTypes::Touch);
        engine::GameObject* root = LoadPrefab("prefabs/ui/Cursor.json");
        ASSERT_NE(root, nullptr);
        cursor = root->GetComponent<CustomCursor>();
        ASSERT_NE(cursor, nullptr);
        Frame();
    }
    float Alpha() const { return cursor->_canvas->alpha; }
    // Separate from Alpha on purpose: under the gamepad the pointer object stays active while its
    // canvas is fully transparent.
    bool Shown() const { return cursor->_cursor->activeSelf(); }
    // Frames until the pointer's fade has settled.
    void Settle() { harness.RunFrames(30); }

    CustomCursor* cursor = nullptr;
};

TEST_F(Pointer, ARequestMadeOnTouchShowsOnceTheMouseIsUsed) {
    cursor->Visible(true);
    EXPECT_FALSE(Shown()) << "never on touch";
    // Visible() gives back the request, not what is on screen, so it is true while Shown() is
    // false.
    EXPECT_TRUE(cursor->Visible());

    UseMouse();
    // 30 frames are half a second at 60 frames a second, longer than the 0.35 s fade and its
    // delay.
    Settle();
    EXPECT_TRUE(Shown());
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_FALSE(input.SystemCursorVisible());

    cursor->Visible(false);
    Settle();
    EXPECT_FALSE(Shown());
    EXPECT_FLOAT_EQ(Alpha(), 0);
}

TEST_F(Pointer, TheGamepadFadesItOutInRealTimeWhilePausedAndItsSticksMoveIt) {
    UseMouse({200, 100});
    cursor->Visible(true);
    Settle();
    ASSERT_FLOAT_EQ(Alpha(), 1);

    // With the scale at 0, a fade driven by scaled time would stay at 1, and the checks below
    // would fail.
    engine::Time::SetTimeScale(0);
    UsePad();
    ASSERT_EQ(manager->CurrentInput(), InputTypes::Gamepad);
    // The switch frame, then the one-frame delay, then 0.35 s at 60 frames a second.
    harness.RunFrames(10);
    // UsePad took the switch frame and the delay frame, so these are 10 of the fade's 21 frames
    // and an even fade stands near 0.52. The wide bounds leave room for rounding.
    EXPECT_GT(Alpha(), 0.2f);
    EXPECT_LT(Alpha(), 0.8f);
    // 22 fade frames in all, one past the 21 that 0.35 s takes.
    harness.RunFrames(12);
    EXPECT_FLOAT_EQ(Alpha(), 0);
    EXPECT_TRUE(Shown()) << "on the gamepad the pointer is there but transparent";

    const engine::Vector2 before = cursor->GetCursorPosition();
    Frame([](engine::InputState& s) { s.InjectGamepadAxis(kPadA, engine::GamepadAxis::LeftX, 1); });
    // The stick stays pushed after the frame that set it, so it acts for 1 + 3 = 4 frames. At 5
    // units each that is 20, also with time stopped.
    harness.RunFrames(3);
    const engine::Vector2 after = cursor->GetCursorPosition();
    EXPECT_NEAR(after.x - before.x, 4 * 5, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
}

TEST_F(Pointer, FollowsTheMouseWithPressedAndExitLooks) {
    UseMouse({300, 200});
    cursor->Visible(true);
    harness.RunFrames(2);
    EXPECT_EQ(cursor->GetCursorPosition(), engine::Vector2(300, 200));

    Frame([](engine::InputState& s) { s.InjectMouseButton(0, true); });
    // The pressed look swaps the images' enabled flags, while the exit look below switches whole
    // objects. That is why the checks differ.
    EXPECT_TRUE(cursor->_onClick->enabled());
    EXPECT_FALSE(cursor->_main->enabled());

    // The mouse button is still held, so the exit look has to win over the pressed look.
    cursor->SetExitCursorActive(true);
    Frame();
    EXPECT_TRUE(cursor->_exit->gameObject()->activeInHierarchy());
    EXPECT_FALSE(cursor->_onClick->gameObject()->activeInHierarchy()) << "the exit look has no pressed look";
    EXPECT_FALSE(cursor->_main->gameObject()->activeInHierarchy());
}

TEST_F(Pointer, EachLookIsAnArrowPictureWhoseTipIsWhereTheMouseIs) {
    UseMouse({300, 200});
    cursor->Visible(true);
    harness.RunFrames(2);
    // Layout is brought up to date first, so the corners belong to the current pointer position.
    engine::Canvas::ForceUpdateCanvases();
    for (engine::UIImage* look : {cursor->_main.Get(), cursor->_onClick.Get(), cursor->_exit.Get()}) {
        SCOPED_TRACE(look->gameObject()->name);
        ASSERT_NE(look->sprite, nullptr) << "a picture, not a plain square";
        // The arrow points to the picture's upper left corner.
        const engine::Vector3 tip = look->rectTransform()->GetWorldCorners()[1];
        EXPECT_NEAR(tip.x, 300, 1e-3f);
        EXPECT_NEAR(tip.y, 200, 1e-3f);
    }
}

TEST_F(Pointer, TheExitLookIsLeftAloneOnTouch) {
    // SetUp leaves the manager in touch mode and no mouse has been used, so the request changes
    // nothing.
    cursor->SetExitCursorActive(true);
    EXPECT_FALSE(cursor->_exit->gameObject()->activeSelf());
}

TEST_F(Pointer, LockingHoldsTheSystemPointerInTheWindow) {
    cursor->SetCursorLocked(true);
    EXPECT_TRUE(input.RelativeMouseMode());
    cursor->SetCursorLocked(false);
    EXPECT_FALSE(input.RelativeMouseMode());
}

// A panel of buttons chained downwards: a -> b -> c, and a ring d <-> e below c. Only a and c are active.
constexpr const char* kPanel = R"({"objects": [
  {"id": "events", "name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"id": "canvas", "name": "Canvas", "rect": {}, "components": [{"type": "Canvas"},
    {"type": "SelectionHandler", "_defaultSelection": {"ref": "a/Button"}}]},
  {"id": "a", "name": "A", "parent": "canvas", "rect": {},
   "components": [{"type": "Button", "navigation": {"mode": 4, "selectOnDown": {"ref": "b/Button"},
                                                    "selectOnUp": {"ref": "d/Button"}}}]},
  {"id": "b", "name": "B", "parent": "canvas", "rect": {}, "active": false,
   "components": [{"type": "Button", "navigation": {"mode": 4, "selectOnDown": {"ref": "c/Button"}}}]},
  {"id": "c", "name": "C", "parent": "canvas", "rect": {},
   "components": [{"type": "Button", "navigation": {"mode": 4, "selectOnUp": {"ref": "b/Button"}}}]},
  {"id": "d", "name": "D", "parent": "canvas", "rect": {}, "active": false,
   "components": [{"type": "Button", "navigation": {"mode": 4, "selectOnUp": {"ref": "e/Button"}}}]},
  {"id": "e", "name": "E", "parent": "canvas", "rect": {}, "active": false,
   "components": [{"type": "Button", "navigation": {"mode": 4, "selectOnUp": {"ref": "d/Button"}}}]}
]})";

class Selection : public OverlayTest {
protected:
    // Call this after StartManager and before Selected, which reads through the event system that
    // comes with the panel.
    void Load() {
        panel = harness.LoadSceneJson(kPanel, "Panel");
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(harness.ContentErrors().empty()) << harness.ContentErrors().front();
        events = engine::EventSystem::current();
        ASSERT_NE(events, nullptr);
    }
    std::string Selected() const {
        engine::GameObject* go = events->currentSelectedGameObject();
        return go ? go->name : "none";
    }

    engine::Scene* panel = nullptr;
    engine::EventSystem* events = nullptr;
};

TEST_F(Selection, TheDefaultIsSelectedAFrameAfterShowingUnderTheGamepad) {
    StartManager(false, true);
    Load();
    // Read before any further frame: the selection must not be made during the load itself.
    EXPECT_EQ(Selected(), "none");
    Frame();
    EXPECT_EQ(Selected(), "A");
}

TEST_F(Selection, NothingIsSelectedForTheMouseUntilThePadIsUsed) {
    StartManager(false, true);
    // The mouse is used before the load, so the panel first appears under mouse input.
    UseMouse();
    Load();
    // Without this wait the pad use below would fall into the time in which the manager disregards
    // devices.
    SettleAfterLoad();
    EXPECT_EQ(Selected(), "none");
    UsePad();
    Frame();
    EXPECT_EQ(Selected(), "A");
}

TEST_F(Selection, TheDpadSkipsHiddenControlsAndStopsOnAHiddenRing) {
    StartManager(false, true);
    Load();
    Frame();
    ASSERT_EQ(Selected(), "A");
    // From a, up leads to hidden d, then e, then d again. The search has to notice the ring and
    // end, leaving a selected.
    Press({SimpleJoystickButton::Up});
    EXPECT_EQ(Selected(), "A") << "d and e only lead to each other";
    // Hidden b is passed over by following its own down link, which leads to c.
    Press({SimpleJoystickButton::Down});
    EXPECT_EQ(Selected(), "C");
    Press({SimpleJoystickButton::Up});
    EXPECT_EQ(Selected(), "C") << "b is hidden and leads nowhere upwards";
}

TEST_F(Selection, HidingThePanelClearsTheSelection) {
    StartManager(false, true);
    Load();
    Frame();
    ASSERT_EQ(Selected(), "A");
    // Root 1 is the canvas, since the event system comes first. No frame runs before the check, so
    // the selection must clear as the panel is hidden.
    panel->Roots()[1]->gameObject()->SetActive(false);
    EXPECT_EQ(Selected(), "none");
}

class InputLooks : public OverlayTest {};

TEST_F(InputLooks, ObjectsAndTextsFollowTheInputType) {
    StartManager(true, true);
    auto* go = Make("Prompts");
    // Kept inactive until its lists are filled, so the component first becomes active with
    // complete data.
    go->SetActive(false);
    auto* change = go->AddComponent<ChangeUIBasedOnInput>();
    auto* pc = Make("KeyIcon");
    auto* touch = Make("Finger");
    auto* pad = Make("PadIcon");
    auto* label = Make("Label")->AddComponent<engine::Text>();
    label->fontSize = 20;
    change->_objectsEnabledPCInput = {pc};
    change->_objectsEnabledTouchInput = {touch};
    change->_objectsEnabledGamepadInput = {pad};
    change->_textSettingsPCInput = {{label, 0, engine::TextAnchor::MiddleLeft}};
    change->_textSettingsGamepadInput = {{label, 32, engine::TextAnchor::LowerRight}};
    go->SetActive(true);
    Frame();

    // The rows share one label and run in order, each starting from what the last one left. The
    // font size goes 20, 32, 32, 32: the mouse row keeps the gamepad's 32, and touch has no text
    // settings to undo it.
    struct Case {
        const char* name;
        std::function<void()> use;
        bool pc, touch, pad;
        int size;
        engine::TextAnchor alignment;
    };
    const Case cases[] = {
        // Touch keeps the text as it was.
        {"touch", [] {}, false, true, false, 20, engine::TextAnchor::UpperLeft},
        {"gamepad", [this] { UsePad(); }, false, false, true, 32, engine::TextAnchor::LowerRight},
        // Size 0 changes only the alignment.
        {"mouse", [this] { UseMouse(); }, true, false, false, 32, engine::TextAnchor::MiddleLeft},
        {"touch again", [this] { UseTouch(); }, false, true, false, 32, engine::TextAnchor::MiddleLeft},
    };
    for (const Case& c : cases) {
        c.use();
        EXPECT_EQ(pc->activeSelf(), c.pc) << c.name;
        EXPECT_EQ(touch->activeSelf(), c.touch) << c.name;
        EXPECT_EQ(pad->activeSelf(), c.pad) << c.name;
        EXPECT_EQ(label->fontSize, c.size) << c.name;
        EXPECT_EQ(label->alignment, c.alignment) << c.name;
    }
}

} // namespace
