// The tutorial played by the player bot in a window: the first start through the consent screen and
// the story, the coach's look and move exercises, the door puzzle drawn with the pointer, the walk
// through the opened door into the end zone and the hand-off to chapter 1; and a fresh start of the
// game on the record stored after the puzzle.
#include <algorithm>

#include "engine/physics/PhysicsComponents.h"
#include "game/levels/Tutorial.h"
#include "game/levels/TutorialManager.h"
#include "game/world/AnimatedDoor.h"
#include "tests/playthrough/BotPlaythrough.h"

namespace {

class Chapter0Playthrough : public BotPlaythrough {
protected:
    Chapter0Playthrough() { route = Route::Load("Tutorial"); }

    Tutorial* Chapter() const { return dynamic_cast<Tutorial*>(gui->ActiveLevel()); }
    bool InTutorial() const { return Chapter() && InChapter("Tutorial"); }
    GameSettings* Settings() const { return GameSettings::Instance(); }

    // A first start: consent, then the story plays into the tutorial.
    void FirstStart() {
        Boot();
        ASSERT_TRUE(RunUntil([&] { return gui->gdprCanvasGO && gui->gdprCanvasGO->activeInHierarchy(); }, 5))
            << "no consent screen on a first start";
        engine::Transform* okay = gui->gdprCanvasGO->transform()->Find("Okay");
        ASSERT_NE(okay, nullptr);
        ASSERT_TRUE(bot->PressElement(okay->gameObject()));
        ASSERT_TRUE(RunUntil([&] { return InTutorial(); }, 60))
            << "the first start plays the story into the tutorial";
    }
    // The coach's controls step: look both ways until the look bar is full, then walk up and down
    // the room until the move bar is.
    void DoTheExercises() {
        TutorialManager* coach = TutorialManager::Instance();
        ASSERT_NE(coach, nullptr) << "the host carries the coach";
        ASSERT_EQ(Settings()->saveData.tutorialStep, 0);
        ASSERT_TRUE(RunUntil([&] { return coach->showingLookStep; }, 10)) << "no look exercise";
        const float ahead = bot->Yaw();
        for (int turn = 0; coach->showingLookStep && turn < 20; ++turn)
            bot->TurnTo(ahead + (turn % 2 ? -50.0f : 50.0f), turn % 3 ? 10.0f : -10.0f, 2);
        ASSERT_FALSE(coach->showingLookStep) << "looking around does not fill the look bar";
        ASSERT_TRUE(RunUntil([&] { return coach->showingMoveStep && bot->ControlsOn(); }, 4))
            << "no move exercise";
        for (int lap = 0; coach->showingMoveStep && lap < 8; ++lap)
            Walk("moveExercise", [&] { return !coach->showingMoveStep; });
        ASSERT_FALSE(coach->showingMoveStep) << "walking does not fill the move bar";
        ASSERT_TRUE(RunUntil([&] { return Settings()->saveData.tutorialStep == 1; }, 3));
    }
    bool DoorShut() const {
        AnimatedDoor* door = Chapter()->endLevelDoor.Get();
        return door->gameObject()->activeInHierarchy() &&
               door->GetComponent<engine::BoxCollider>()->enabled();
    }
    void SolveTheDoorPuzzle() {
        PuzzleLines* puzzle = Chapter()->doorPuzzle.Get();
        ASSERT_TRUE(DoorShut()) << "the door opens before its puzzle is solved";
        // Walking at it finds it shut.
        EXPECT_FALSE(bot->Walk(route.Leg("throughTheDoor")));
        EXPECT_LT(bot->Position().z, 1.5f) << "the shut door lets the player through";
        ASSERT_FALSE(puzzle->IsActive());
        Enter(puzzle, "toDoorPuzzle");
        DrawLines(puzzle);
        ASSERT_TRUE(RunUntil([&] { return puzzle->IsCompleted(); }, 3)) << "the drawn lines do not solve it";
        ASSERT_TRUE(RunUntil([&] { return !puzzle->IsActive(); }, 5)) << "solved, the view is left";
    }
    // Once the door has opened and the look at it has given the controls back: through it into the end
    // zone, where the chapter ends.
    void WalkIntoTheEndZone() {
        Tutorial* chapter = Chapter();
        ASSERT_TRUE(RunUntil([&] { return !DoorShut() && Idle(); }, 12)) << "the door stays shut";
        Walk("throughTheDoor", [&] { return chapter->EndSequence().IsEnded(); });
        ASSERT_TRUE(RunUntil([&] { return chapter->EndSequence().IsEnded(); }, 2))
            << "the end zone does not end it";
    }
    // The record says the tutorial is done and the shell hands over to chapter 1 through its story.
    void ExpectTheHandOff() {
        ASSERT_TRUE(RunUntil([&] { return h->scenes().GetSceneByName("Tutorial") == nullptr; }, 10))
            << "the shell takes the finished chapter away";
        const SaveData stored = StoredRecord();
        EXPECT_TRUE(StoredLevel("tutorial").isCompleted);
        EXPECT_EQ(stored.currentLevel, 1);
        EXPECT_EQ(stored.tutorialStep, 2) << "the coach saw the solve";
        EXPECT_NE(std::find(stored.gameProgress.begin(), stored.gameProgress.end(), "tutorial"),
                  stored.gameProgress.end());
        ExpectStoryInto("Chapter1");
        EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
    }
};

// The same first start with keys and mouse, with a pad alone and with fingers alone.
class Chapter0OnEachDevice : public Chapter0Playthrough,
                             public ::testing::WithParamInterface<PlayerBot::Device> {
protected:
    Chapter0OnEachDevice() { device = GetParam(); }
};

TEST_P(Chapter0OnEachDevice, AFirstStartThroughTheExercisesAndTheDoorPuzzleIntoChapter1) {
    FirstStart();
    DoTheExercises();
    SolveTheDoorPuzzle();
    WalkIntoTheEndZone();
    ExpectTheHandOff();
}

INSTANTIATE_TEST_SUITE_P(Devices, Chapter0OnEachDevice, DeviceValues(), DeviceName);

// The door puzzle's lines each drawn in one quick stroke at a low frame rate, with the mouse and with a
// finger: from the anchor the pointer jumps to each turn of the line and on to the partner, a frame each,
// passing over several cells at a time.
class Chapter0QuickStrokes : public Chapter0Playthrough,
                             public ::testing::WithParamInterface<PlayerBot::Device> {
protected:
    Chapter0QuickStrokes() { device = GetParam(); }
};

TEST_P(Chapter0QuickStrokes, AStrokeOfAFewFramesDrawsEveryCellItPasses) {
    StoreReturningPlayer(0);
    BootInto("Tutorial");
    PuzzleLines* puzzle = Chapter()->doorPuzzle.Get();
    Enter(puzzle, "toDoorPuzzle");
    LinesLayout layout{puzzle->gridWidth, puzzle->gridMatrix, puzzle->gridMatrixCompleted, {}};
    for (const AnchorPoint& a : puzzle->anchorPoints)
        layout.anchors.emplace_back(a.index, a.gridPosition);
    const auto solved = GridLayoutSolver::SolveLines(layout);
    ASSERT_TRUE(solved);
    int longestJump = 0;
    for (const auto& path : GridLayoutSolver::LinePaths(layout, *solved)) {
        // The line's ends and the cells where it turns, by their place along it.
        std::vector<size_t> turns{0};
        for (size_t i = 1; i + 1 < path.size(); ++i)
            if (path[i] - path[i - 1] != path[i + 1] - path[i]) turns.push_back(i);
        turns.push_back(path.size() - 1);
        bot->PointerDown(CellOnScreen(puzzle, path.front()));
        bot->Frames(1);
        for (size_t k = 1; k < turns.size(); ++k) {
            longestJump = std::max(longestJump, static_cast<int>(turns[k] - turns[k - 1]));
            bot->PointerTo(CellOnScreen(puzzle, path[turns[k]]));
            bot->Frames(1);
        }
        bot->PointerUp();
        bot->Frames(1);
        for (int cell : path)
            EXPECT_EQ(puzzle->gridMatrix[static_cast<size_t>(cell)], (*solved)[static_cast<size_t>(cell)])
                << "cell " << cell << " of the line from " << path.front();
    }
    EXPECT_GE(longestJump, 2) << "some frame carries the pointer over a cell it does not stop on";
    ASSERT_TRUE(RunUntil([&] { return puzzle->IsCompleted(); }, 3)) << "the quick strokes do not solve it";
}

INSTANTIATE_TEST_SUITE_P(Pointers, Chapter0QuickStrokes,
                         ::testing::Values(PlayerBot::Device::KeyboardMouse, PlayerBot::Device::Touch),
                         DeviceName);

TEST_F(Chapter0Playthrough, AFreshStartAfterTheDoorPuzzleFindsTheDoorOpen) {
    FirstStart();
    DoTheExercises();
    SolveTheDoorPuzzle();
    ASSERT_TRUE(StoredLevel("tutorial").levelPuzzles->contains(Tutorial::DoorPuzzleId))
        << "the solved door is stored the moment it is solved";

    BootInto("Tutorial");
    Tutorial* chapter = Chapter();
    ASSERT_NE(chapter, nullptr);
    EXPECT_FALSE(chapter->doorPuzzle->gameObject()->activeSelf()) << "no puzzle in the way";
    EXPECT_FALSE(chapter->endLevelDoor->gameObject()->activeSelf()) << "the door stands open";
    bot->Seconds(2);
    EXPECT_FALSE(chapter->EndSequence().IsEnded()) << "the end zone is still needed";
    WalkIntoTheEndZone();
    ExpectTheHandOff();
}

} // namespace
