/*
 * Checks that the stone overlay's turn buttons are there only while the player has the puzzle in
 * view. The player walks forward into the puzzle's zone, and the overlay's events are then invoked
 * directly to turn a stone or to leave. A second case enters with an item in hand, which must keep
 * both the view and the buttons away.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/NullDevice.h"
#include "game/input/IPickable.h"
#include "game/puzzles/PuzzleStone.h"
#include "game/ui/StoneUIController.h"
#include "tests/game/input/PlayerFixture.h"

// Something to carry into the zone.
class CarriedStone : public engine::Behaviour, public IPickable {
    TARNEL_OBJECT(CarriedStone)
public:
    void Drop() override {}
};
TARNEL_REGISTER(CarriedStone, Behaviour) {}

namespace {

// The player walks into the sample puzzle's zone ahead of him, with the stone overlay in the host.
class StoneOverlay : public PlayerTest {
protected:
    StoneOverlay() {
        overlay = Make("StoneOverlay")->AddComponent<StoneUIController>();
        // The added text starts with a comma because it continues the object list begun by
        // kFlatFloor.
        LoadLevel(std::string(kFlatFloor) + R"(,
            {"id": "p", "name": "Stones", "prefab": "prefabs/puzzles/RotatingStones.json",
             "transform": {"position": [0, 0, 4]}})");
        puzzle = engine::GameObject::Find("Stones")->GetComponent<PuzzleStone>();
        // A fixed arrangement makes the result of a turn predictable: stone 1 goes from 2 to 3.
        puzzle->SetCode({2, 2});
    }
    void WalkIn() {
        Hold(engine::KeyCode::W);
        // The key is held until the puzzle reports that it can be used, then released so the
        // player stops there.
        harness.RunUntil([&] { return puzzle->isInteractable; }, 120);
        Hold(engine::KeyCode::W, false);
        harness.RunFrames(2);
    }

    engine::NullDevice device;
    StoneUIController* overlay = nullptr;
    PuzzleStone* puzzle = nullptr;
};

TEST_F(StoneOverlay, TheTurnButtonsComeWithTheViewAndGoWithIt) {
    WalkIn();
    ASSERT_TRUE(puzzle->isPanning || puzzle->isActive);
    EXPECT_TRUE(overlay->IsActive());
    ASSERT_EQ(overlay->OnRightClicked.size(), 2u);
    overlay->OnRightClicked[1].Invoke();
    harness.RunUntil([&] { return !puzzle->IsTurning(); }, 120);
    EXPECT_EQ(puzzle->_currentStoneIndex, (std::vector<int>{2, 3}));
    // The view may still be panning after the turn, so the exit waits until the puzzle is active.
    harness.RunUntil([&] { return puzzle->isActive; }, 60);
    overlay->OnExitClicked.Invoke();
    EXPECT_FALSE(overlay->IsActive());
}

TEST_F(StoneOverlay, ARefusedEntryShowsNoTurnButtons) {
    players->SetPickedItem(Make("Carried")->AddComponent<CarriedStone>());
    WalkIn();
    EXPECT_FALSE(puzzle->isPanning || puzzle->isActive);
    EXPECT_FALSE(overlay->IsActive()) << "no buttons that turn stones outside the view";
}

} // namespace
