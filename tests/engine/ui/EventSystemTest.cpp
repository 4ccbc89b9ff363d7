/*
 * Feeds mouse, touch, gamepad and key input to a canvas and checks which objects react, and in
 * what order. The PointerEvents tests share a button nested in a panel, whose handlers append to
 * one common log; the tests on the plain fixture build their own controls and watch their
 * callbacks and state. Input is injected step by step through MouseTo, MouseButton and Frame, and
 * the results are read afterwards. Logs and counters gather over the steps, so a test clears them
 * when it wants to see the next step alone.
 */
#include "UiFixture.h"

#include "engine/ui/EventTrigger.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
namespace {

using test::EventLog;
using test::UiTest;

// Both EventLog components get a pointer to the same vector, so the entries show the order of
// events across objects as well as within one.
class PointerEvents : public UiTest {
protected:
    // A 200x200 panel at (300, 300) holding a 100x100 button at its centre, both logging.
    void SetUp() override {
        UiTest::SetUp();
        panel = AddBox("Panel", {300, 300}, {200, 200});
        // The position is relative to the panel, so the button covers x 250 to 350 inside the
        // panel's 200 to 400.
        button = AddBox("Button", {0, 0}, {100, 100}, panel);
        for (RectTransform* r : {panel, button})
            r->gameObject()->AddComponent<EventLog>()->log = &log;
    }
    RectTransform* panel = nullptr;
    RectTransform* button = nullptr;
    std::vector<std::string> log;
};

TEST_F(PointerEvents, AClickEntersPressesReleasesAndClicksTheHitObject) {
    MouseTo({300, 300});
    // Entering reaches the hit object first and then its parent. The press below is different:
    // only the button logs it, although the panel has handlers too.
    EXPECT_EQ(log, (std::vector<std::string>{"Button:enter", "Panel:enter"}));
    log.clear();
    MouseButton(true);
    MouseButton(false);
    EXPECT_EQ(log, (std::vector<std::string>{"Button:down", "Button:up", "Button:click"}));
    log.clear();
    // 220 is still inside the panel but left of the button, so only the button is exited here; the
    // panel follows at (10, 10).
    MouseTo({220, 300});
    MouseTo({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"Button:exit", "Panel:exit"}));
}

TEST_F(PointerEvents, ADragPastTheThresholdBeginsDragsAndEndsAfterUpAndClick) {
    events->pixelDragThreshold = 10;
    MouseTo({300, 300});
    MouseButton(true);
    log.clear();
    MouseTo({305, 300});
    EXPECT_TRUE(log.empty()) << "five pixels stay under the threshold";
    // Now 15 pixels from the press point, past the threshold of 10. The begin and the first drag
    // arrive in the same step.
    MouseTo({315, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"Button:beginDrag", "Button:drag"}));
    log.clear();
    MouseTo({320, 304});
    MouseButton(false);
    // The pressed object also drags, so its click still comes, before the drag ends.
    EXPECT_EQ(log, (std::vector<std::string>{"Button:drag", "Button:up", "Button:click", "Button:endDrag"}));
}

TEST_F(PointerEvents, ADragTakenByAParentEndsThePressWithoutAClick) {
    // Only the panel drags; the button takes presses and clicks.
    button->gameObject()->GetComponent<EventLog>()->SetEnabled(false);
    // Handles presses and clicks but no drags, so with the button's EventLog disabled the nearest
    // drag handler is the one on the panel.
    struct Press : Behaviour, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
        std::vector<std::string>* log = nullptr;
        void OnPointerDown(PointerEventData&) override { log->push_back("press:down"); }
        void OnPointerUp(PointerEventData&) override { log->push_back("press:up"); }
        void OnPointerClick(PointerEventData&) override { log->push_back("press:click"); }
    };
    button->gameObject()->AddComponent<Press>()->log = &log;
    MouseTo({300, 300});
    log.clear();
    MouseButton(true);
    MouseTo({330, 300});
    MouseButton(false);
    // The object that drags is not the one that was pressed, so the press is ended with an up as
    // soon as the drag begins, before the first drag event. The later release then ends only the
    // drag and gives no click.
    EXPECT_EQ(log, (std::vector<std::string>{"press:down", "Panel:beginDrag", "press:up", "Panel:drag",
                                             "Panel:endDrag"}));
}

TEST_F(PointerEvents, TouchesPressTwoButtonsAtOnce) {
    RectTransform* other = AddBox("Other", {800, 300}, {100, 100});
    other->gameObject()->AddComponent<EventLog>()->log = &log;
    // Both touches begin in the same frame, yet each has its own pointer: the second does not make
    // the first leave its button.
    Frame([](InputState& s) {
        s.InjectTouch(0, TouchPhase::Began, {300, 300});
        s.InjectTouch(1, TouchPhase::Began, {800, 300});
    });
    EXPECT_EQ(log, (std::vector<std::string>{"Button:enter", "Panel:enter", "Button:down", "Other:enter",
                                             "Other:down"}));
    log.clear();
    Frame([](InputState& s) { s.InjectTouch(1, TouchPhase::Ended, {800, 300}); });
    // A touch that ends also exits what it was over, whereas the mouse in the first test stays
    // over the button after its release. The first touch is still down and logs nothing here.
    EXPECT_EQ(log, (std::vector<std::string>{"Other:up", "Other:click", "Other:exit"}));
    log.clear();
    // 40 pixels to the right starts a drag but stays inside the button, which ends at 350, so the
    // release still clicks.
    Frame([](InputState& s) { s.InjectTouch(0, TouchPhase::Moved, {340, 300}); });
    Frame([](InputState& s) { s.InjectTouch(0, TouchPhase::Ended, {340, 300}); });
    EXPECT_EQ(log, (std::vector<std::string>{"Button:beginDrag", "Button:drag", "Button:up", "Button:click",
                                             "Button:endDrag", "Button:exit", "Panel:exit"}));
}

TEST_F(PointerEvents, ACanvasGroupThatDoesNotBlockLetsPointersThroughToWhatIsBelow) {
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    // This covers the panel and also the button inside it: neither logs anything below.
    group->blocksRaycasts = false;
    RectTransform* below = AddBox("Below", {300, 300}, {400, 400});
    // Placed behind the panel. As the last sibling it would be in front and take the pointer
    // whatever the group does.
    below->SetAsFirstSibling();
    below->gameObject()->AddComponent<EventLog>()->log = &log;
    MouseTo({300, 300});
    MouseButton(true);
    EXPECT_EQ(log, (std::vector<std::string>{"Below:enter", "Below:down"}));
    // Shows that there is something to hit at this point, so that the empty result further down
    // can only come from the raycaster being off.
    EXPECT_FALSE(events->RaycastAll({300, 300}).empty());

    // Switching the canvas's raycaster off makes the whole canvas deaf.
    canvas->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_TRUE(events->RaycastAll({300, 300}).empty());
}

TEST_F(PointerEvents, LaterSiblingsAreHitFirstAndMasksClipHits) {
    RectTransform* cover = AddBox("Cover", {300, 300}, {50, 50});
    // The raycast below is called directly, with no frame run since Cover was added, so the
    // canvases are updated here.
    Canvas::ForceUpdateCanvases();
    // Cover spans 275 to 325 and lies over the button, so the front of the list shows which of
    // them counts as on top.
    EXPECT_EQ(events->RaycastAll({300, 300}).front().gameObject.Get(), cover->gameObject());
    panel->gameObject()->AddComponent<Mask>();
    // Half of this child sticks out of the panel's right edge at 400.
    RectTransform* outside = AddBox("Outside", {90, 0}, {80, 80}, panel);
    // The child is centred at 300 + 90 = 390 and spans x 350 to 430. So 420 is in the child but
    // past the mask's edge, while 395 is in both.
    EXPECT_TRUE(events->RaycastAll({420, 300}).empty()) << "the mask clips the child beyond the panel";
    const auto inside = events->RaycastAll({395, 300});
    // Calling front() on an empty vector is undefined, so the test stops here if nothing was hit.
    ASSERT_FALSE(inside.empty());
    EXPECT_EQ(inside.front().gameObject.Get(), outside->gameObject());
}

// What the pointer is over follows the hierarchy as it changes under a still pointer: a rect moved to
// another parent, a graphic added to a bare rect, then removed again.
TEST_F(PointerEvents, HitsFollowRectsMovedToAnotherParentAndGraphicsAddedOrRemoved) {
    RectTransform* shelf = AddBox("Shelf", {800, 300}, {200, 200});
    // The mouse's pointer data is looked up under the id -1. It is fetched again on each call, so
    // the answer is that of the latest frame.
    auto over = [&] { return events->GetPointer(-1)->pointerEnter.Get(); };
    MouseTo({300, 300});
    ASSERT_EQ(over(), button->gameObject());
    // With false the button keeps its placement relative to its parent instead of its place on
    // screen, so it lands at the centre of the shelf, (800, 300).
    button->SetParent(shelf, false);
    // The mouse does not move here; running a frame is enough to find again what lies under it.
    Frame();
    EXPECT_EQ(over(), panel->gameObject()) << "the button left the panel";
    MouseTo({800, 300});
    EXPECT_EQ(over(), button->gameObject()) << "placed in its new parent's rect";
    RectTransform* label = RectTransform::Create("Label", shelf);
    label->sizeDelta = {60, 60};
    Frame();
    EXPECT_EQ(over(), button->gameObject()) << "a rect without a graphic takes no pointer";
    auto* image = label->gameObject()->AddComponent<UIImage>();
    Frame();
    EXPECT_EQ(over(), label->gameObject());
    Object::Destroy(image);
    // Two frames are allowed, so that the destroyed graphic is gone by the time the pointer's
    // target is found again.
    Frame();
    Frame();
    EXPECT_EQ(over(), button->gameObject());
}

TEST_F(PointerEvents, EventsSentToAGivenObjectReachItsHandlers) {
    PointerEventData data;
    // Calls the handler directly, without input, a raycast or a frame. The result tells whether
    // the object had a handler of that type, which is why the plain object gives false.
    EXPECT_TRUE(ExecuteEvents::Execute<IPointerDownHandler>(button->gameObject(), data,
                                                            &IPointerDownHandler::OnPointerDown));
    GameObject* plain = GameObject::Create("Plain");
    EXPECT_FALSE(ExecuteEvents::Execute<IPointerUpHandler>(plain, data, &IPointerUpHandler::OnPointerUp));
    EXPECT_EQ(log, (std::vector<std::string>{"Button:down"}));
}

TEST_F(UiTest, DesignerTriggersAndCodeListenersFireOnTheirEvents) {
    RectTransform* area = AddBox("Area", {100, 100}, {100, 100});
    auto* trigger = area->gameObject()->AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    trigger->AddListener(EventTriggerType::PointerEnter, [&](PointerEventData&) { seen.push_back("enter"); });
    trigger->AddListener(EventTriggerType::PointerDown, [&](PointerEventData& e) {
        // The cast gives "90"; std::to_string on a float would write "90.000000".
        seen.push_back("down at " + std::to_string(static_cast<int>(e.position.x)));
    });
    trigger->AddListener(EventTriggerType::PointerExit, [&](PointerEventData&) { seen.push_back("exit"); });
    MouseTo({90, 100});
    MouseButton(true);
    // The button is still held down, and leaving the area fires the exit all the same.
    MouseTo({500, 500});
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down at 90", "exit"}));
}

TEST_F(UiTest, AButtonClicksOnlyWhileInteractable) {
    RectTransform* rt = AddBox("Button", {100, 100}, {100, 100});
    auto* button = rt->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto click = [&] {
        MouseTo({100, 100});
        MouseButton(true);
        MouseButton(false);
    };
    click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events->currentSelectedGameObject(), rt->gameObject()) << "a press selects";
    button->interactable = false;
    click();
    // The group is switched off before the button is switched on again, so this time only the
    // group holds the click back. The count stays at 1 through both attempts.
    rt->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    button->interactable = true;
    click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SubmitPressesTheShownSelectionButNotAClickedButtonAgain) {
    RectTransform* rt = AddBox("Button", {100, 100}, {100, 100});
    auto* button = rt->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The pad is added in a frame of its own, before any of its buttons are pressed.
    Frame([](InputState& s) { s.InjectGamepadAdded(0, "Pad"); });
    struct Press {
        const char* name;
        std::function<void(InputState&, bool)> input;
    };
    const Press presses[] = {
        {"pad South", [](InputState& s, bool d) { s.InjectGamepadButton(0, GamepadButton::South, d); }},
        {"Enter", [](InputState& s, bool d) { s.InjectKey(KeyCode::Return, d); }},
        {"keypad Enter", [](InputState& s, bool d) { s.InjectKey(KeyCode::KeypadEnter, d); }},
        {"Space", [](InputState& s, bool d) { s.InjectKey(KeyCode::Space, d); }},
    };
    // Down and up go into separate frames, so that each is seen as a change of its own.
    auto press = [&](const Press& p) {
        Frame([&](InputState& s) { p.input(s, true); });
        Frame([&](InputState& s) { p.input(s, false); });
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        press(p);
        EXPECT_EQ(clicks, 0) << "nothing selected";
        button->Select();
        press(p);
        EXPECT_EQ(clicks, 1) << "one press, one click";
        rt->gameObject()->SetActive(false);
        press(p);
        // Active again before the check, so the next kind of input starts with a button that can
        // be selected.
        rt->gameObject()->SetActive(true);
        EXPECT_EQ(clicks, 1) << "a hidden selection is not pressed";
        clicks = 0;
        // Clears the selection, because each round begins by checking that a press with nothing
        // selected does not click.
        events->SetSelectedGameObject(nullptr);
    }

    // A click selects the button, but Space (the jump) must not press it once more.
    MouseTo({100, 100});
    MouseButton(true);
    MouseButton(false);
    ASSERT_EQ(events->currentSelectedGameObject(), rt->gameObject());
    // These indices follow the order of the array above: 3 is Space and 0 is the pad's South
    // button. Neither may add to the one click the mouse made.
    press(presses[3]);
    press(presses[0]);
    EXPECT_EQ(clicks, 1);
    // Selected again by navigation, it is shown and presses.
    events->SetSelectedGameObject(nullptr);
    // Selecting from code, after the selection was cleared, counts as navigation rather than a
    // click, so Space presses the button again.
    button->Select();
    press(presses[3]);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, ToggleGroupKeepsOneOnAndNotifiesRealChangesOnly) {
    auto* group = GameObject::Create("Group")->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        // The centres are at x 100, 250 and 400, so the click at 250 further down hits the second
        // toggle.
        RectTransform* rt = AddBox("T" + std::to_string(i), {100.0f + 150 * i, 100}, {100, 100});
        auto* t = rt->gameObject()->AddComponent<Toggle>();
        t->SetGroup(group);
        t->onValueChanged.AddListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    toggles[0]->SetIsOn(true);
    // Turning one on turns the other off first, and that one is told first: "0-" comes before
    // "2+".
    toggles[2]->SetIsOn(true);
    EXPECT_EQ(changes, (std::vector<std::string>{"0+", "0-", "2+"}));
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{toggles[2]});

    changes.clear();
    // Setting the value it already has is no change. Turning off the only one that is on is
    // refused by the group, so neither call notifies.
    toggles[2]->SetIsOn(true);
    toggles[2]->SetIsOn(false);
    EXPECT_TRUE(changes.empty()) << "no change, and the last one on stays on";
    EXPECT_TRUE(toggles[2]->isOn);

    // A click on another toggle moves the choice; without notify nothing is told.
    MouseTo({250, 100});
    MouseButton(true);
    MouseButton(false);
    EXPECT_EQ(changes, (std::vector<std::string>{"2-", "1+"}));
    changes.clear();
    // The group still turns the other toggle off, but that is silent as well.
    toggles[0]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(toggles[1]->isOn);
}

TEST_F(UiTest, SliderClampsFollowsThePointerAndNotifiesChanges) {
    RectTransform* rt = AddBox("Slider", {300, 100}, {200, 20});
    auto* slider = rt->gameObject()->AddComponent<Slider>();
    RectTransform* fill = RectTransform::Create("Fill", rt);
    fill->sizeDelta = {0, 0};
    slider->fillRect = fill;
    slider->minValue = 0.05f;
    slider->maxValue = 1.0f;
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    Frame();
    EXPECT_FLOAT_EQ(slider->value, 0.05f) << "start clamps silently";
    EXPECT_TRUE(values.empty());

    // 3.0 is clamped to 1.0 and notifies once. The next call sets the same 1.0, so it says
    // nothing, and the third is silent by request: one value in all.
    slider->SetValue(3.0f);
    slider->SetValue(1.0f);
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(values, std::vector<float>{1.0f});
    // The fill's right anchor is the value's share of the range, not the value itself: 0.45 /
    // 0.95, about 0.474.
    EXPECT_FLOAT_EQ(fill->anchorMax.x, (0.5f - 0.05f) / 0.95f);

    values.clear();
    // The current value of 0.5 lies above the new maximum, so it is pulled down to 0.25, and this
    // change is notified.
    slider->SetMaxValue(0.25f);
    EXPECT_EQ(values, std::vector<float>{0.25f});

    values.clear();
    slider->SetMaxValue(1.0f);
    // The slider spans x 200 to 400. A press at 390 is 190 / 200 = 0.95 of the way, giving 0.05 +
    // 0.95 * 0.95 = 0.9525, and dragging to 300 gives 0.525. Raising the maximum and releasing the
    // button add no values of their own.
    MouseTo({200 + 190 * 1.0f, 100});
    MouseButton(true);
    MouseTo({300, 100});
    MouseButton(false);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0], 0.05f + 0.95f * 0.95f, 1e-4f);
    EXPECT_NEAR(values[1], 0.05f + 0.95f * 0.5f, 1e-4f);
}

TEST_F(UiTest, ScrollViewDragsItsContentWithinTheViewport) {
    RectTransform* view = AddBox("Scroll", {640, 360}, {400, 100});
    view->gameObject()->AddComponent<Mask>();
    RectTransform* content = RectTransform::Create("Content", view);
    // Anchored and pivoted at the left edge, so the anchored x is how far the content's left edge
    // lies from the view's: 0 at the start, negative once scrolled.
    content->anchorMin = content->anchorMax = content->pivot = {0, 0.5f};
    content->sizeDelta = {1200, 100};
    content->gameObject()->AddComponent<UIImage>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
    Frame();
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
    scroll->SetHorizontalNormalizedPosition(0.5f);
    // The content is 1200 - 400 = 800 wider than the view, and half of that is 400.
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -400.0f);

    // Dragging 200 pixels to the left moves the content by 200, then clamps at the end.
    MouseTo({640, 360});
    MouseButton(true);
    MouseTo({440, 360});
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -600.0f);
    // The pointer is now far outside the view, which begins at 440, but the drag goes on. Another
    // 440 pixels would give -1040, so the content stops at -800.
    MouseTo({0, 360});
    MouseButton(false);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -800.0f);
}

TEST_F(UiTest, AutomaticNavigationFindsTheNearestNeighbourEachWay) {
    auto make = [&](const char* name, Vector2 at) {
        return AddBox(name, at, {50, 50})->gameObject()->AddComponent<Button>();
    };
    Button* centre = make("Centre", {400, 400});
    // Ten pixels higher than the centre button and still its right neighbour: the two need not
    // line up exactly. It is 200 away, FarRight 500.
    Button* right = make("Right", {600, 410});
    Button* farRight = make("FarRight", {900, 400});
    Button* up = make("Up", {400, 600});
    EXPECT_EQ(centre->FindSelectableOnRight(), right);
    EXPECT_EQ(centre->FindSelectableOnUp(), up);
    EXPECT_EQ(centre->FindSelectableOnDown(), nullptr);
    EXPECT_EQ(centre->FindSelectableOnLeft(), nullptr);
    // A selectable that cannot be used is passed over, and the next one in that direction is
    // found.
    right->interactable = false;
    EXPECT_EQ(centre->FindSelectableOnRight(), farRight);
    centre->navigation.mode = Navigation::Mode::Explicit;
    // Explicit mode returns the assigned target wherever it lies: this one is above the button,
    // not to its left.
    centre->navigation.selectOnLeft = up;
    EXPECT_EQ(centre->FindSelectableOnLeft(), up);
    centre->Select();
    EXPECT_EQ(events->currentSelectedGameObject(), centre->gameObject());
}

} // namespace
} // namespace engine
