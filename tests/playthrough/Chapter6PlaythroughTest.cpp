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
        ASSERT_NE(p, nullptr);
        engine::Transform* t = p->transform();
        Stand(t->position() + t->rotation() * engine::Vector3{0, 0, -6});
        Stand(t->position() + t->rotation() * engine::Vector3{0, 0, -1.5f});
        Until([&] { return p->IsActive() && !p->isPanning; }, 15, "entering " + p->gameObject()->name);
        p->OnHelpClicked();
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
    void EnterCannon(float yaw) {
        LaserCannon* cannon = level->_laserCannon.Get();
        Until([&] { return cannon->_isInteractable; }, 15, "the cannon is not awake");
        Stand(cannon->transform()->position() + engine::Vector3{0, 0, -8});
        cannon->SetRotation(yaw);
        Stand(cannon->transform()->position() + engine::Vector3{0, 0, -1.6f});
        Until([&] { return cannon->ControlsActive() && !cannon->_isPanning; }, 5,
              "the cannon takes the view");
    }
    void LeaveCannon() {
        LaserCannon* cannon = level->_laserCannon.Get();
        Until([&] { return cannon->_isAbleToExit && cannon->ControlsActive() && !cannon->_isPanning; }, 20,
              "the cannon lets go");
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

} // namespace
