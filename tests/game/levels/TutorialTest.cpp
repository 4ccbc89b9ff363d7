/*
 * Plays the tutorial chapter from scene JSON to its hand-off, with the harness advancing simulated
 * time. The fixture creates the settings and analytics first. Load then brings in a scene and
 * fills the player, tutorial and puzzle pointers, so it has to run before StepIntoPuzzle or any
 * use of those pointers. The tests differ in what ends the chapter: the shipped scene needs the
 * player in the end zone, while the inline scene ends on the solve. Progress is read back from the
 * same settings record that a test can fill in before loading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/render/NullDevice.h"
#include "game/foundation/Analytics.h"
#include "game/levels/Tutorial.h"
#include "tests/game/input/PlayerFixture.h"
#include "tests/game/puzzles/LinesBot.h"

namespace {

// The simple-door ending, which the shipped scene does not carry: the door puzzle and a hinged door.
constexpr const char* kSimpleDoorScene = R"({"objects": [
    {"id": "floor", "name": "Floor", "tag": "GroundRock", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
    {"id": "manager", "name": "PuzzleManager", "components": [{"type": "PuzzleManager",
      "puzzles": [{"ref": "door/PuzzleLines"}], "lineColors": [[1, 0, 0, 1], [0, 1, 0, 1]],
      "squareSizes": [100, 100, 100, 100, 100], "spaceSizes": [10, 10, 10, 10, 10]}]},
    {"id": "puzzles", "name": "Puzzles"},
    {"id": "door", "name": "PuzzleLines", "prefab": "prefabs/puzzles/Lines3.json", "parent": "puzzles",
     "transform": {"position": [-2.2, 0, 1.6]}},
    {"id": "simple", "name": "SimpleDoor", "transform": {"position": [0, 0, 2]}, "components": [{"type": "Door"}]},
    {"id": "level", "name": "Tutorial", "components": [{"type": "Tutorial", "LEVEL_ID": "tutorial",
      "doorPuzzle": {"ref": "door/PuzzleLines"}, "simpleDoor": {"ref": "simple/Door"}}]},
    {"id": "player", "prefab": "prefabs/Player.json", "transform": {"position": [0, 0.92, -7]}}]})";

std::string ShippedScene() {
    // The path goes through Assets so that the test reads the project's own scene; if the file
    // cannot be opened the text comes back empty.
    std::ifstream file(engine::Assets::PathOf("scenes/Tutorial.json"));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The tutorial chapter over the host's settings and analytics, in frames of 50 ms.
class TutorialTest : public PlayerTest {
protected:
    TutorialTest() : PlayerTest(0.05) {
        // Settings and analytics are in place before StartManager, and a test may still edit the
        // progress record between this constructor and Load.
        settings = MakeSettings();
        analytics = Make("Analytics")->AddComponent<Analytics>();
        StartManager(false);
    }

    void Load(const std::string& json) {
        level = harness.LoadSceneJson(json, "Tutorial");
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(harness.ContentErrors().empty()) << harness.ContentErrors().front();
        players->Init();
        player = players->controller.Get();
        // The level is found through LevelBase's current instance, so this works only after the
        // scene has loaded; the cast gives null if another kind of level is running.
        tutorial = dynamic_cast<Tutorial*>(LevelBase::Instance());
        ASSERT_NE(tutorial, nullptr);
        puzzle = tutorial->doorPuzzle.Get();
        // Four frames of 50 ms pass before a test touches the level.
        harness.RunSeconds(0.2);
    }
    // Into the puzzle's zone, which takes the player into the puzzle.
    void StepIntoPuzzle() {
        // In the inline scene the puzzle stands at x -2.2, z 1.6, so this spot is straight in
        // front of it, 2.1 units away.
        player->transform()->SetPosition({-2.2f, 0.92f, -0.5f});
        // Being active is not enough: the wait also covers the pan, so that the test's input
        // starts after the camera move.
        ASSERT_TRUE(harness.RunUntil([&] { return puzzle->IsActive() && !puzzle->isPanning; }, 40));
    }
    int Events(const std::string& name) const {
        // Counts exact name matches over everything sent so far, so a repeated event shows up as a
        // higher number.
        return static_cast<int>(std::count(analytics->sentEvents.begin(), analytics->sentEvents.end(), name));
    }
    bool Completed() { return settings->GetLevelProgress("tutorial")->isCompleted; }

    engine::NullDevice device{1280, 720};
    GameSettings* settings = nullptr;
    Analytics* analytics = nullptr;
    Tutorial* tutorial = nullptr;
    PuzzleLines* puzzle = nullptr;
};

TEST_F(TutorialTest, TheDoorHoldsThePlayerUntilSolvedThenOpensAndTheEndZoneEndsTheChapter) {
    Load(ShippedScene());
    StepIntoPuzzle();
    EXPECT_EQ(Events("tutorial_puzzle_enter"), 1);
    // An exit click on the unsolved puzzle has to be ignored; the second that follows gives a
    // wrongly started exit time to show.
    puzzle->OnExitClicked();
    harness.RunSeconds(1);
    EXPECT_TRUE(puzzle->IsActive()) << "the unsolved door puzzle cannot be left";

    SolveByDragging(puzzle);
    EXPECT_EQ(Events("tutorial_puzzle_line_completed"), 2);
    ASSERT_TRUE(harness.RunUntil([&] { return !puzzle->IsActive(); }, 100))
        << "leaving is allowed once solved";
    auto saved = settings->GetLevelProgress("tutorial")->levelPuzzles;
    ASSERT_TRUE(saved && saved->contains(Tutorial::DoorPuzzleId));
    EXPECT_EQ(saved->at(Tutorial::DoorPuzzleId)->matrix, puzzle->gridMatrix) << "the grid as drawn";
    harness.RunSeconds(2);
    EXPECT_FALSE(tutorial->endLevelDoor->GetComponent<engine::BoxCollider>()->enabled())
        << "the door lets through";
    harness.RunSeconds(4);
    // About six seconds have passed since the puzzle was left, and the open door alone must not
    // have ended the chapter.
    EXPECT_FALSE(tutorial->EndSequence().IsEnded()) << "only the end zone ends the chapter";
    EXPECT_FALSE(Completed());

    player->transform()->SetPosition({0, 0.92f, 6});
    // The end is bracketed: not completed at 0.55 s in the zone, completed by 0.75 s. The later
    // waits continue the same clock, to 3.85 s without a hand-off and 4.15 s with one.
    harness.RunSeconds(0.55);
    EXPECT_FALSE(Completed());
    harness.RunSeconds(0.2);
    EXPECT_TRUE(Completed());
    EXPECT_EQ(Events("tutorial_finished"), 1);
    EXPECT_FALSE(player->enabled()) << "the controls go off for the fade";
    harness.RunSeconds(3.1);
    EXPECT_FALSE(tutorial->EndSequence().handedOff);
    harness.RunSeconds(0.3);
    EXPECT_TRUE(tutorial->EndSequence().handedOff) << "the hand-off 4 s after the end";
}

TEST_F(TutorialTest, WithoutAnEndZoneTheSolveEndsTheChapterAndTheHandOffComesSixSecondsLater) {
    Load(kSimpleDoorScene);
    StepIntoPuzzle();
    SolveByDragging(puzzle);
    ASSERT_TRUE(harness.RunUntil([&] { return tutorial->EndSequence().IsEnded(); }, 100));
    harness.RunSeconds(0.7);
    EXPECT_TRUE(Completed());
    // Counted from the end of the sequence, 0.7 + 5.1 = 5.8 s is still too early, and the next 0.3
    // s reaches 6.1 s, past the six-second mark.
    harness.RunSeconds(5.1);
    EXPECT_FALSE(tutorial->EndSequence().handedOff);
    harness.RunSeconds(0.3);
    EXPECT_TRUE(tutorial->EndSequence().handedOff);
}

TEST_F(TutorialTest, ASavedDoorPuzzleComesBackSolvedWithTheDoorOpenAndTheEndZoneStillNeeded) {
    // The record has to be filled before Load, because the level takes up saved progress while it
    // starts. GetLevelProgress hands out the live record, so these edits reach the settings.
    auto record = settings->GetLevelProgress("tutorial");
    record->initialized = true;
    record->levelPuzzles.emplace();
    (*record->levelPuzzles)[Tutorial::DoorPuzzleId] =
        PuzzleProgress{std::vector<int>{1, 2, 2, 1, 2, 2, 1, 2, 2}};
    Load(ShippedScene());
    EXPECT_TRUE(puzzle->IsCompleted());
    // A restored puzzle and its door are switched off as whole objects, unlike the played solve
    // above, where the check is on the door's collider.
    EXPECT_FALSE(puzzle->gameObject()->activeSelf());
    EXPECT_FALSE(tutorial->endLevelDoor->gameObject()->activeSelf());
    harness.RunSeconds(3);
    EXPECT_FALSE(tutorial->EndSequence().IsEnded());
    // Restoring the solve does not count as finishing, so the player still has to reach the end
    // zone before completion is recorded.
    player->transform()->SetPosition({0, 0.92f, 6});
    harness.RunSeconds(1);
    EXPECT_TRUE(Completed());
}

} // namespace
