/*
 * Puts a player in front of a puzzle whose overrides only log or lightly wrap the base behaviour,
 * so a test can check which operations PuzzleBase passes on and in what order. LoadPuzzle joins
 * the floor, the PuzzleObjects text and any extra objects into one level, loads it and stores the
 * TestPuzzle it finds in puzzle. The other helpers work through that pointer or the player, so
 * LoadPuzzle has to come first. Entering goes through real key input and the trigger zone, while
 * leaving calls the exit handler directly.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rendering/Camera.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/puzzles/PuzzleHubs.h"
#include "tests/game/input/PlayerFixture.h"

// A puzzle kind of the tests' own: it records the operations the contract reaches and lets a test
// run the contract's protected steps.
class TestPuzzle : public PuzzleBase {
    TARNEL_OBJECT(TestPuzzle)
public:
    using PuzzleBase::_baseNotified;
    using PuzzleBase::_currentExitAngle;
    using PuzzleBase::_isInTrigger;
    using PuzzleBase::_isPerfect;
    using PuzzleBase::_targetAngle;
    using PuzzleBase::_targetExitAngle;
    using PuzzleBase::CountMistake;
    using PuzzleBase::NotifyTarnel;
    using PuzzleBase::RunCompletionSteps;

    // Entries are appended in call order and nothing here clears them, so a test interested in one
    // phase clears the list before it. The texts are compared literally, such as "cell down "
    // followed by the object's name.
    std::vector<std::string> calls;
    // Empty until a test or RestoreCompleted fills it, so by default GetGridMatrix reports no
    // matrix at all, which is different from an empty one.
    std::optional<std::vector<int>> grid;

    std::optional<std::vector<int>> GetGridMatrix() override { return grid; }
    // The grid and the completed flag are set before NotifyTarnel, so whatever the notification
    // reaches already sees the finished state.
    void RestoreCompleted(const std::vector<int>& saved) override {
        calls.push_back("restore");
        grid = saved;
        isCompleted = true;
        NotifyTarnel();
    }
    // Logs before forwarding, so anything the base triggers in turn, such as SetInactiveState, is
    // listed after "exit". The base call has to stay, because Leave relies on it to do the real
    // leaving.
    void OnExitClicked() override {
        calls.push_back("exit");
        PuzzleBase::OnExitClicked();
    }
    void SetInactiveState(bool inactive, bool animated, float delay) override {
        calls.push_back("inactive");
        PuzzleBase::SetInactiveState(inactive, animated, delay);
    }
    // From here down the overrides log without calling the base, so these inputs change no puzzle
    // state and a test sees just that they arrived.
    void OnHelpGranted(bool success) override { calls.push_back(success ? "help" : "no help"); }
    void OnCellDown(engine::GameObject* cell) override { calls.push_back("cell down " + cell->name); }
    void OnCellUp(engine::PointerEventData&, engine::GameObject* cell) override {
        calls.push_back("cell up " + cell->name);
    }
    void OnBeginDrag(engine::PointerEventData&) override { calls.push_back("begin drag"); }
    void OnDrag(engine::PointerEventData&) override { calls.push_back("drag"); }
    void OnEndDrag(engine::PointerEventData&) override { calls.push_back("end drag"); }
    void OnPointerDown(engine::PointerEventData&) override { calls.push_back("pointer down"); }
    void OnPointerUp(engine::PointerEventData&) override { calls.push_back("pointer up"); }
};

// The puzzle at z = 4 in front of the player: a trigger zone from z = 1.5 to 4.5 around the path, the
// panel's ray target at z = 5, level with the player's eyes, and the camera target before it.
inline std::string PuzzleObjects(const std::string& puzzleFields = "", bool exitMarker = true) {
    // Returns a comma-separated run of objects without enclosing brackets, to be joined with
    // others. puzzleFields lands inside the TestPuzzle component right after "_baseGO", so a
    // non-empty value must start with a comma, as in , "someField": 1. The exit marker text
    // carries its own trailing comma, so leaving it out still gives a valid list. The "ref" values
    // name ids, which is why the two nodes called Pivot need different ids.
    return R"({"id": "puzzle", "name": "Puzzle", "transform": {"position": [0, 0, 4]},
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3], "center": [0, 1.5, -1]},
                       {"type": "TestPuzzle", "displayCollider": {"ref": "screen/BoxCollider"},
                        "puzzleDisplay": {"ref": "display/Transform"},
                        "cameraTarget": {"ref": "cameraTarget/Transform"},
                        "exitButton": {"ref": "exit/Button"},
                        "interactButton": {"ref": "interact/Button"},
                        "helpDeskGO": {"ref": "desk"}, "helpButtonGO": {"ref": "help"},
                        "myCanvasGroup": {"ref": "canvas/CanvasGroup"},
                        "_dissolveEffects": [], "_baseGO": {"ref": "base"})" +
           puzzleFields + R"(}]},
      {"id": "screen", "name": "Screen", "parent": "puzzle", "transform": {"position": [0, 1.6, 1]},
       "components": [{"type": "BoxCollider", "size": [2, 2, 0.1]}]},
      {"id": "display", "name": "Display", "parent": "puzzle",
       "components": [{"type": "MeshDissolve", "_materialProperty": "_Dissolve"}]},
      )" +
           std::string(exitMarker ? R"({"id": "exitNode", "name": "Exit", "parent": "display"},
      {"id": "exitPivot", "name": "Pivot", "parent": "exitNode"},)"
                                  : "") +
           R"(
      {"id": "panel", "name": "Panel", "parent": "display"},
      {"id": "desk", "name": "HelpDesk", "parent": "puzzle"},
      {"id": "deskPivot", "name": "Pivot", "parent": "desk"},
      {"id": "base", "name": "Base", "parent": "puzzle"},
      {"id": "cameraTarget", "name": "CameraTarget", "parent": "puzzle",
       "transform": {"position": [0, 1.6, -0.5], "rotation": [0, 10, 0]}},
      {"id": "canvas", "name": "Canvas", "parent": "puzzle", "components": [{"type": "CanvasGroup"}]},
      {"id": "exit", "name": "ExitButton", "parent": "canvas", "components": [{"type": "Button"}]},
      {"id": "interact", "name": "InteractButton", "parent": "canvas", "components": [{"type": "Button"}]},
      {"id": "help", "name": "HelpButton", "parent": "canvas",
       "components": [{"type": "Button"}, {"type": "EventTrigger"}]})";
}

// The player in the host scene facing a puzzle.
class PuzzleTest : public PlayerTest {
protected:
    // Pass extraObjects without a leading comma, since one is added here when the text is not
    // empty; puzzleFields needs its own.
    TestPuzzle* LoadPuzzle(const std::string& puzzleFields = "", const std::string& extraObjects = "",
                           bool exitMarker = true) {
        std::string objects = std::string(kFlatFloor) + "," + PuzzleObjects(puzzleFields, exitMarker);
        if (!extraObjects.empty()) objects += "," + extraObjects;
        LoadLevel(objects);
        // A tower hides its puzzles, so look among inactive objects too.
        puzzle = harness.engine().FindObjectOfType<TestPuzzle>(true);
        // EXPECT_NE records a failure but does not end the test, so null can still be returned to
        // the caller.
        EXPECT_NE(puzzle, nullptr);
        return puzzle;
    }
    // Walks forward until the zone has taken the player in.
    void WalkIn() {
        // The key is let go as soon as the pan starts, not when it ends, so the view may still be
        // moving on return. The wait is bounded and its result is not checked; a test that depends
        // on the entry asserts it.
        Hold(engine::KeyCode::W);
        harness.RunUntil([&] { return puzzle->isPanning || puzzle->isActive; }, 120);
        Hold(engine::KeyCode::W, false);
    }
    // Waits out the rest of the pan that WalkIn leaves running, so the puzzle is normally open
    // when this returns.
    void Enter() {
        WalkIn();
        harness.RunUntil([&] { return puzzle->isActive; }, 60);
    }
    // The call is virtual and lands in TestPuzzle, so leaving this way also adds "exit" to calls.
    void Leave() {
        puzzle->OnExitClicked();
        harness.RunUntil([&] { return !puzzle->isPanning; }, 60);
    }
    // The first-person pose the pan in saved.
    static void SavedPose(engine::Vector3& position, engine::Quaternion& rotation) {
        PuzzleHubs::SavedCameraPose(position, rotation);
    }
    engine::Transform* View() const { return player->M_Camera()->transform(); }
    // A node under the puzzle, active or not.
    engine::Transform* Part(const std::string& path) const {
        // A wrong path is reported together with its text, yet null is still returned, as the
        // check does not stop the test.
        engine::Transform* t = puzzle->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t;
    }

    TestPuzzle* puzzle = nullptr;
};
