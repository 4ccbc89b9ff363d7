#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/testing/Harness.h"
#include "game/foundation/GameSettings.h"
#include "game/foundation/RecordStorage.h"
#include "game/input/InputManager.h"
#include "tests/support/TempRecordStore.h"

using InputEvents = std::function<void(engine::InputState&)>;

// Stands in for the platform feed: each frame starts the input state, applies the events queued for
// that frame and settles the named inputs, as the window system does with the platform's events.
class InjectedInputFeed : public engine::EngineSystem {
public:
    InjectedInputFeed(engine::InputState& state, engine::Clock& clock) : state_(state), clock_(clock) {}
    void Queue(InputEvents events) { pending_.push_back(std::move(events)); }
    void BeginFrame() override {
        state_.BeginFrame(clock_.unscaledDeltaTime);
        for (auto& events : pending_)
            events(state_);
        pending_.clear();
        state_.EndFeed();
    }

private:
    engine::InputState& state_;
    engine::Clock& clock_;
    std::vector<InputEvents> pending_;
};

// The named inputs the manager reads, with keys that reach full value in one frame and the touch
// widgets' inputs marked external.
inline constexpr const char* kTestInputMap = R"({
  "axes": [
    {"name": "Horizontal", "negative": ["A", "LeftArrow"], "positive": ["D", "RightArrow"],
     "sensitivity": 1000, "gravity": 1000, "external": true},
    {"name": "Vertical", "negative": ["S", "DownArrow"], "positive": ["W", "UpArrow"],
     "sensitivity": 1000, "gravity": 1000, "external": true},
    {"name": "Mouse X", "mouse": "X"},
    {"name": "Mouse Y", "mouse": "Y"},
    {"name": "Look X", "external": true},
    {"name": "Look Y", "external": true}
  ],
  "buttons": [
    {"name": "Jump", "keys": ["Space"]},
    {"name": "SecondaryZone", "external": true}
  ]
})";

inline constexpr int kPadA = 0;
inline constexpr int kPadB = 1;

// A headless engine with a host scene, an injected input feed and a record store of its own.
class InputTest : public ::testing::Test {
protected:
    InputTest() : InputTest(1.0 / 60.0) {}
    explicit InputTest(double frameStep) : harness({.frameStep = frameStep, .loadBuildList = false}) {
        engine::Input::SetCurrent(&input);
        input.Virtual().Load(nlohmann::json::parse(kTestInputMap), "test input");
        feed =
            harness.engine().AddSystem(std::make_unique<InjectedInputFeed>(input, harness.engine().clock()));
        host = harness.engine().CreateScene("MainMenu");
        harness.engine().ActivateScene(host);
    }
    ~InputTest() override { engine::Input::SetCurrent(nullptr); }

    // Runs one frame with these device events.
    void Frame(InputEvents events = {}) {
        if (events) feed->Queue(std::move(events));
        harness.RunFrames(1);
    }
    engine::GameObject* Make(const std::string& name) { return engine::GameObject::Create(name, host); }

    // Creates the manager, records its announcements and runs its first frame.
    InputManager* StartManager(bool touchScreen, bool padConnected = false) {
        input.SetTouchSupported(touchScreen);
        if (padConnected) input.InjectGamepadAdded(kPadA, "Pad A");
        manager = Make("InputManager")->AddComponent<InputManager>();
        manager->OnInputChanged.Add([this](InputTypes type) { announced.push_back(type); });
        Frame();
        return manager;
    }
    GameSettings* MakeSettings() { return Make("GameSettings")->AddComponent<GameSettings>(); }
    // "Input changed: " lines, in order.
    std::vector<std::string> SwitchLines() {
        std::vector<std::string> out;
        for (const auto& line : harness.log().Lines())
            if (line.text.rfind("Input changed: ", 0) == 0) out.push_back(line.text);
        return out;
    }

    engine::InputState input;
    TempRecordStore records;
    engine::testing::Harness harness;
    InjectedInputFeed* feed = nullptr;
    engine::Scene* host = nullptr;
    InputManager* manager = nullptr;
    std::vector<InputTypes> announced;
};

inline std::ostream& operator<<(std::ostream& os, InputTypes type) {
    return os << InputTypeName(type);
}
