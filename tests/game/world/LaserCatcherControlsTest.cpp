#include <gtest/gtest.h>

#include <string>

#include "engine/physics/PhysicsComponents.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/Camera.h"
#include "game/input/IPickable.h"
#include "game/ui/GameGUI.h"
#include "game/ui/LaserUIController.h"
#include "game/world/LaserCatcher.h"
#include "tests/game/input/PlayerFixture.h"

// Something to carry.
class CarriedCrystal : public engine::Behaviour, public IPickable {
    TARNEL_OBJECT(CarriedCrystal)
public:
    void Drop() override {}
};
TARNEL_REGISTER(CarriedCrystal, Behaviour) {}

namespace {

// The player at the origin facing +Z, an active catcher ahead whose head is level with his eyes,
// the laser overlay and a quiet shell (only its camera curve and flags are used).
class CatcherControls : public PlayerTest {
protected:
    CatcherControls() {
        gui = Make("Shell")->AddComponent<GameGUI>();
        overlay = Make("LaserOverlay")->AddComponent<LaserUIController>();
        LoadLevel(std::string(kFlatFloor) + R"(,
            {"id": "c", "name": "Catcher", "prefab": "prefabs/lasers/LaserCatcher.json",
             "transform": {"position": [0, 0.4, 5]}})");
        catcher = engine::GameObject::Find("Catcher")->GetComponent<LaserCatcher>();
        view = player->M_Camera()->transform();
        // The shell takes the scene as the chapter in play once its start-up has run, and hands the
        // controls back then; the player steps in after that.
        harness.RunUntil([&] { return gui->IsLevelLoaded(); }, 120);
    }
    void StepIn() {
        player->transform()->SetPosition({0, 0.92f, 3});
        harness.RunFrames(2);
    }
    engine::Vector3 ScreenCentre() const {
        const engine::Camera* cam = player->M_Camera();
        return {cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f, 0};
    }

    engine::NullDevice device;
    LaserUIController* overlay = nullptr;
    LaserCatcher* catcher = nullptr;
    engine::Transform* view = nullptr;
    GameGUI* gui = nullptr;
};

TEST_F(CatcherControls, TheZoneTakesTheControlsAndTheExitFliesBackToTheSavedPose) {
    StepIn();
    ASSERT_TRUE(catcher->ControlsActive());
    const engine::Vector3 from = catcher->_originalPosition;
    EXPECT_TRUE(gui->IsSolvingPuzzle());
    EXPECT_NEAR(engine::Distance(gui->_originalCameraPosition, from), 0, 1e-4f)
        << "the shell keeps the pose too";
    harness.RunSeconds(0.6);
    EXPECT_NEAR(engine::Distance(view->position(), catcher->_cameraTarget->position()), 0, 1e-3f);
    EXPECT_EQ(view->parent(), catcher->_cameraTarget.Get());

    // The overlay's hold buttons turn the head while held.
    const engine::Quaternion before = catcher->_rotatingPivot->localRotation();
    overlay->OnRightDown.Invoke();
    harness.RunFrames(10);
    overlay->OnRightUp.Invoke();
    EXPECT_LT(std::abs(glm::dot(before, catcher->_rotatingPivot->localRotation())), 0.99999f);
    EXPECT_EQ(catcher->_currentRotation, 0);

    overlay->OnExitClicked.Invoke();
    EXPECT_FALSE(catcher->ControlsActive());
    EXPECT_FALSE(gui->IsSolvingPuzzle());
    EXPECT_TRUE(overlay->OnRightDown.Empty()) << "unsubscribed";
    harness.RunUntil([&] { return !catcher->_isPanning; }, 60);
    EXPECT_NEAR(engine::Distance(view->position(), from), 0, 1e-3f);
    EXPECT_EQ(view->parent(), player->transform());
    EXPECT_TRUE(catcher->_isInRange) << "still in the zone: a click or tap takes them again";
}

TEST_F(CatcherControls, CarryingAnItemKeepsTheControlsButStayingMarksThePlayerInRange) {
    players->SetPickedItem(Make("Crystal")->AddComponent<CarriedCrystal>());
    StepIn();
    EXPECT_FALSE(catcher->ControlsActive());
    EXPECT_TRUE(catcher->_isInRange);
    players->SetPickedItem(nullptr);
    catcher->OnTapped(ScreenCentre());
    EXPECT_TRUE(catcher->ControlsActive()) << "a tap on the head with empty hands";
}

// In the zone with empty hands, a click on the head takes the controls: an invisible zone between the
// eyes and the head hides nothing, a pane hides the head.
class CatcherBehind : public CatcherControls, public ::testing::WithParamInterface<bool> {};

TEST_P(CatcherBehind, AClickOnTheHeadPassesThroughAZoneButNotAPane) {
    const bool zone = GetParam();
    players->SetPickedItem(Make("Crystal")->AddComponent<CarriedCrystal>());
    StepIn();
    players->SetPickedItem(nullptr);
    ASSERT_FALSE(catcher->ControlsActive());
    const engine::Vector3 eyes = view->position();
    auto* between = Make("Between")->AddComponent<engine::BoxCollider>();
    between->transform()->SetPosition({eyes.x, eyes.y, 4});
    between->size = {1, 1, 0.1f};
    between->isTrigger = zone;
    Frame([](engine::InputState& s) { s.InjectMouseButton(0, true); });
    Frame([](engine::InputState& s) { s.InjectMouseButton(0, false); });
    EXPECT_EQ(catcher->ControlsActive(), zone);
}

INSTANTIATE_TEST_SUITE_P(ZoneOrPane, CatcherBehind, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Zone" : "Pane"); });

TEST_F(CatcherControls, ReleasingWhileTheOverlayIsGoneDoesNotFail) {
    StepIn();
    ASSERT_TRUE(catcher->ControlsActive());
    engine::Object::DestroyImmediate(overlay->gameObject());
    catcher->SetActive(false);
    EXPECT_FALSE(catcher->ControlsActive());
    EXPECT_FALSE(gui->IsSolvingPuzzle());
    harness.RunSeconds(0.6);
}

} // namespace
