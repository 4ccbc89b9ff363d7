// The island of eight stones played from the host scene as the game runs it: tap to play loads the
// chapter, a bot finishes it through the puzzles', the cannon's and the world's own operations, and the
// game is started again from the stored record at milestones and goes on from there.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullDevice.h"
#include "engine/testing/Harness.h"
#include "game/foundation/GameSettings.h"
#include "game/foundation/RecordStorage.h"
#include "game/input/PlayerController.h"
#include "game/levels/Level5.h"
#include "game/levels/TreeOutroDirector.h"
#include "game/puzzles/PuzzleButtonsLaser.h"
#include "game/puzzles/PuzzleConnect.h"
#include "game/puzzles/PuzzleStone.h"
#include "game/puzzles/PuzzleSymbol.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"
#include "game/world/ActionTrigger.h"
#include "game/world/AppleSpawner.h"
#include "game/world/CrystalBox.h"
#include "game/world/CubeSpawner.h"
#include "game/world/LaserCannon.h"
#include "game/world/LaserTarget.h"
#include "game/world/Portal.h"
#include "game/world/SymbolSpawner.h"
#include "game/world/Tarnel.h"
#include "game/world/Trigger.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr const char* kLevelId = "level_8stones";
constexpr int kChapter = 6;
constexpr int kFps = 60;

class Chapter6Playthrough : public ::testing::Test {
protected:
    Chapter6Playthrough() { RecordStorage::Open(data.Path()); }
    ~Chapter6Playthrough() override {
        h.reset();
        RecordStorage::Use(nullptr);
    }

    // Starts the game, from the stored record when there is one, and taps to play.
    void Boot(bool firstStart = false) {
        h.reset();
        RecordStorage::Open(data.Path());
        h = std::make_unique<engine::testing::Harness>();
        h->engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
        ASSERT_TRUE(h->LoadScene("MainMenu"));
        settings = GameSettings::Instance();
        ASSERT_NE(settings, nullptr);
        if (firstStart) {
            // A player who has been through the consent and the earlier chapters.
            settings->saveData.gdprAccepted = true;
            settings->saveData.firstStart = false;
            settings->saveData.currentLevel = kChapter;
        }
        h->RunSeconds(1.5);
        ASSERT_NE(GameGUI::Instance(), nullptr);
        GameGUI::Instance()->OnTapToPlayClicked();
        ASSERT_TRUE(
            h->RunUntil([&] { return dynamic_cast<Level5*>(LevelBase::Instance()) != nullptr; }, 10 * kFps));
        h->RunSeconds(1);
        EXPECT_TRUE(h->ContentErrors().empty()) << h->ContentErrors().front();
        level = dynamic_cast<Level5*>(LevelBase::Instance());
        Settle();
    }

    std::shared_ptr<LevelProgress> Record() { return settings->GetLevelProgress(kLevelId); }
    bool Saved(const char* key) {
        auto r = Record();
        return r->levelPuzzles && r->levelPuzzles->contains(key);
    }

    FirstPersonController* Fps() const { return PlayerController::Instance()->controller.Get(); }
    // Until the camera is back with the player and the controls are on.
    void Settle(double seconds = 30) {
        ASSERT_TRUE(h->RunUntil(
            [&] {
                CameraDirector* d = CameraDirector::Instance();
                return Fps()->enabled() && !(d && d->IsCameraCinematic()) &&
                       !GameGUI::Instance()->IsSolvingPuzzle();
            },
            static_cast<int>(seconds * kFps)))
            << "controls " << Fps()->enabled() << " solving " << GameGUI::Instance()->IsSolvingPuzzle();
    }
    void Until(const std::function<bool()>& done, double seconds, const std::string& what) {
        ASSERT_TRUE(h->RunUntil(done, static_cast<int>(seconds * kFps))) << what;
    }
    void Stand(engine::Vector3 at) {
        Fps()->transform()->SetPosition(at + engine::Vector3{0, 0.92f, 0});
        h->RunFrames(4);
    }

    // Walks into the puzzle's zone, asks its help desk and waits until the view is left.
    void Solve(PuzzleBase* p) {
        Enter(p);
        p->OnHelpClicked();
        Leave(p);
    }
    // Turns every stone a quarter at a time until it stands as its code asks.
    void SolveStones(PuzzleStone* p) {
        Enter(p);
        for (size_t i = 0; i < p->_code.size(); ++i)
            for (int turns = 0; turns < 4 && p->_currentStoneIndex[i] != p->_code[i]; ++turns) {
                p->RotateStone(static_cast<int>(i), 1);
                Until([&] { return !p->IsTurning(); }, 3, "a stone turns");
            }
        Leave(p);
    }
    void Enter(PuzzleBase* p) {
        ASSERT_NE(p, nullptr);
        engine::Transform* t = p->transform();
        Stand(t->position() + t->rotation() * engine::Vector3{0, 0, -6});
        Stand(t->position() + t->rotation() * engine::Vector3{0, 0, -1.5f});
        Until([&] { return p->IsActive() && !p->isPanning; }, 15, "entering " + p->gameObject()->name);
    }
    // Waits until the solved puzzle has let the player go.
    void Leave(PuzzleBase* p) {
        engine::Transform* t = p->transform();
        Until([&] { return p->IsCompleted() && !p->IsActive() && !p->isPanning; }, 10,
              "solving " + p->gameObject()->name);
        Stand(t->position() + t->rotation() * engine::Vector3{0, 0, -6});
        Settle();
    }
    void SolveTier(Tarnel* tower, int tier) {
        ASSERT_NE(tower, nullptr);
        for (PuzzleBase* p : tower->GetTier(tier))
            Solve(p);
    }

    // Into the cannon's sight from its zone; false when it does not take the player.
    void EnterCannon(float yaw, const std::string& why) {
        LaserCannon* cannon = level->_laserCannon.Get();
        Until([&] { return cannon->_isInteractable; }, 15, "the cannon is not awake");
        Stand(cannon->transform()->position() + engine::Vector3{0, 0, -8});
        cannon->SetRotation(yaw);
        Stand(cannon->transform()->position() + engine::Vector3{0, 0, -1.6f});
        h->RunFrames(10);
        // Already counted in range, the zone does not take the player again: a click does.
        if (!cannon->ControlsActive() && cannon->_isInRange) cannon->ActivateControls();
        const bool taken =
            h->RunUntil([&] { return cannon->ControlsActive() && !cannon->_isPanning; }, 5 * kFps);
        ASSERT_TRUE(taken) << "the cannon takes the view for " << why << ": in range " << cannon->_isInRange
                           << " active " << cannon->IsActive << " controlled " << cannon->_controlsActive
                           << " panning " << cannon->_isPanning << " holding "
                           << PlayerController::Instance()->IsHoldingItem() << " walking "
                           << Fps()->enabled();
    }
    void LeaveCannon(const std::string& why) {
        LaserCannon* cannon = level->_laserCannon.Get();
        Until([&] { return cannon->_isAbleToExit && cannon->ControlsActive() && !cannon->_isPanning; }, 20,
              "the cannon lets go after " + why);
        cannon->DeactivateControls();
        Stand(cannon->transform()->position() + engine::Vector3{0, 0, -8});
        Settle();
    }
    // One shot from the cannon at the target; waits until it is gone.
    void Shoot(LaserTarget* target) {
        ASSERT_NE(target, nullptr);
        engine::Ref<LaserTarget> ref(target);
        level->_laserCannon->FireAt(target->GetTargetPosition());
        Until([&] { return !ref; }, 5, "the shot misses " + target->gameObject()->name);
    }
    void ShootStone(engine::Transform* stone) {
        level->_laserCannon->FireAt(stone->position());
        h->RunSeconds(1.5);
    }

    void WakeCannonAndOpenTower1() {
        Stand({0, 0, -10});
        Stand(level->_triggerLaser1->transform()->position());
        Until([&] { return Saved("laser1"); }, 5, "the plate saves laser1");
        Settle();
        EnterCannon(0, "the first apple");
        Until([&] { return !level->_apples1->_redTargets.empty(); }, 5, "the first apple hangs");
        Shoot(level->_apples1->_redTargets.front().Get());
        Until([&] { return Saved("apples1"); }, 2, "apples1");
        LeaveCannon("the first apple");
        Until([&] { return level->_firstTarnel->CurrentTier() == 0; }, 10, "tower 1 opens");
    }
    void DeliverBox(const char* key) {
        Until([&] { return level->_crystalBox && !level->_boxPuzzleSymbol->_availableSymbolIDs.empty(); }, 10,
              "a crystal box comes");
        h->RunSeconds(1.5);
        Settle();
        const int symbol = level->_boxPuzzleSymbol->_currentSymbolIndex;
        CrystalBox* box = level->_crystalBox.Get();
        box->transform()->SetPosition(level->_symbolSpawner->GetSpawnPosition(symbol) +
                                      engine::Vector3{0, 0.5f, 0});
        Until([&] { return Saved(key); }, 5, std::string("the box on its spot saves ") + key);
        EXPECT_EQ(Data(key), std::vector<int>{symbol});
    }
    std::vector<int> Data(const char* key) {
        auto r = Record();
        const auto& entry = r->levelPuzzles->at(key);
        return entry && entry->matrix ? *entry->matrix : std::vector<int>{};
    }
    void ShootBlueApplesAndOpenTower2() {
        Until([&] { return level->_apples2->_blueTargets.size() == 3; }, 10, "the second set hangs");
        Settle();
        EnterCannon(0, "the blue apples");
        while (!level->_apples2->_blueTargets.empty())
            Shoot(level->_apples2->_blueTargets.front().Get());
        Until([&] { return Saved("apples2"); }, 2, "apples2");
        LeaveCannon("the blue apples");
    }
    void TurnIslandAndSolveStones() {
        SolveTier(level->_secondTarnel.Get(), 1);
        SolveTier(level->_secondTarnel.Get(), 2);
        Until([&] { return Saved("island"); }, 2, "island");
        Until([&] { return std::abs(level->_islands->localRotation().w) > 0.9999f; }, 30, "the island turns");
        h->RunSeconds(2);
        Settle();
        SolveStones(level->_stonePuzzle1.Get());
        SolveStones(level->_stonePuzzle2.Get());
        Until([&] { return Saved("stone2") && Saved("stone1"); }, 2, "both stones");
        // The looks at the hint board and back at the cannon, which rises meanwhile.
        h->RunSeconds(8);
    }
    void ShootBoardAndCubes() {
        Settle();
        EnterCannon(180, "the board");
        PuzzleButtonsLaser* board = level->_laserButtons.Get();
        for (size_t i = 0; i < board->buttons.size(); ++i)
            if (board->code[i]) ShootStone(board->buttons[i].myTransform.Get());
        Until([&] { return Saved("laser_buttons"); }, 5, "laser_buttons");
        LeaveCannon("the board");
        SolveTier(level->_thirdTarnel.Get(), 1);
        CubeSpawner* cubes = level->_floatingCubes.Get();
        Until([&] { return !cubes->_targets.empty() && cubes->_targets.front(); }, 10, "the cubes float");
        Settle();
        EnterCannon(180, "the cubes");
        for (int index : std::vector<int>(cubes->_sequence))
            Shoot(cubes->_targets[static_cast<size_t>(index)].Get());
        Until([&] { return Saved("floating_cubes"); }, 2, "floating_cubes");
        LeaveCannon("the cubes");
    }
    void SolveEndTowersAndConnect() {
        for (Tarnel* t : {level->_fourthTarnel.Get(), level->_fifthTarnel.Get(), level->_sixthTarnel.Get()})
            SolveTier(t, 1);
        Until(
            [&] {
                PuzzleConnect* c = level->_connectPuzzle.Get();
                return c->interactableCollider && c->interactableCollider->enabled();
            },
            15, "the connect puzzle wakes");
        Settle();
        Solve(level->_connectPuzzle.Get());
        Until([&] { return Saved("connect_puzzle"); }, 2, "connect_puzzle");
    }
    void ShootTreeAndEnd() {
        Settle();
        EnterCannon(0, "the tree");
        h->RunFrames(5);
        ASSERT_EQ(level->_laserCannon->_currentTargetTag.value_or("none"), Level5::TreeTag);
        level->_laserCannon->FireProjectile();
        Until([&] { return !level->_treeOutro->_tree->activeSelf(); }, 15, "the white-out");
        EXPECT_EQ(Record()->lastTarnelInteraction, 8);
        EXPECT_FALSE(level->_firstTarnel->gameObject()->activeInHierarchy() &&
                     level->_firstTarnel->model->gameObject()->activeInHierarchy() &&
                     level->_firstTarnel->model->localPosition().z > -1);
        Until([&] { return Fps()->enabled(); }, 6, "the controls come back");
        Stand(level->_endLevelTrigger->transform()->position() - engine::Vector3{0, 1.5f, 0});
        Until(
            [&] {
                auto* l = dynamic_cast<Level5*>(LevelBase::Instance());
                return !l || l->EndSequence().handedOff;
            },
            5, "the end hand-off");
        EXPECT_TRUE(Record()->isCompleted);
    }

    engine::NullDevice device;
    TempFolder data;
    std::unique_ptr<engine::testing::Harness> h;
    GameSettings* settings = nullptr;
    Level5* level = nullptr;
};

TEST_F(Chapter6Playthrough, FirstRunSavesTheRecordAndTheArrivalPortalClosesBehindThePlayer) {
    Boot(true);
    auto record = Record();
    EXPECT_TRUE(record->initialized);
    EXPECT_TRUE(record->tierPuzzles.has_value());
    EXPECT_EQ(record->lastTarnelInteraction, -1);
    EXPECT_TRUE(level->_outPortal->IsActive());
    Stand({0, 0, -10});
    h->RunSeconds(1);
    EXPECT_FALSE(level->_outPortal->IsActive());
    EXPECT_FALSE(level->_outPortalCollider->activeSelf());
}

TEST_F(Chapter6Playthrough, TheBotFinishesTheChapterResumingAfterTheFirstBoxAndAfterTheCrystalWakes) {
    Boot(true);
    WakeCannonAndOpenTower1();
    SolveTier(level->_firstTarnel.Get(), 1);
    SolveTier(level->_firstTarnel.Get(), 2);
    Until([&] { return Saved("symbols"); }, 2, "symbols");
    DeliverBox("crystal1");
    const int first = Data("crystal1").front();

    // Resumed: box 1 stands on its spot and box 2 comes with the next symbol of the same display.
    Boot();
    EXPECT_EQ(Record()->lastTarnelInteraction, 0);
    DeliverBox("crystal2");
    EXPECT_NE(Data("crystal2").front(), first);
    ShootBlueApplesAndOpenTower2();
    TurnIslandAndSolveStones();
    ShootBoardAndCubes();
    SolveEndTowersAndConnect();

    // Resumed: the connect puzzle is gone, the tree is armed and the shot still fells it.
    Boot();
    EXPECT_FALSE(level->_connectPuzzle->gameObject()->activeSelf());
    EXPECT_TRUE(level->_laserCannon->_shouldInterceptFire);
    ShootTreeAndEnd();
}

} // namespace
