/*
 * Gives UI tests a ready scene and a way to play device input against it one frame at a time. A
 * test builds boxes under the canvas, then calls the mouse helpers. Each of these wraps its event
 * in a Frame, so the input state is filled before the engine runs and handlers have been called by
 * the time the helper returns. Recorder components on the boxes write what they receive into a
 * list the test owns, which is then compared with the expected order of events.
 */
#pragma once
#include "engine/input/Input.h"
#include "engine/render/NullDevice.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine::test {

// A headless engine on a 1280x720 null device with an overlay canvas, an event system and input
// that the test feeds frame by frame.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.LoadSceneJson(R"({"objects": []})", "UI", LoadSceneMode::Single);
        // The current input is a process-wide pointer to a member of this fixture, so TearDown
        // must reset it before the member is destroyed.
        Input::SetCurrent(&input);
        canvasRect = RectTransform::Create("Canvas");
        canvas = canvasRect->gameObject()->AddComponent<Canvas>();
        canvasRect->gameObject()->AddComponent<GraphicRaycaster>();
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    void TearDown() override { Input::SetCurrent(nullptr); }

    // One frame with these device events.
    void Frame(const std::function<void(InputState&)>& feed = {}) {
        // The feed has to lie between BeginFrame and EndFeed, and the engine frame comes last so
        // that the event system sees the finished input. An empty feed still advances time by a
        // sixtieth of a second.
        input.BeginFrame(1.0f / 60);
        if (feed) feed(input);
        input.EndFeed();
        harness.RunFrames(1);
    }
    void MouseTo(Vector2 p) {
        Frame([&](InputState& s) { s.InjectMouseMove(p); });
    }
    // The event carries no position, so a test places the pointer with MouseTo first. Press and
    // release are separate calls and therefore fall in separate frames.
    void MouseButton(bool down) {
        Frame([&](InputState& s) { s.InjectMouseButton(0, down); });
    }

    // An image of this size centred at a point of the screen, under parent (the canvas by default).
    RectTransform* AddBox(const std::string& name, Vector2 center, Vector2 size,
                          Transform* parent = nullptr) {
        RectTransform* rt = RectTransform::Create(name, parent ? parent : canvasRect);
        // Directly under the canvas both anchors sit in its zero corner, so center counts from
        // there. Under another parent the anchors stay as created and center is relative to those.
        if (!parent) {
            rt->anchorMin = rt->anchorMax = {0, 0};
        }
        rt->anchoredPosition = center;
        rt->sizeDelta = size;
        rt->gameObject()->AddComponent<UIImage>();
        return rt;
    }

    // Declared before the harness so that it is destroyed after it.
    NullDevice device{1280, 720};
    testing::Harness harness;
    InputState input;
    RectTransform* canvasRect = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

// Notes every pointer event it gets as "<object>:<event>".
class EventLog : public Behaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // Borrowed from the test and dereferenced without a check, so it must be set before the first
    // event arrives. Several recorders can share one list to show the order across objects.
    std::vector<std::string>* log = nullptr;
    void Note(const char* what) { log->push_back(gameObject()->name + ":" + what); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("beginDrag"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("endDrag"); }
};

} // namespace engine::test
