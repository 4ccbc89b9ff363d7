// A pad player and the shipped puzzle prefabs: walking in with the stick, the overlay's d-pad, Cross,
// shoulders and Circle reaching the kind, and the links let go on leaving.
#include <cmath>

#include "engine/input/InputState.h"
#include "engine/render/NullDevice.h"
#include "game/puzzles/PuzzleLines.h"
#include "game/puzzles/PuzzleStone.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GamepadUIController.h"
#include "tests/game/input/PlayerFixture.h"

namespace {

using engine::GamepadButton;

// The puzzles' manager with six colours and cells 100 wide with gaps of 10, as the grid kinds need.
constexpr const char* kPuzzleManager =
    R"({"id": "manager", "name": "PuzzleManager", "components": [{"type": "PuzzleManager",
        "lineColors": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1], [1, 1, 0, 1], [1, 0, 1, 1], [0, 1, 1, 1]],
        "squareSizes": [100, 100, 100, 100, 100], "spaceSizes": [10, 10, 10, 10, 10]}]},
      {"id": "pad", "prefab": "prefabs/ui/GamepadOverlay.json"},
      {"id": "stones", "prefab": "prefabs/ui/StoneOverlay.json"})";

class PadPuzzleTest : public PlayerTest {
protected:
    // A puzzle prefab standing 4 m ahead of the player, its zone reaching back towards the start.
    void LoadKind(const std::string& prefab, const std::string& overrides = "{}", float x = 0) {
        StartManager(false, true);
        director = Make("CameraDirector")->AddComponent<CameraDirector>();
        LoadLevel(std::string(kFlatFloor) + "," + kPuzzleManager +
                  R"(, {"id": "puzzle", "name": "Puzzle", "prefab": "prefabs/puzzles/)" + prefab +
                  R"(.json", "transform": {"position": [)" + std::to_string(x) +
                  R"(, 0, 4]}, "overrides": )" + overrides + "}");
        puzzle = harness.engine().FindObjectOfType<PuzzleBase>(true);
        overlay = GamepadUIController::Instance();
        ASSERT_TRUE(puzzle && overlay);
        // The press that hands play to the pad is no command.
        Press(GamepadButton::North);
        ASSERT_EQ(manager->CurrentInput(), InputTypes::Gamepad);
    }
    void Press(GamepadButton button) {
        Frame([button](engine::InputState& s) { s.InjectGamepadButton(kPadA, button, true); });
        Frame([button](engine::InputState& s) { s.InjectGamepadButton(kPadA, button, false); });
    }
    // Walks forward on the left stick until the zone takes the player in and the pan has ended.
    void WalkIn() {
        Frame([](engine::InputState& s) { s.InjectGamepadAxis(kPadA, engine::GamepadAxis::LeftY, 1); });
        ASSERT_TRUE(harness.RunUntil([&] { return puzzle->isPanning || puzzle->isActive; }, 180));
        Frame([](engine::InputState& s) { s.InjectGamepadAxis(kPadA, engine::GamepadAxis::LeftY, 0); });
        ASSERT_TRUE(harness.RunUntil([&] { return puzzle->isActive; }, 60));
    }
    void ExpectLeftWithControlsBack() {
        ASSERT_TRUE(harness.RunUntil([&] { return !puzzle->isActive && !puzzle->isPanning; }, 60));
        EXPECT_TRUE(player->enabled()) << "the player walks again";
        EXPECT_FALSE(overlay->IsActive());
        // Nothing of the puzzle stays subscribed to the overlay or the director.
        EXPECT_TRUE(overlay->OnCrossPressed.Empty());
        EXPECT_TRUE(overlay->OnCancelPressed.Empty());
        EXPECT_TRUE(overlay->OnDownPressed.Empty());
        EXPECT_TRUE(overlay->OnR1Pressed.Empty());
        EXPECT_TRUE(director->OnCameraShakeEnded.Empty());
    }
    engine::Transform* View() const { return player->M_Camera()->transform(); }

    // Materials find their shaders on it.
    engine::NullDevice device;
    CameraDirector* director = nullptr;
    PuzzleBase* puzzle = nullptr;
    GamepadUIController* overlay = nullptr;
};

// Lines3: colour 1 links cells 0 and 6, colour 2 links cells 2 and 7, on a 3 x 3 grid.
TEST_F(PadPuzzleTest, APadPlayerDrawsALineWithTheDpadAndCrossAndLeavesWithCircle) {
    LoadKind("Lines3", R"({"PuzzleLines": {"_showTutorial": true}})");
    auto* lines = dynamic_cast<PuzzleLines*>(puzzle);
    ASSERT_NE(lines, nullptr);
    WalkIn();
    EXPECT_TRUE(overlay->IsActive());
    EXPECT_TRUE(overlay->_helpPuzzles[static_cast<size_t>(PuzzleType::lines)]->activeSelf())
        << "the lines help shows for the pad";
    ASSERT_TRUE(overlay->AvailableDirections());
    EXPECT_EQ(*overlay->AvailableDirections(), (std::vector<Direction>{Direction::right, Direction::down}));

    // Down from anchor 0 draws into cell 3; Cross drops the line being drawn again.
    Press(GamepadButton::DpadDown);
    EXPECT_EQ(lines->gridMatrix[3], 1);
    Press(GamepadButton::DpadUp);
    Press(GamepadButton::DpadDown);
    EXPECT_EQ(lines->gridMatrix[3], 1) << "back up and down again";
    Press(GamepadButton::DpadDown);
    EXPECT_EQ(lines->gridMatrix[6], 1) << "linked to its partner";
    // The next pair is selected: R1 and L1 step through the pairs.
    EXPECT_EQ(*overlay->AvailableDirections(), (std::vector<Direction>{Direction::left, Direction::down}));
    Press(GamepadButton::DpadLeft);
    EXPECT_EQ(lines->gridMatrix[1], 2);
    Press(GamepadButton::South);
    EXPECT_EQ(lines->gridMatrix[1], 0) << "Cross clears the line being drawn";
    EXPECT_TRUE(lines->isActive);

    // A direction the selection cannot take reaches nothing.
    Press(GamepadButton::DpadRight);
    EXPECT_EQ(lines->gridMatrix, (std::vector<int>{1, 0, 2, 1, 0, 0, 1, 2, 0}));

    Press(GamepadButton::East);
    ExpectLeftWithControlsBack();
    EXPECT_FALSE(overlay->_helpPuzzles[static_cast<size_t>(PuzzleType::lines)]->activeSelf());
    // Circle once more, with the view closed, changes nothing.
    Press(GamepadButton::East);
    EXPECT_FALSE(puzzle->isActive || puzzle->isPanning);
}

TEST_F(PadPuzzleTest, APadPlayerSolvesTheLinesAndThePuzzleLetsHimGo) {
    LoadKind("Lines3");
    auto* lines = dynamic_cast<PuzzleLines*>(puzzle);
    WalkIn();
    for (GamepadButton b :
         {GamepadButton::DpadDown, GamepadButton::DpadDown, GamepadButton::DpadLeft, GamepadButton::DpadDown,
          GamepadButton::DpadRight, GamepadButton::DpadDown, GamepadButton::DpadLeft})
        Press(b);
    EXPECT_TRUE(lines->IsCompleted());
    EXPECT_EQ(lines->gridMatrix, lines->gridMatrixCompleted);
    EXPECT_FALSE(overlay->IsActive()) << "a solved puzzle takes the overlay away";
    ASSERT_TRUE(harness.RunUntil([&] { return !puzzle->isActive; }, 300));
    ExpectLeftWithControlsBack();
}

TEST_F(PadPuzzleTest, TheShouldersTurnTheRotatingStones) {
    // The arrangement a chapter draws at its start.
    LoadKind("RotatingStones", R"({"PuzzleStone": {"_code": [2, 1], "_currentStoneIndex": [0, 0]}})");
    auto* stones = dynamic_cast<PuzzleStone*>(puzzle);
    ASSERT_TRUE(stones && stones->_stones.size() >= 2);
    WalkIn();
    const engine::Quaternion first = stones->_stones[0]->localRotation();
    const engine::Quaternion second = stones->_stones[1]->localRotation();
    // The turn of a stone since the start, in degrees about its own z axis (negative: back).
    auto turned = [&](size_t i, const engine::Quaternion& from) {
        const engine::Quaternion d = glm::inverse(from) * stones->_stones[i]->localRotation();
        return 2 * engine::kRad2Deg * std::atan2(d.z, d.w);
    };
    Press(GamepadButton::RightShoulder);
    harness.RunSeconds(1);
    EXPECT_NEAR(std::fabs(turned(0, first)), 90, 1) << "R1 turns the first stone";
    EXPECT_NEAR(turned(1, second), 0, 0.01f);
    Press(GamepadButton::LeftTrigger);
    harness.RunSeconds(1);
    EXPECT_NEAR(std::fabs(turned(1, second)), 90, 1) << "L2 turns the second stone";
    EXPECT_LT(turned(0, first) * turned(1, second), 0) << "one on, the other back";
    Press(GamepadButton::East);
    ExpectLeftWithControlsBack();
}

TEST_F(PadPuzzleTest, AShakeEndingInTheViewSettlesTheCameraOnThePanelOnlyWhileOpen) {
    LoadKind("Lines3");
    WalkIn();
    engine::Transform* target = puzzle->cameraTarget.Get();
    // What a tower's shake leaves behind, and the director's word that it is over.
    View()->SetPosition(target->position() + engine::Vector3(0.3f, -0.2f, 0));
    director->OnCameraShakeEnded();
    harness.RunSeconds(1);
    EXPECT_LT(glm::length(View()->position() - target->position()), 0.001f);

    Press(GamepadButton::East);
    ExpectLeftWithControlsBack();
    const float away = glm::length(View()->position() - target->position());
    director->OnCameraShakeEnded();
    harness.RunSeconds(1);
    EXPECT_NEAR(glm::length(View()->position() - target->position()), away, 0.1f)
        << "a left puzzle does not pull the camera back";
}

// Every kind whose prefab stands with its own zone answers the pad: the overlay comes on and Circle
// leaves. (The slide, swap, wheel and stone-board prefabs get their zones from the chapter tools.)
struct KindCase {
    const char* prefab;
    PuzzleType type;
    // Sideways shift that puts the kind's first puzzle in the player's path.
    float x = 0;
};

class EveryKindByPad : public PadPuzzleTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EveryKindByPad, WalksInAndLeavesWithCircle) {
    LoadKind(GetParam().prefab, "{}", GetParam().x);
    ASSERT_EQ(puzzle->puzzleType, GetParam().type);
    WalkIn();
    // The memory puzzle shows its path before it takes input.
    EXPECT_TRUE(harness.RunUntil([&] { return overlay->IsActive(); }, 300));
    EXPECT_FALSE(overlay->OnCancelPressed.Empty());
    Press(GamepadButton::East);
    ExpectLeftWithControlsBack();
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKindByPad,
                         ::testing::Values(KindCase{"Lines3", PuzzleType::lines},
                                           KindCase{"OneLine4", PuzzleType::oneLine},
                                           KindCase{"FlashLine4", PuzzleType::flash},
                                           KindCase{"RotatingStones", PuzzleType::stone},
                                           KindCase{"SymbolStone", PuzzleType::symbol},
                                           KindCase{"SequenceStations", PuzzleType::sequence, 2}),
                         [](const auto& info) { return std::string(info.param.prefab); });

} // namespace
