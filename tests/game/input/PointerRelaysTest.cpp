/*
 * Checks that press, release and drag events sent to an object end up at the puzzle above it
 * through the two relay components. The fixture builds a tree of puzzle, canvas, one cell and one
 * handle, and RelayPuzzle writes each call it gets into a list of strings. SendAll fires five
 * events in a fixed order at a target, and the cases compare the whole list, so a missing, doubled
 * or reordered call fails just as a wrong one does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "game/input/OnDragHandleSender.h"
#include "game/input/OnPointerHandleSender.h"
#include "game/puzzles/PuzzleBase.h"

// Records every pointer entry point the relays may reach.
class RelayPuzzle : public PuzzleBase {
    TARNEL_OBJECT(RelayPuzzle)
public:
    std::vector<std::string> calls;
    void OnCellDown(engine::GameObject* cell) override { calls.push_back("cell down " + cell->name); }
    void OnCellUp(engine::PointerEventData& data, engine::GameObject* cell) override {
        // The x is cut to an int so that 42 is recorded as "42" and not as "42.000000".
        calls.push_back("cell up " + cell->name + " at " + std::to_string(static_cast<int>(data.position.x)));
    }
    void OnBeginDrag(engine::PointerEventData&) override { calls.push_back("begin drag"); }
    void OnDrag(engine::PointerEventData& data) override {
        calls.push_back("drag at " + std::to_string(static_cast<int>(data.position.x)));
    }
    void OnEndDrag(engine::PointerEventData&) override { calls.push_back("end drag"); }
    void OnPointerDown(engine::PointerEventData&) override { calls.push_back("pointer down"); }
    void OnPointerUp(engine::PointerEventData&) override { calls.push_back("pointer up"); }
};
TARNEL_REGISTER(RelayPuzzle, PuzzleBase) {}

class PointerRelays : public ::testing::Test {
protected:
    PointerRelays() {
        scene = engine.CreateScene("Test");
        engine.ActivateScene(scene);
        puzzle = engine::GameObject::Create("Puzzle", scene)->AddComponent<RelayPuzzle>();
        engine::GameObject* canvas = Child(puzzle->gameObject(), "Canvas");
        // The cell sits two levels below the puzzle, so its relay has to look past the canvas to
        // find it.
        cell = Child(canvas, "CELL_3");
        cell->AddComponent<OnPointerHandleSender>();
        handle = Child(canvas, "Handle");
        handle->AddComponent<OnDragHandleSender>();
        // The x comes back as "at 42" in the recorded texts, which shows that the position
        // survives the relay.
        data.position = {42, 7};
    }
    engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
        engine::GameObject* go = engine::GameObject::Create(name, scene);
        go->transform()->SetParent(parent->transform());
        return go;
    }
    // Sends every pointer and drag event to the object as the event system does: to the first
    // handler from the object up.
    void SendAll(engine::GameObject* target) {
        using E = engine::ExecuteEvents;
        E::ExecuteHierarchy<engine::IPointerDownHandler>(target, data,
                                                         &engine::IPointerDownHandler::OnPointerDown);
        E::ExecuteHierarchy<engine::IBeginDragHandler>(target, data, &engine::IBeginDragHandler::OnBeginDrag);
        E::ExecuteHierarchy<engine::IDragHandler>(target, data, &engine::IDragHandler::OnDrag);
        E::ExecuteHierarchy<engine::IEndDragHandler>(target, data, &engine::IEndDragHandler::OnEndDrag);
        E::ExecuteHierarchy<engine::IPointerUpHandler>(target, data, &engine::IPointerUpHandler::OnPointerUp);
    }

    engine::Engine engine;
    engine::Scene* scene = nullptr;
    RelayPuzzle* puzzle = nullptr;
    engine::GameObject* cell = nullptr;
    engine::GameObject* handle = nullptr;
    engine::PointerEventData data;
};

TEST_F(PointerRelays, ACellTellsItsPuzzleOfPressAndReleaseWithItself) {
    // Press and release stop at the cell's relay, which turns them into OnCellDown and OnCellUp
    // with the cell, so no plain "pointer down" or "pointer up" appears in the list.
    SendAll(cell);
    // Drags on a cell go up to the puzzle itself.
    EXPECT_EQ(puzzle->calls, (std::vector<std::string>{"cell down CELL_3", "begin drag", "drag at 42",
                                                       "end drag", "cell up CELL_3 at 42"}));
}

TEST_F(PointerRelays, AHandleRelaysEachEventOnceUnchanged) {
    // The handle's relay is the first handler on the way up, so the walk ends there and the puzzle
    // hears of an event only through the relay: five events, five entries.
    SendAll(handle);
    EXPECT_EQ(puzzle->calls, (std::vector<std::string>{"pointer down", "begin drag", "drag at 42", "end drag",
                                                       "pointer up"}));
}

TEST_F(PointerRelays, ARelayOnThePuzzlesOwnObjectLeavesTheEventsToThePuzzle) {
    // Relay and puzzle now handle the same events on one object. If the relay forwarded here too,
    // the puzzle would hear each event twice.
    puzzle->gameObject()->AddComponent<OnDragHandleSender>();
    SendAll(puzzle->gameObject());
    EXPECT_EQ(puzzle->calls, (std::vector<std::string>{"pointer down", "begin drag", "drag at 42", "end drag",
                                                       "pointer up"}));
}

TEST_F(PointerRelays, ARelayWithoutAPuzzleAboveForwardsNothing) {
    // Made without a parent. The fixture's puzzle is in the same scene but not above this object,
    // so a relay that searched the scene instead of its ancestors would fail here.
    engine::GameObject* loose = engine::GameObject::Create("CELL_0", scene);
    auto* cellRelay = loose->AddComponent<OnPointerHandleSender>();
    auto* dragRelay = loose->AddComponent<OnDragHandleSender>();
    SendAll(loose);
    EXPECT_EQ(cellRelay->Puzzle(), nullptr);
    EXPECT_EQ(dragRelay->Puzzle(), nullptr);
    EXPECT_TRUE(puzzle->calls.empty());
}
