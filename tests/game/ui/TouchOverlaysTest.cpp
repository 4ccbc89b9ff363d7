/*
 * Puts the laser, stone and pick overlays through their input and checks the events they raise and
 * how they fade. An overlay is loaded from its prefab, activated with the objects it should
 * follow, and fed keys, pad buttons or direct calls; then the listeners' record or the canvas
 * alpha is compared. The order counts for the stones: activation empties their click lists, so
 * listeners have to be added after it. The distance fade needs a real player and therefore has its
 * own fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/input/PlayerController.h"
#include "game/ui/CustomCursor.h"
#include "game/ui/LaserUIController.h"
#include "game/ui/PickableUIController.h"
#include "game/ui/StoneUIController.h"
#include "tests/game/input/PlayerFixture.h"
#include "tests/game/ui/OverlayFixture.h"

using engine::KeyCode;
using Names = std::vector<std::string>;

namespace {

void Key(engine::InputState& s, std::initializer_list<KeyCode> keys, bool down) {
    for (KeyCode k : keys)
        s.InjectKey(k, down);
}

// Five listeners write into one list, so a test sees which events came, in what order and how
// often. The cursor prefab is loaded too, because the exit mark that the overlay shows and hides
// sits on it.
class LaserOverlay : public OverlayTest {
protected:
    void SetUp() override {
        StartManager(false, true);
        UseMouse();
        cursor = LoadPrefab("prefabs/ui/Cursor.json", "Pointer")->GetComponent<CustomCursor>();
        laser = LoadPrefab("prefabs/ui/LaserOverlay.json")->GetComponent<LaserUIController>();
        ASSERT_NE(laser, nullptr);
        laser->OnLeftDown.Add([this] { raised.push_back("leftDown"); });
        laser->OnLeftUp.Add([this] { raised.push_back("leftUp"); });
        laser->OnRightDown.Add([this] { raised.push_back("rightDown"); });
        laser->OnRightUp.Add([this] { raised.push_back("rightUp"); });
        laser->OnExitClicked.Add([this] { raised.push_back("exit"); });
        catcher = Make("Catcher")->transform();
        Frame();
    }
    // One call is one frame: the record is cleared, all the keys change together, and what was
    // raised in that frame is returned. Pressed keys stay down until a call with false.
    Names Keys(std::initializer_list<KeyCode> keys, bool down) {
        raised.clear();
        Frame([keys, down](engine::InputState& s) { Key(s, keys, down); });
        return raised;
    }
    Names Pad(std::initializer_list<SimpleJoystickButton> buttons) {
        raised.clear();
        Press(buttons);
        return raised;
    }

    CustomCursor* cursor = nullptr;
    LaserUIController* laser = nullptr;
    engine::Transform* catcher = nullptr;
    Names raised;
};

TEST_F(LaserOverlay, KeysPressAndReleaseTheHoldButtons) {
    laser->SetActive(true, catcher);
    EXPECT_EQ(Keys({KeyCode::A}, true), Names{"leftDown"});
    EXPECT_EQ(Keys({KeyCode::A}, false), Names{"leftUp"});
    EXPECT_EQ(Keys({KeyCode::RightArrow}, true), Names{"rightDown"});
    EXPECT_EQ(Keys({KeyCode::RightArrow}, false), Names{"rightUp"});
    EXPECT_EQ(Keys({KeyCode::W, KeyCode::S}, true), Names{}) << "W and S only count for the hints";
    EXPECT_EQ(Keys({KeyCode::W, KeyCode::S}, false), Names{});
    // Both sides at once: the left wins.
    EXPECT_EQ(Keys({KeyCode::A, KeyCode::D}, true), Names{"leftDown"});
    // The right side never went down, so its release is not reported either.
    EXPECT_EQ(Keys({KeyCode::A, KeyCode::D}, false), Names{"leftUp"});
}

TEST_F(LaserOverlay, TheKeyHintsFollowTheKeysUsedMostAndTiesShowArrows) {
    Keys({KeyCode::W}, true);
    Keys({KeyCode::W}, false);
    // Both arrows go down in the same frame and count once, so the score is 1 to 1 and the tie
    // goes to the arrows. The later D makes it 2 to 1 for the letters. Counting runs even before
    // the overlay is activated.
    Keys({KeyCode::UpArrow, KeyCode::DownArrow}, true);
    Keys({KeyCode::UpArrow, KeyCode::DownArrow}, false);
    EXPECT_EQ(laser->WsadCount(), 1);
    EXPECT_EQ(laser->ArrowsCount(), 1) << "at most one a frame";
    laser->SetActive(true, catcher);
    EXPECT_TRUE(laser->_keyLeft->activeSelf());
    EXPECT_FALSE(laser->_keyA->activeSelf());

    Keys({KeyCode::D}, true);
    // Activated again so that the hints are chosen from the new counts.
    laser->SetActive(true, catcher);
    EXPECT_TRUE(laser->_keyA->activeSelf());
    EXPECT_TRUE(laser->_keyD->activeSelf());
    EXPECT_FALSE(laser->_keyRight->activeSelf());
    for (const auto& mark : laser->_touch)
        EXPECT_FALSE(mark->activeSelf());
}

TEST_F(LaserOverlay, APadPressReachesTheHandlerTwiceAndCircleLeaves) {
    UsePad();
    laser->SetActive(true, catcher);
    raised.clear();
    Frame([](engine::InputState& s) { s.InjectGamepadButton(kPadA, engine::GamepadButton::DpadLeft, true); });
    // One press gives two calls, and so does its release, so a listener must bear the same event
    // twice in a row.
    EXPECT_EQ(raised, (Names{"leftDown", "leftDown"}));
    raised.clear();
    Frame(
        [](engine::InputState& s) { s.InjectGamepadButton(kPadA, engine::GamepadButton::DpadLeft, false); });
    EXPECT_EQ(raised, (Names{"leftUp", "leftUp"}));
    EXPECT_EQ(Pad({SimpleJoystickButton::Circle}), Names{"exit"});
}

TEST_F(LaserOverlay, DisableReleasesTheHeldButtonBeforeClosing) {
    laser->SetActive(true, catcher);
    Keys({KeyCode::D}, true);
    laser->ExitEnter();
    ASSERT_TRUE(cursor->_exit->gameObject()->activeSelf());
    raised.clear();
    laser->Disable();
    // Only the right side was held, yet both releases are raised, right before left. A listener
    // cannot take an up as proof that a down came before it.
    EXPECT_EQ(raised, (Names{"rightUp", "leftUp"}));
    EXPECT_FALSE(laser->IsActive());
    EXPECT_FALSE(cursor->_exit->gameObject()->activeSelf());

    // Closed: the buttons and a second Disable call nothing.
    raised.clear();
    laser->Disable();
    laser->LeftDown();
    EXPECT_EQ(Keys({KeyCode::A}, true), Names{});
    EXPECT_EQ(raised, Names{});
}

// The laser overlay's fade with a real player standing at the origin: whole within 2 m, gone at
// the prefab's 4 m.
class LaserDistance : public PlayerTest {};

TEST_F(LaserDistance, TheOverlayFadesWithThePlayersDistance) {
    LoadLevel(kFlatFloor);
    const std::string json = R"({"objects": [{"id": "p", "prefab": "prefabs/ui/LaserOverlay.json"}]})";
    engine::Scene* scene = harness.LoadSceneJson(json, "Overlays");
    ASSERT_NE(scene, nullptr);
    auto* laser = scene->Roots().front()->gameObject()->GetComponent<LaserUIController>();
    auto* catcher = Make("Catcher")->transform();
    laser->SetActive(true, catcher);
    const engine::Vector3 player = players->PlayerTransform()->position();
    struct Case {
        float distance;
        float alpha;
    };
    // A straight fade from 2 m to 4 m would give 0.5 at 3 m. The expected third fits 4 / distance
    // - 1, held between 0 and 1: 4 / 3 - 1 is 1 / 3, at 2 m it is exactly 1 and at 4 m exactly 0.
    for (Case c : {Case{0.5f, 1}, Case{2, 1}, Case{3, 1.0f / 3}, Case{4, 0}, Case{6, 0}}) {
        // The offset lies along one axis, so its length is the distance itself.
        catcher->SetPosition(player + engine::Vector3(c.distance, 0, 0));
        Frame();
        EXPECT_NEAR(laser->_canvasGroup->alpha, c.alpha, 1e-4f) << c.distance;
    }
    laser->SetActive(false, catcher);
    // At 1 m the distance alone would give full alpha, so the 0 can only come from the overlay
    // being closed.
    catcher->SetPosition(player + engine::Vector3(1, 0, 0));
    Frame();
    EXPECT_FLOAT_EQ(laser->_canvasGroup->alpha, 0) << "closed";
}

class StoneOverlay : public OverlayTest {
protected:
    void SetUp() override {
        StartManager(false, true);
        stones = LoadPrefab("prefabs/ui/StoneOverlay.json")->GetComponent<StoneUIController>();
        ASSERT_NE(stones, nullptr);
    }
    StoneUIController* stones = nullptr;
};

TEST_F(StoneOverlay, FiveStonesWithFourFollowersKeepFiveClickEntries) {
    // One follower fewer than there are stones. The fifth stone still needs its click entries, so
    // those lists must be sized by the stones and not by the followers.
    stones->_follow.resize(4);
    std::vector<engine::Transform*> rocks;
    for (int i = 0; i < 5; ++i)
        rocks.push_back(Make("Stone" + std::to_string(i))->transform());
    stones->SetActive(true, rocks);
    ASSERT_EQ(stones->OnLeftClicked.size(), 5u);
    ASSERT_EQ(stones->OnRightClicked.size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(stones->_follow[static_cast<size_t>(i)]->ObjectToFollow(), rocks[static_cast<size_t>(i)]);

    Names clicks;
    for (int i = 0; i < 5; ++i) {
        stones->OnLeftClicked[static_cast<size_t>(i)].Add(
            [&clicks, i] { clicks.push_back("L" + std::to_string(i)); });
        stones->OnRightClicked[static_cast<size_t>(i)].Add(
            [&clicks, i] { clicks.push_back("R" + std::to_string(i)); });
    }
    // The scene's buttons carry their stone's index.
    engine::PointerEventData data;
    auto* right1 = stones->transform()->Find("Stone_1/Right_1")->gameObject();
    engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(
        right1, data, &engine::IPointerClickHandler::OnPointerClick);
    stones->OnLeftClick(4);
    // Valid indexes are 0 to 4. This one is just past the end and has to be dropped without a
    // call.
    stones->OnLeftClick(5);
    EXPECT_EQ(clicks, (Names{"R1", "L4"}));

    // A new activation starts with empty lists; none drops them and leaves the followers.
    stones->SetActive(true, rocks);
    stones->OnLeftClick(4);
    // Still 2: stone 4 has an entry again, but the listener from before is no longer in it.
    EXPECT_EQ(clicks.size(), 2u);
    stones->SetActive(false);
    EXPECT_TRUE(stones->OnLeftClicked.empty());
    EXPECT_EQ(stones->_follow[0]->ObjectToFollow(), rocks[0]);
}

TEST_F(StoneOverlay, FadesByATenthAndTogglesInteraction) {
    stones->SetActive(true);
    Frame();
    // Each frame covers a tenth of the way left: from 0 towards 1 gives 0.1, then from 0.1 towards
    // 0 gives 0.09. A fixed step of 0.1 would already have ended at 0.
    EXPECT_NEAR(stones->_canvasGroup->alpha, 0.1f, 1e-6f);
    EXPECT_TRUE(stones->_canvasGroup->interactable);
    stones->SetActive(false);
    Frame();
    EXPECT_NEAR(stones->_canvasGroup->alpha, 0.09f, 1e-6f);
    // Clicks pass through at once, while the overlay is still faintly visible.
    EXPECT_FALSE(stones->_canvasGroup->blocksRaycasts);
}

TEST_F(StoneOverlay, PickOverlayShowsOneLookAndKeepsItsFollowerWithoutATarget) {
    auto* pick = LoadPrefab("prefabs/ui/PickableOverlay.json", "Pick")->GetComponent<PickableUIController>();
    ASSERT_NE(pick, nullptr);
    auto* box = Make("Box")->transform();
    pick->SetActive(true, box);
    pick->SetActive(false, nullptr);
    // Closing with a null target keeps the old one, so the overlay has something to follow while
    // it fades.
    EXPECT_EQ(pick->_follow->ObjectToFollow(), box);
    pick->SetPicked(true);
    EXPECT_TRUE(pick->_dropImage->gameObject()->activeSelf());
    // Both images are checked each way, since showing one without hiding the other would draw two.
    EXPECT_FALSE(pick->_pickImage->gameObject()->activeSelf());
    pick->SetPicked(false);
    EXPECT_FALSE(pick->_dropImage->gameObject()->activeSelf());
    EXPECT_TRUE(pick->_pickImage->gameObject()->activeSelf());
    int clicked = 0;
    pick->OnClicked.Add([&clicked] { ++clicked; });
    pick->OnClick();
    EXPECT_EQ(clicked, 1);
}

} // namespace
