/*
 * Checks the ways into a puzzle view and out of it: walking into the zone, a click, touch or
 * gamepad press from inside it, and leaving by button, key or mouse. Input is injected frame by
 * frame, and isPanning and isActive tell the camera's travel from the open view. Entering saves
 * the first-person pose and takes the controls; leaving pans back to that pose and returns them.
 * The player still stands in the zone after leaving, so another entry needs a press on the panel
 * or a walk out and in again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "tests/game/puzzles/PuzzleFixture.h"

TARNEL_REGISTER(TestPuzzle, PuzzleBase) {}

// Something to carry.
class TestItem : public engine::Behaviour, public IPickable {
    TARNEL_OBJECT(TestItem)
public:
    // The test needs the item only to be held, so dropping it does nothing.
    void Drop() override {}
};
TARNEL_REGISTER(TestItem, Behaviour) {}

namespace {

// Poses reached by a pan are compared with a small tolerance, because interpolation and stored
// rotations carry rounding errors.
bool Near(const engine::Vector3& a, const engine::Vector3& b) {
    return glm::length(a - b) < 1e-3f;
}
bool Near(const engine::Quaternion& a, const engine::Quaternion& b) {
    return engine::QuatAngle(a, b) < 0.05f;
}

engine::Vector2 ScreenCentre() {
    return engine::Canvas::ScreenSize() * 0.5f;
}

// A second panel a metre to the right of the first, its zone overlapping the first's on the path.
std::string NeighbourPuzzle() {
    std::string objects = PuzzleObjects();
    // Ids, parents and references all get the prefix, so the copy is wired to its own objects: a
    // parent "puzzle" becomes "b-puzzle". The text goes in behind the key and the search resumes
    // one character after the key's start, so the same match is not found twice.
    for (const std::string key : {"\"id\": \"", "\"parent\": \"", "{\"ref\": \""})
        for (size_t at = objects.find(key); at != std::string::npos; at = objects.find(key, at + 1))
            objects.insert(at + key.size(), "b-");
    const std::string position = "\"position\": [0, 0, 4]";
    // Only the first match is moved. The text must occur exactly as written in PuzzleObjects,
    // since replace throws std::out_of_range when find returns npos.
    return objects.replace(objects.find(position), position.size(), "\"position\": [1, 0, 4]");
}

} // namespace

TEST_F(PuzzleTest, CreationHidesTheDisplayAndTheExitButtonAndWiresTheMarkers) {
    LoadPuzzle();
    EXPECT_FALSE(Part("Display/Panel")->gameObject()->activeSelf());
    EXPECT_FALSE(Part("Display/Exit")->gameObject()->activeSelf());
    EXPECT_FALSE(puzzle->exitButton->gameObject()->activeSelf());
    EXPECT_EQ(puzzle->interactableCollider.Get(), puzzle->GetComponent<engine::BoxCollider>());
    EXPECT_EQ(puzzle->exitPivot.Get(), Part("Display/Exit/Pivot"));
    EXPECT_EQ(puzzle->helpDeskPivot.Get(), Part("HelpDesk/Pivot"));
    EXPECT_TRUE(puzzle->isHelpDeskAvailable);
    EXPECT_FALSE(puzzle->helpButtonGO->activeSelf());
    ASSERT_EQ(puzzle->_dissolveEffects.size(), 1u);
}

TEST_F(PuzzleTest, WalkingIntoTheZoneEntersPansTheCameraAndTakesTheControls) {
    LoadPuzzle();
    // The rotation can be taken before the walk because walking straight ahead does not turn the
    // view. The eye position does change, so it is read from the saved pose further down.
    engine::Quaternion look = View()->rotation();
    WalkIn();
    EXPECT_TRUE(puzzle->isPanning);
    EXPECT_FALSE(puzzle->isActive);
    EXPECT_FALSE(player->enabled()) << "controls stay off while the view is open";
    EXPECT_TRUE(Part("Display/Panel")->gameObject()->activeSelf());
    EXPECT_TRUE(puzzle->exitButton->gameObject()->activeSelf());
    EXPECT_FALSE(puzzle->interactButton->gameObject()->activeSelf());
    EXPECT_TRUE(puzzle->isShowingHelpDesk);
    EXPECT_FLOAT_EQ(puzzle->_targetExitAngle, PuzzleBase::MarkerOpenAngle);
    engine::Vector3 eyes;
    engine::Quaternion saved;
    SavedPose(eyes, saved);
    EXPECT_TRUE(Near(saved, look)) << "the pose saved is the first-person one";

    // The pan takes 0.5 s: not there after 0.4 s, there at 0.5 s and then open.
    harness.RunSeconds(0.4);
    EXPECT_TRUE(puzzle->isPanning);
    EXPECT_FALSE(Near(View()->position(), puzzle->cameraTarget->position()));
    // The view counts as open only when the pan has ended, so from here the camera must sit
    // exactly on the target.
    harness.RunUntil([&] { return puzzle->isActive; }, 10);
    EXPECT_FALSE(puzzle->isPanning);
    EXPECT_TRUE(Near(View()->position(), puzzle->cameraTarget->position()));
    EXPECT_TRUE(Near(View()->rotation(), puzzle->cameraTarget->rotation()));

    Leave();
    EXPECT_FALSE(puzzle->isActive);
    EXPECT_TRUE(player->enabled());
    EXPECT_TRUE(Near(View()->position(), eyes)) << "the pan out ends on the saved first-person pose";
    EXPECT_TRUE(Near(View()->rotation(), look));
    EXPECT_FALSE(Part("Display/Panel")->gameObject()->activeSelf());
    EXPECT_FALSE(puzzle->exitButton->gameObject()->activeSelf());
    EXPECT_TRUE(puzzle->interactButton->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(puzzle->_targetExitAngle, PuzzleBase::MarkerClosedAngle);
}

TEST_F(PuzzleTest, ExitIsRefusedWhilePanningAndWhileNotAllowed) {
    LoadPuzzle();
    WalkIn();
    puzzle->OnExitClicked();
    EXPECT_EQ(puzzle->exitButton->gameObject()->activeSelf(), true) << "refused during the pan in";
    harness.RunUntil([&] { return puzzle->isActive; }, 60);

    puzzle->isAbleToExit = false;
    puzzle->OnExitClicked();
    // The wait is longer than the 0.5 s pan, so an exit begun in spite of the flag would have
    // closed the view by now.
    harness.RunSeconds(0.6);
    EXPECT_TRUE(puzzle->isActive);

    puzzle->isAbleToExit = true;
    Leave();
    EXPECT_FALSE(puzzle->isActive);
}

TEST_F(PuzzleTest, AfterLeavingInTheZoneAClickOnThePanelEntersButNotInTheExitFrame) {
    LoadPuzzle();
    Enter();
    // The exit and a click in the same frame: the click is not an entry.
    puzzle->OnExitClicked();
    Frame([](engine::InputState& s) { s.InjectMouseButton(0, true); });
    Frame([](engine::InputState& s) { s.InjectMouseButton(0, false); });
    // Waiting for the pan out to end separates the two outcomes: a click taken as an entry would
    // leave the view active instead of closed.
    harness.RunUntil([&] { return !puzzle->isPanning; }, 60);
    EXPECT_FALSE(puzzle->isActive);
    EXPECT_TRUE(puzzle->isInteractable);

    // The same click in a later frame does enter, so it was the exit frame that blocked the first
    // one and not the player's place.
    Frame([](engine::InputState& s) { s.InjectMouseButton(0, true); });
    EXPECT_TRUE(puzzle->isPanning) << "a click at the screen centre hits the panel";
    Frame([](engine::InputState& s) { s.InjectMouseButton(0, false); });
    harness.RunUntil([&] { return puzzle->isActive; }, 60);
    EXPECT_TRUE(puzzle->isActive);
}

TEST_F(PuzzleTest, AClickThatMissesThePanelDoesNotEnter) {
    LoadPuzzle();
    Enter();
    Leave();
    // Look away from the panel, then click.
    View()->SetRotation(engine::Euler(0, 90, 0));
    // The player is still in the zone and may enter, so the view stays closed only because the
    // click misses the panel.
    Frame([](engine::InputState& s) { s.InjectMouseButton(0, true); });
    Frame([](engine::InputState& s) { s.InjectMouseButton(0, false); });
    EXPECT_FALSE(puzzle->isPanning);
    EXPECT_FALSE(puzzle->isActive);
}

TEST_F(PuzzleTest, TouchEntersThroughAnyEndedTouchThatHitsThePanel) {
    // The fixture's manager is let go first, and one that accepts touch takes its place before the
    // scene loads.
    manager = nullptr;
    StartManager(true);
    LoadPuzzle();
    Enter();
    Leave();
    // Touch play: a touch switches the input type; then a miss in the corner and a hit at the centre end
    // in the same frame.
    Frame([](engine::InputState& s) { s.InjectTouch(0, engine::TouchPhase::Began, {5, 5}); });
    Frame([](engine::InputState& s) { s.InjectTouch(0, engine::TouchPhase::Ended, {5, 5}); });
    ASSERT_EQ(manager->CurrentInput(), InputTypes::Touch);
    EXPECT_FALSE(puzzle->isPanning) << "a touch off the panel does not enter";
    engine::Vector2 centre = ScreenCentre();
    Frame([centre](engine::InputState& s) {
        s.InjectTouch(0, engine::TouchPhase::Began, {5, 5});
        s.InjectTouch(1, engine::TouchPhase::Began, centre);
    });
    EXPECT_FALSE(puzzle->isPanning) << "touches enter when they end";
    // Finger 0 ends in the corner and misses, finger 1 ends on the panel. A check that stopped at
    // the first ended touch would not enter here.
    Frame([centre](engine::InputState& s) {
        s.InjectTouch(0, engine::TouchPhase::Ended, {5, 5});
        s.InjectTouch(1, engine::TouchPhase::Ended, centre);
    });
    EXPECT_TRUE(puzzle->isPanning);
}

TEST_F(PuzzleTest, GamepadCrossEntersAndKeepsTheExitMarkerClosedUntilTouchTakesOver) {
    manager = nullptr;
    StartManager(true, true);
    LoadPuzzle();
    Enter();
    Leave();
    // The first press switches to the gamepad and is no command; the next one enters.
    auto press = [this] {
        // A press is one frame down and one frame up, so the next call counts as a new press and
        // not as a held button.
        Frame(
            [](engine::InputState& s) { s.InjectGamepadButton(kPadA, engine::GamepadButton::South, true); });
        Frame(
            [](engine::InputState& s) { s.InjectGamepadButton(kPadA, engine::GamepadButton::South, false); });
    };
    press();
    ASSERT_EQ(manager->CurrentInput(), InputTypes::Gamepad);
    // A few frames more, in case the press that switched the input type leads to an entry late.
    harness.RunFrames(2);
    EXPECT_FALSE(puzzle->isPanning);
    press();
    EXPECT_TRUE(puzzle->isPanning || puzzle->isActive);
    harness.RunUntil([&] { return puzzle->isActive; }, 60);
    // The view is open, yet the marker's target stays closed while the gamepad is in use; with the
    // default input the same entry sets it open.
    EXPECT_FLOAT_EQ(puzzle->_targetExitAngle, PuzzleBase::MarkerClosedAngle);

    // A touch in the corner is enough to change the input type, and the marker's target must
    // follow within the same frame, without leaving the view.
    Frame([](engine::InputState& s) { s.InjectTouch(0, engine::TouchPhase::Began, {5, 5}); });
    ASSERT_EQ(manager->CurrentInput(), InputTypes::Touch);
    EXPECT_FLOAT_EQ(puzzle->_targetExitAngle, PuzzleBase::MarkerOpenAngle);
    // The marker swings there over the next frames.
    harness.RunSeconds(1);
    EXPECT_NEAR(puzzle->_currentExitAngle, PuzzleBase::MarkerOpenAngle, 0.5f);
}

TEST_F(PuzzleTest, NoEntryWhileHoldingAnItem) {
    LoadPuzzle();
    players->SetPickedItem(Make("Item")->AddComponent<TestItem>());
    HoldFor(engine::KeyCode::W, 1);
    // Proves that the walk reached the zone, so the missing entry is due to the held item and not
    // to the distance.
    EXPECT_TRUE(puzzle->isInteractable) << "the player stands in the zone";
    EXPECT_FALSE(puzzle->isPanning || puzzle->isActive);

    players->SetPickedItem(nullptr);
    // Letting go of the item does not enter by itself here: the player is already inside the zone,
    // so a click asks for the entry again.
    Frame([](engine::InputState& s) { s.InjectMouseButton(0, true); });
    EXPECT_TRUE(puzzle->isPanning);
}

TEST_F(PuzzleTest, EnteringAgainWhileTheViewIsOpenKeepsThePlayersPose) {
    LoadPuzzle();
    WalkIn();
    engine::Vector3 eyes;
    engine::Quaternion look;
    SavedPose(eyes, look);
    harness.RunUntil([&] { return puzzle->isActive; }, 60);
    // A zone switched off and on around the player raises a fresh enter.
    puzzle->SetColliderState(false);
    // The frames between the two switches let the zone register as left before it is entered
    // again.
    harness.RunFrames(2);
    puzzle->SetColliderState(true);
    harness.RunFrames(2);
    // Adds a direct request to the fresh zone entry. If either were accepted, the pose saved would
    // be the camera's place at the panel, and leaving would end there instead of at the player's
    // eyes.
    puzzle->OnPuzzleClicked();
    EXPECT_FALSE(puzzle->isPanning);
    Leave();
    EXPECT_TRUE(Near(View()->position(), eyes));
    EXPECT_TRUE(Near(View()->rotation(), look));
}

TEST_F(PuzzleTest, InOverlappingZonesOnlyOnePanelOpensAndLeavingItRestoresThePlayersPose) {
    LoadPuzzle("", NeighbourPuzzle());
    std::vector<TestPuzzle*> puzzles = harness.engine().FindObjectsOfType<TestPuzzle>(true);
    ASSERT_EQ(puzzles.size(), 2u);
    // Counts a panel from the start of its pan, so two panels opening together are noticed before
    // either is active.
    auto open = [&] {
        return std::count_if(puzzles.begin(), puzzles.end(),
                             [](TestPuzzle* p) { return p->isPanning || p->isActive; });
    };
    const engine::Quaternion look = View()->rotation();
    Hold(engine::KeyCode::W);
    harness.RunUntil([&] { return open() > 0; }, 120);
    Hold(engine::KeyCode::W, false);
    EXPECT_TRUE(puzzles[0]->isInteractable && puzzles[1]->isInteractable) << "the player stands in both";
    EXPECT_EQ(open(), 1);
    // Which of the overlapping zones reacts first is not fixed, so the test takes whichever panel
    // is panning and checks the other against it.
    TestPuzzle* entered = puzzles[0]->isPanning ? puzzles[0] : puzzles[1];
    TestPuzzle* other = entered == puzzles[0] ? puzzles[1] : puzzles[0];
    harness.RunUntil([&] { return entered->isActive; }, 60);
    EXPECT_FALSE(other->isPanning || other->isActive);
    EXPECT_FALSE(other->exitButton->gameObject()->activeSelf());
    EXPECT_TRUE(Near(View()->position(), entered->cameraTarget->position()));

    // Leave works on the fixture's puzzle pointer, so it is aimed at the panel that was really
    // entered.
    puzzle = entered;
    Leave();
    EXPECT_TRUE(Near(View()->rotation(), look)) << "the pan out ends on the first-person pose";
    EXPECT_TRUE(player->enabled());
}

TEST_F(PuzzleTest, LeavingTheZoneClearsInteractable) {
    LoadPuzzle();
    Enter();
    Leave();
    // Step back out of the zone.
    HoldFor(engine::KeyCode::S, 1.5);
    // Extra time for the zone to notice that the player has gone.
    harness.RunSeconds(0.2);
    EXPECT_FALSE(puzzle->isInteractable);
    EXPECT_FALSE(puzzle->_isInTrigger);
    // Walking back in enters again.
    WalkIn();
    EXPECT_TRUE(puzzle->isPanning || puzzle->isActive);
}

TEST_F(PuzzleTest, APanelWithoutAnExitMarkerCanStillBeLeftByItsButton) {
    // The last argument leaves the exit marker out of the scene, so exitPivot stays null and
    // entering and leaving have to cope with that.
    LoadPuzzle("", "", false);
    ASSERT_EQ(puzzle->exitPivot.Get(), nullptr);
    Enter();
    ASSERT_TRUE(puzzle->isActive);
    puzzle->exitButton->onClick.Invoke();
    harness.RunUntil([&] { return !puzzle->isPanning; }, 60);
    EXPECT_FALSE(puzzle->isActive);
}

TEST_F(PuzzleTest, WithKeyboardAndMouseBackspaceOrTheRightButtonLeavesTheView) {
    // Each entry sends one input down or up, so both ways out go through the same steps.
    const std::vector<std::pair<const char*, std::function<void(engine::InputState&, bool)>>> exits = {
        {"Backspace",
         [](engine::InputState& s, bool down) { s.InjectKey(engine::KeyCode::Backspace, down); }},
        {"right button", [](engine::InputState& s, bool down) { s.InjectMouseButton(1, down); }},
    };
    LoadPuzzle();
    for (const auto& [name, press] : exits) {
        SCOPED_TRACE(name);
        Enter();
        ASSERT_TRUE(puzzle->isActive);
        puzzle->isAbleToExit = false;
        // The refused press is also released, because the later one must arrive as a new press
        // once leaving is allowed.
        Frame([&](engine::InputState& s) { press(s, true); });
        Frame([&](engine::InputState& s) { press(s, false); });
        EXPECT_TRUE(puzzle->isActive) << "a view that may not be left stays";
        puzzle->isAbleToExit = true;
        Frame([&](engine::InputState& s) { press(s, true); });
        Frame([&](engine::InputState& s) { press(s, false); });
        EXPECT_TRUE(puzzle->isPanning) << "the key leaves";
        harness.RunUntil([&] { return !puzzle->isPanning; }, 60);
        EXPECT_FALSE(puzzle->isActive);
        EXPECT_TRUE(player->enabled());
        // Back out of the zone, so the next walk in is an entry.
        HoldFor(engine::KeyCode::S, 1.5);
    }
}

TEST_F(PuzzleTest, TheHelpKeyTakesTheHelpDesksHelpOnlyWhileTheViewIsOpen) {
    LoadPuzzle();
    // Presses and releases the key, so each call is a separate press.
    auto pressH = [this] {
        Hold(engine::KeyCode::H);
        Hold(engine::KeyCode::H, false);
    };
    pressH();
    EXPECT_TRUE(puzzle->calls.empty());
    Enter();
    ASSERT_TRUE(puzzle->isShowingHelpDesk);
    pressH();
    // The whole list is compared: exactly one help call, which also shows that the press before
    // the view opened was not kept for later.
    EXPECT_EQ(puzzle->calls, std::vector<std::string>{"help"});
    EXPECT_TRUE(puzzle->isActive) << "help is no exit";
}
