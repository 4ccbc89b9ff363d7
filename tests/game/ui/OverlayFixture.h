#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/input/Touch.h"
#include "engine/render/NullDevice.h"
#include "engine/scene/Instantiate.h"
#include "game/input/InputTypes.h"
#include "tests/game/input/InputFixture.h"

// The host scene with the input manager, on a 1280x720 null device, with the game's overlay prefabs
// loaded by path.
class OverlayTest : public InputTest {
protected:
    // Loads a prefab into a scene of its own; its root object, found by name.
    engine::GameObject* LoadPrefab(const std::string& path, const std::string& scene = "Overlays") {
        const std::string json = R"({"objects": [{"id": "p", "prefab": ")" + path + R"("}]})";
        engine::Scene* loaded = harness.LoadSceneJson(json, scene);
        EXPECT_NE(loaded, nullptr);
        EXPECT_TRUE(harness.ContentErrors().empty()) << harness.ContentErrors().front();
        SettleAfterLoad();
        return loaded && !loaded->Roots().empty() ? loaded->Roots().front()->gameObject() : nullptr;
    }

    // The input manager ignores device use for a moment after each scene load.
    void SettleAfterLoad() { harness.RunSeconds(InputManager::SceneLoadTimeout + 0.1); }

    // One frame with these pad buttons going down, then one with them released.
    void Press(std::initializer_list<SimpleJoystickButton> buttons) {
        std::vector<SimpleJoystickButton> list(buttons);
        Frame([list](engine::InputState& s) {
            for (SimpleJoystickButton b : list)
                s.InjectGamepadButton(kPadA, *GamepadControlOf(b), true);
        });
        Frame([list](engine::InputState& s) {
            for (SimpleJoystickButton b : list)
                s.InjectGamepadButton(kPadA, *GamepadControlOf(b), false);
        });
    }

    // Device use that makes each input type the active one.
    void UseMouse(engine::Vector2 at = {40, 30}) {
        Frame([at](engine::InputState& s) { s.InjectMouseMove(at); });
    }
    void UsePad() { Press({SimpleJoystickButton::Square}); }
    void UseTouch() {
        Frame([](engine::InputState& s) { s.InjectTouch(0, engine::TouchPhase::Began, {100, 100}); });
        Frame([](engine::InputState& s) { s.InjectTouch(0, engine::TouchPhase::Ended, {100, 100}); });
    }

    engine::NullDevice device{1280, 720};
};
