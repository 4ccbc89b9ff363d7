#pragma once
#include <gtest/gtest.h>

#include "engine/render/NullDevice.h"
#include "engine/testing/Harness.h"
#include "engine/ui/EventSystem.h"

#include <string>

// A chapter scene with the puzzles' manager (six colours, cells 100 wide with gaps of 10 for every
// width) and grid puzzle prefabs from assets/prefabs/puzzles placed by instance id.
class GridPuzzleTest : public ::testing::Test {
protected:
    static std::string Instance(const std::string& id, const std::string& prefab) {
        return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "prefab": "prefabs/puzzles/)" + prefab +
               R"(.json"})";
    }

    void Load(const std::string& objects) {
        const std::string json = R"({"objects": [
            {"id": "manager", "name": "PuzzleManager", "components": [{"type": "PuzzleManager",
              "lineColors": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1], [1, 1, 0, 1], [1, 0, 1, 1], [0, 1, 1, 1]],
              "squareSizes": [100, 100, 100, 100, 100], "spaceSizes": [10, 10, 10, 10, 10]}]},)" +
                                 objects + "]}";
        ASSERT_NE(harness.LoadSceneJson(json, "Chapter"), nullptr);
        ASSERT_TRUE(harness.ContentErrors().empty()) << harness.ContentErrors().front();
        harness.RunFrames(1);
    }

    template <class T> T* Find(const std::string& name) {
        for (T* p : harness.engine().FindObjectsOfType<T>(true))
            if (p->gameObject()->name == name) return p;
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }

    // Pointer data over an object (pressed there, or under the pointer now).
    static engine::PointerEventData Over(engine::GameObject* pressed, engine::GameObject* current = nullptr) {
        engine::PointerEventData data;
        data.pointerPressRaycast.gameObject = pressed;
        data.pointerCurrentRaycast.gameObject = current ? current : pressed;
        return data;
    }

    // The ray target inside a cell square.
    static engine::GameObject* CellHit(engine::Component* puzzle, int cell) {
        engine::Transform* t = puzzle->transform()->Find("Canvas/CELL_" + std::to_string(cell) + "/Hit");
        EXPECT_NE(t, nullptr) << cell;
        return t ? t->gameObject() : nullptr;
    }
    static engine::GameObject* CellObject(engine::Component* puzzle, int cell) {
        engine::Transform* t = puzzle->transform()->Find("Canvas/CELL_" + std::to_string(cell));
        EXPECT_NE(t, nullptr) << cell;
        return t ? t->gameObject() : nullptr;
    }

    // Materials find their shaders on it.
    engine::NullDevice device;
    engine::testing::Harness harness{{.frameStep = 1.0 / 60.0, .loadBuildList = false}};
};
