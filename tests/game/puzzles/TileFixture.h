#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputState.h"
#include "engine/math/Random.h"
#include "engine/testing/Harness.h"

// A headless engine holding one inline scene with the tile puzzle under test.
class TileTest : public ::testing::Test {
protected:
    TileTest() { engine::Random::InitState(11); }

    template <class T> T* Load(const std::string& objects) {
        harness.LoadSceneJson(R"({"objects": [)" + objects + "]}");
        for (const auto& e : harness.ContentErrors())
            ADD_FAILURE() << e;
        T* found = harness.engine().FindObjectOfType<T>(true);
        EXPECT_NE(found, nullptr);
        return found;
    }
    engine::GameObject* Object(const std::string& name) { return engine::GameObject::Find(name); }
    // A key pressed and let go by the player, a frame each.
    void PressKey(engine::KeyCode key) {
        harness.Inject([key](engine::InputState& s) { s.InjectKey(key, true); });
        harness.RunFrames(1);
        harness.Inject([key](engine::InputState& s) { s.InjectKey(key, false); });
        harness.RunFrames(1);
    }

    // The puzzle's fields and the objects of a help desk for the object "puzzle", with the input
    // manager that reads the help key.
    static constexpr const char* HelpDeskFields =
        R"("helpDeskGO": {"ref": "desk"}, "helpButtonGO": {"ref": "help"})";
    static constexpr const char* HelpDeskObjects = R"({"id": "desk", "name": "HelpDesk", "parent": "puzzle"},
        {"id": "deskPivot", "name": "Pivot", "parent": "desk"},
        {"id": "help", "name": "HelpButton", "parent": "puzzle", "components": [{"type": "Button"}]},
        {"id": "input", "name": "InputManager", "components": [{"type": "InputManager"}]})";

    engine::testing::Harness harness;
};
