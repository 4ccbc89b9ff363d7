/*
 * Checks what the puzzle kinds share: the completion steps and their order, the report to the
 * tower, mistakes, help, and the dissolve, flash and falling panel effects. A test puzzle logs its
 * hook calls in a list, so order can be compared as plain strings. Most tests set the puzzle's
 * state directly and call a single step, while those about the view walk the player in and leave
 * again. Timed effects are sampled on either side of the moment they should change.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsComponents.h"
#include "game/levels/LevelBase.h"
#include "game/ui/GameGUI.h"
#include "game/world/Tarnel.h"
#include "tests/game/puzzles/PuzzleFixture.h"

namespace {

// A tower with the test puzzle as the first of tier 1.
constexpr const char* kTower =
    R"({"id": "tower", "name": "Tower", "components": [{"type": "Tarnel", "tier1Puzzles": [{"ref": "puzzle/TestPuzzle"}],
        "tierSteps": [-4]}]})";

// One kind with its complete expected log. The action's entry carries the tower's progress at that
// moment: "tower at 1" means the tower was told before the action ran, "tower at 0" that it had
// not been told by then.
struct CompletionCase {
    PuzzleType type;
    std::vector<std::string> calls;
    // Whether the steps themselves set isCompleted; where this is false, the flag must still be
    // unset afterwards.
    bool marksCompleted;
};

} // namespace

class PuzzleCompletionTest : public PuzzleTest, public ::testing::WithParamInterface<CompletionCase> {};

// Each kind's steps in its order; the action sees whether the tower was already told.
TEST_P(PuzzleCompletionTest, StepsRunInTheKindsOrder) {
    const CompletionCase& c = GetParam();
    // The first argument is a JSON fragment added to the puzzle's own fields, hence its leading
    // comma; the second adds whole objects to the scene.
    LoadPuzzle(R"(, "puzzleType": )" + std::to_string(static_cast<int>(c.type)), kTower);
    auto* tower = harness.engine().FindObjectOfType<Tarnel>();
    ASSERT_EQ(puzzle->TarnelBase(), tower);
    // The action writes into the same list as the puzzle's hooks, which is what makes their
    // relative order visible. Tier index 0 is the tower's tier 1.
    puzzle->afterCompletionAction.Add(
        [&] { puzzle->calls.push_back("action, tower at " + std::to_string(tower->GetTierProgress(0))); });
    puzzle->RunCompletionSteps();
    EXPECT_EQ(puzzle->calls, c.calls);
    EXPECT_EQ(puzzle->isCompleted, c.marksCompleted);
}

// The kinds fall into two groups: from lines to laser the tower is told before the action, from
// sequence to stone it is not. Within them, laser does not exit, flash turns inactive before it
// exits, and just numbers and stone set isCompleted.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PuzzleCompletionTest,
    ::testing::Values(CompletionCase{PuzzleType::lines, {"action, tower at 1", "exit"}, false},
                      CompletionCase{PuzzleType::oneLine, {"action, tower at 1", "exit"}, false},
                      CompletionCase{PuzzleType::slide, {"action, tower at 1", "exit"}, false},
                      CompletionCase{PuzzleType::connect, {"action, tower at 1", "exit"}, false},
                      CompletionCase{PuzzleType::flash, {"action, tower at 1", "inactive", "exit"}, false},
                      CompletionCase{PuzzleType::buttons, {"action, tower at 1", "exit"}, false},
                      CompletionCase{PuzzleType::laser, {"action, tower at 1"}, false},
                      CompletionCase{PuzzleType::sequence, {"action, tower at 0", "exit"}, false},
                      CompletionCase{PuzzleType::symbol, {"action, tower at 0", "exit"}, false},
                      CompletionCase{PuzzleType::numbers, {"action, tower at 0", "exit"}, true},
                      CompletionCase{PuzzleType::stone, {"action, tower at 0", "exit"}, true}));

TEST_F(PuzzleTest, TheTowerIsToldOnceAcrossARestoreAndACompletion) {
    LoadPuzzle("", kTower);
    auto* tower = harness.engine().FindObjectOfType<Tarnel>();
    // One restore and two completions would bring the tower to 3 if each were reported; the
    // progress must stay at 1.
    puzzle->RestoreCompleted({1, 2});
    puzzle->RunCompletionSteps();
    puzzle->RunCompletionSteps();
    EXPECT_EQ(tower->GetTierProgress(0), 1);
}

TEST_F(PuzzleTest, CompletionLeavesTheViewAndSkipsTheExitCallbackOfASolvedPuzzle) {
    LoadPuzzle();
    int exits = 0;
    puzzle->OnExitClickedCallback.Add([&] { ++exits; });
    Enter();
    Leave();
    EXPECT_EQ(exits, 1) << "an unsolved puzzle left by the player runs the callback";

    puzzle->interactableAfterCompleted = true;
    // The player still stands in the zone after leaving, so walking in cannot trigger an entry and
    // a click on the panel is used instead.
    Frame([](engine::InputState& s) { s.InjectMouseButton(0, true); });
    harness.RunUntil([&] { return puzzle->isActive; }, 60);
    // The flag is set by hand before the steps run, because the exit they cause skips the callback
    // only for a solved puzzle. The count therefore stays at the 1 from the first leave.
    puzzle->isCompleted = true;
    puzzle->RunCompletionSteps();
    harness.RunUntil([&] { return !puzzle->isPanning; }, 60);
    EXPECT_FALSE(puzzle->isActive);
    EXPECT_EQ(exits, 1);
}

TEST_F(PuzzleTest, ASolvedPuzzleEntersAgainOnlyWhenInteractableAfterCompleted) {
    LoadPuzzle();
    Enter();
    Leave();
    puzzle->isCompleted = true;
    // Asking for the collider to be on is overruled for a solved puzzle, and isInteractable is
    // cleared although the player has not moved out of the zone.
    puzzle->SetColliderState(true);
    EXPECT_FALSE(puzzle->interactableCollider->enabled());
    EXPECT_FALSE(puzzle->isInteractable);
    Frame([](engine::InputState& s) { s.InjectMouseButton(0, true); });
    EXPECT_FALSE(puzzle->isPanning);

    puzzle->interactableAfterCompleted = true;
    puzzle->SetColliderState(true);
    harness.RunSeconds(0.1);
    EXPECT_TRUE(puzzle->interactableCollider->enabled());
    EXPECT_TRUE(puzzle->isPanning || puzzle->isActive) << "the zone switched on around the player enters";
    harness.RunUntil([&] { return puzzle->isActive; }, 60);
    EXPECT_TRUE(puzzle->exitButton->interactable);
    Leave();
    EXPECT_FALSE(puzzle->isActive) << "a solved puzzle entered again can be left again";
}

TEST_F(PuzzleTest, AFailedAttemptCountsOneMistakeOnTheChapter) {
    GameSettings* settings = MakeSettings();
    // The level's LEVEL_ID has to match the key used to read the progress, since that entry is
    // where the mistake is counted.
    LoadPuzzle(
        "",
        R"({"id": "level", "name": "Level", "components": [{"type": "LevelBase", "LEVEL_ID": "level_3"}]})");
    int before = settings->GetLevelProgress("level_3")->mistakes;
    puzzle->CountMistake();
    EXPECT_EQ(settings->GetLevelProgress("level_3")->mistakes, before + 1);
}

TEST_F(PuzzleTest, AMistakeOpensTheHelpDeskOnlyWhileTheViewIsOpen) {
    LoadPuzzle();
    Enter();
    // Entering already shows the help desk, so it is hidden first; otherwise the next check would
    // pass without the mistake doing anything.
    puzzle->HideHelpDesk(true);
    puzzle->CountMistake();
    EXPECT_TRUE(puzzle->isShowingHelpDesk);
    Leave();
    EXPECT_FALSE(puzzle->isShowingHelpDesk);
    puzzle->CountMistake();
    EXPECT_FALSE(puzzle->isShowingHelpDesk);
}

TEST_F(PuzzleTest, HelpOnASolvedPuzzleDoesNothingAndSolvingByHelpIsNotPerfect) {
    LoadPuzzle();
    puzzle->isCompleted = true;
    puzzle->OnHelpClicked();
    EXPECT_TRUE(puzzle->calls.empty());
    EXPECT_TRUE(puzzle->IsPerfect());

    puzzle->isCompleted = false;
    for (PuzzleType type : {PuzzleType::lines, PuzzleType::oneLine, PuzzleType::flash, PuzzleType::slide,
                            PuzzleType::connect}) {
        // Reset in each round, because the help taken in the round before has cleared it.
        puzzle->_isPerfect = true;
        puzzle->puzzleType = type;
        puzzle->OnHelpClicked();
        EXPECT_FALSE(puzzle->IsPerfect()) << "kind " << static_cast<int>(type) << " solves itself on help";
    }
    // Help that only clicks leaves the record as it is.
    puzzle->_isPerfect = true;
    puzzle->puzzleType = PuzzleType::sequence;
    puzzle->OnHelpClicked();
    EXPECT_TRUE(puzzle->IsPerfect());
    // Only the last entry is compared, as the rounds above may have logged calls of their own.
    EXPECT_EQ(puzzle->calls.back(), "help");
}

TEST_F(PuzzleTest, TheHelpDeskShowsAndHides) {
    LoadPuzzle();
    puzzle->ShowHelpDesk();
    EXPECT_TRUE(puzzle->helpDeskGO->activeSelf());
    EXPECT_TRUE(puzzle->helpButtonGO->activeSelf());
    EXPECT_FLOAT_EQ(puzzle->_targetAngle, PuzzleBase::MarkerOpenAngle);
    // Without the instant flag the desk object has to stay active, or its closing swing could not
    // be seen; the button goes at once. Passing true skips the swing and hides the desk in the
    // same call.
    puzzle->HideHelpDesk(false);
    EXPECT_TRUE(puzzle->helpDeskGO->activeSelf()) << "it stays to swing closed";
    EXPECT_FALSE(puzzle->helpButtonGO->activeSelf());
    EXPECT_FLOAT_EQ(puzzle->_targetAngle, PuzzleBase::MarkerClosedAngle);
    puzzle->HideHelpDesk(true);
    EXPECT_FALSE(puzzle->helpDeskGO->activeSelf());
}

TEST_F(PuzzleTest, InstantDissolveSetsTheEndStateEitherWay) {
    LoadPuzzle();
    MeshDissolve* dissolve = puzzle->_dissolveEffects.front().Get();
    // A second argument of 0 makes the change instant, and then even a delay of 2 s must not
    // postpone it: no frame runs between the calls and the checks. The last argument picks the
    // direction, true for dissolving away and false for coming back.
    for (float delay : {0.0f, 2.0f}) {
        puzzle->ActivateDissolve(delay, 0, true);
        EXPECT_FLOAT_EQ(puzzle->myCanvasGroup->alpha, 0);
        EXPECT_FLOAT_EQ(dissolve->Timer(), 1);
        EXPECT_FALSE(puzzle->helpDeskGO->activeSelf());
        EXPECT_FALSE(puzzle->exitPivot->gameObject()->activeSelf());
        EXPECT_FALSE(puzzle->_baseGO->activeSelf());

        puzzle->ActivateDissolve(delay, 0, false);
        EXPECT_FLOAT_EQ(puzzle->myCanvasGroup->alpha, 1);
        EXPECT_TRUE(puzzle->helpDeskGO->activeSelf());
        EXPECT_TRUE(puzzle->exitPivot->gameObject()->activeSelf());
        EXPECT_TRUE(puzzle->_baseGO->activeSelf());
    }
}

TEST_F(PuzzleTest, TimedDissolveFadesTheCanvasAndHidesTheMarkersAtTheEnd) {
    LoadPuzzle();
    puzzle->ActivateDissolve(0.2f, 1.1f, true);
    // Just past the 0.2 s delay: the canvas stops blocking raycasts and the base is hidden at the
    // start, while the help desk stays until the canvas has faded.
    harness.RunSeconds(0.3);
    EXPECT_FALSE(puzzle->myCanvasGroup->blocksRaycasts);
    EXPECT_FALSE(puzzle->_baseGO->activeSelf());
    EXPECT_TRUE(puzzle->helpDeskGO->activeSelf());
    harness.RunSeconds(0.8);
    EXPECT_FLOAT_EQ(puzzle->myCanvasGroup->alpha, 0);
    EXPECT_FALSE(puzzle->helpDeskGO->activeSelf());

    puzzle->ActivateDissolve(0, 1.1f, false);
    EXPECT_FALSE(puzzle->helpDeskGO->activeSelf()) << "hidden while it comes in";
    // Half a second more before the canvas fades in over 0.5 s.
    harness.RunSeconds(0.5);
    EXPECT_FLOAT_EQ(puzzle->myCanvasGroup->alpha, 0);
    EXPECT_TRUE(puzzle->_baseGO->activeSelf());
    // The wait and the fade end at 1.0 s, so at 1.2 s the canvas must be opaque and the markers
    // back.
    harness.RunSeconds(0.7);
    EXPECT_FLOAT_EQ(puzzle->myCanvasGroup->alpha, 1);
    EXPECT_TRUE(puzzle->helpDeskGO->activeSelf());
    EXPECT_TRUE(puzzle->myCanvasGroup->blocksRaycasts);
}

TEST_F(PuzzleTest, TheFlashDrawsOnTopInItsColourAndFadesOutInASecond) {
    // The "last" object follows the flash under the canvas, so the flash is not the last child
    // until PlayEffect moves it there.
    LoadPuzzle(R"(, "completionEffect": {"ref": "flash/UIImage"})",
               R"({"id": "flash", "name": "Flash", "parent": "canvas", "components": [{"type": "UIImage"}]},
                  {"id": "last", "name": "Last", "parent": "canvas"})");
    engine::UIImage* flash = puzzle->completionEffect.Get();
    flash->SetEnabled(false);
    struct Case {
        bool success;
        engine::Color colour;
    };
    for (Case c : {Case{true, {1, 1, 1, 1}}, Case{false, {1, 0, 0, 1}}}) {
        puzzle->PlayEffect(c.success);
        EXPECT_TRUE(flash->enabled());
        EXPECT_EQ(flash->transform()->GetSiblingIndex(), flash->transform()->parent()->childCount() - 1);
        EXPECT_EQ(flash->color, c.colour);
        harness.RunSeconds(0.5);
        // Halfway through the one second fade the alpha should be near 0.5; the wide bounds leave
        // room for frame steps and the shape of the curve.
        EXPECT_GT(flash->color.a, 0.1f);
        EXPECT_LT(flash->color.a, 0.9f);
        harness.RunSeconds(0.6);
        EXPECT_FALSE(flash->enabled());
    }
    // A new flash replaces a running one rather than racing it.
    puzzle->PlayEffect(true);
    harness.RunSeconds(0.8);
    puzzle->PlayEffect(false);
    // This is 1.3 s after the first flash began. Had that one kept running, it would have switched
    // the image off at 1 s; a green of 0 shows that the red of the second flash was not
    // overwritten either.
    harness.RunSeconds(0.5);
    EXPECT_TRUE(flash->enabled());
    EXPECT_EQ(flash->color.g, 0);
}

TEST_F(PuzzleTest, ThePanelFallsAfterItsDelay) {
    LoadPuzzle(
        R"(, "_rigidbody": {"ref": "panelBody/Rigidbody"})",
        R"({"id": "panelBody", "name": "PanelBody", "parent": "puzzle", "transform": {"position": [3, 1, 0]},
                   "components": [{"type": "BoxCollider", "size": [1, 1, 0.1]},
                                  {"type": "Rigidbody", "isKinematic": true}]})");
    engine::Rigidbody* body = puzzle->_rigidbody.Get();
    puzzle->ActivateRigidbody(0.5f, {0, 0, 3});
    harness.RunSeconds(0.3);
    EXPECT_TRUE(body->isKinematic);
    // The checks at 0.3 s and 0.7 s bracket the 0.5 s delay. On release the body leaves its
    // parent, so the puzzle no longer carries it along.
    harness.RunSeconds(0.4);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(body->transform()->parent(), nullptr);
    // The bound is well below the 3 passed in, so some slowing of the spin is allowed.
    EXPECT_GT(glm::length(body->angularVelocity()), 1.0f);
}

TEST_F(PuzzleTest, WithTheShellPresentThePoseAndTheSolvingFlagAreTheShells) {
    // With a GameGUI in the scene, the pose to return to and the solving flag live there, so the
    // test reads and changes them on it.
    GameGUI* gui = Make("GameGUI")->AddComponent<GameGUI>();
    LoadPuzzle();
    WalkIn();
    EXPECT_TRUE(gui->IsSolvingPuzzle());
    EXPECT_NEAR(gui->_originalCameraPosition.y, 1.6f, 0.1f) << "the first-person eyes, not the panel";
    harness.RunUntil([&] { return puzzle->isActive; }, 60);
    // Whoever else moved the camera meanwhile leaves the pose to return to in the shell.
    gui->_originalCameraPosition = {0.5f, 1.5f, 1};
    // The pan out has to read the shell's pose at this moment. A copy taken on entry would end at
    // the old eye height of about 1.6 rather than 1.5.
    Leave();
    EXPECT_FALSE(gui->IsSolvingPuzzle());
    EXPECT_LT(glm::length(View()->position() - engine::Vector3(0.5f, 1.5f, 1)), 1e-3f);
}
