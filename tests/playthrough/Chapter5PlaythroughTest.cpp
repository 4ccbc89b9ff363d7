// The stone circle played through from the host scene as the game runs it: tap to play loads the
// chapter, a bot finishes it through the puzzles' and the world's own operations, and the game is
// started again from the stored record at three milestones and goes on from there.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullDevice.h"
#include "engine/testing/Harness.h"
#include "game/foundation/GameSettings.h"
#include "game/foundation/RecordStorage.h"
#include "game/input/PlayerController.h"
#include "game/levels/Level4.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"
#include "game/world/PortalTeleporter.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr const char* kLevelId = "level_stonehenge";
constexpr int kChapter = 5;
constexpr int kFps = 60;

class Chapter5Playthrough : public ::testing::Test {
protected:
    Chapter5Playthrough() { RecordStorage::Open(data.Path()); }
    ~Chapter5Playthrough() override {
        h.reset();
        RecordStorage::Use(nullptr);
    }

    // Starts the game, from the stored record when there is one, and taps to play.
    void Boot(bool firstStart = false) {
        h.reset();
        RecordStorage::Open(data.Path());
        h = std::make_unique<engine::testing::Harness>();
        // As the game runs: the chapters stand on physics.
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
            h->RunUntil([&] { return dynamic_cast<Level4*>(LevelBase::Instance()) != nullptr; }, 10 * kFps));
        h->RunSeconds(1);
        EXPECT_TRUE(h->ContentErrors().empty()) << h->ContentErrors().front();
        level = dynamic_cast<Level4*>(LevelBase::Instance());
        Settle();
    }

    std::shared_ptr<LevelProgress> Record() { return settings->GetLevelProgress(kLevelId); }
    bool Saved(const char* key) {
        auto r = Record();
        return r->levelPuzzles && r->levelPuzzles->contains(key);
    }
    bool TierSaved(const std::string& key, int count = 4) {
        auto r = Record();
        if (!r->tierPuzzles || !r->tierPuzzles->contains(key)) return false;
        int n = 0;
        for (const auto& slot : r->tierPuzzles->at(key))
            n += slot.has_value();
        return n >= count;
    }

    FirstPersonController* Fps() const { return PlayerController::Instance()->controller.Get(); }
    // Until the camera is back with the player and the controls are on.
    void Settle(double seconds = 20) {
        ASSERT_TRUE(h->RunUntil(
            [&] {
                CameraDirector* d = CameraDirector::Instance();
                return Fps()->enabled() && !(d && d->IsCameraCinematic()) &&
                       !GameGUI::Instance()->IsSolvingPuzzle();
            },
            static_cast<int>(seconds * kFps)))
            << "controls " << Fps()->enabled() << " cinematic "
            << (CameraDirector::Instance() && CameraDirector::Instance()->IsCameraCinematic()) << " solving "
            << GameGUI::Instance()->IsSolvingPuzzle();
    }
    void Until(const std::function<bool()>& done, double seconds, const std::string& what) {
        ASSERT_TRUE(h->RunUntil(done, static_cast<int>(seconds * kFps))) << what;
    }
    // The player stands here (feet at the point) and the zones see it.
    void Stand(engine::Vector3 at) {
        Fps()->transform()->SetPosition(at + engine::Vector3{0, 0.92f, 0});
        h->RunFrames(4);
    }
    void Carry(CrystalBox* box, engine::Vector3 at) {
        ASSERT_NE(box, nullptr);
        box->transform()->SetPosition(at);
        h->RunFrames(4);
    }

    // Walks into the puzzle's zone, asks its help desk and waits until the view is left.
    void Solve(PuzzleBase* p) {
        ASSERT_NE(p, nullptr);
        Stand(p->transform()->position() + engine::Vector3{0, 0, -1.5f});
        Until([&] { return p->IsActive() && !p->isPanning; }, 15, "entering " + p->gameObject()->name);
        p->OnHelpClicked();
        Until([&] { return p->IsCompleted() && !p->IsActive() && !p->isPanning; }, 10,
              "solving " + p->gameObject()->name);
        // Clear of every tier's zone before the tower.
        if (Tarnel* tower = p->TarnelBase())
            Stand(tower->transform()->position() + engine::Vector3{0, 0, -16});
        Settle();
    }
    void SolveTier(Tarnel* tower, int tier) {
        for (PuzzleBase* p : tower->GetTier(tier))
            Solve(p);
    }
    // Through the set: into the zone before the portal, then into its surface.
    void Travel(LinkedPortals* set, Portal* from, ActionTrigger* zone) {
        Stand(zone->transform()->position() - engine::Vector3{0, 1.5f, 0});
        Until([&] { return set->IsActive(); }, 5, "opening " + set->gameObject()->name);
        Stand(from->Teleporter()->transform()->position() - engine::Vector3{0, 1.5f, 0});
        h->RunFrames(10);
        Settle();
    }

    // ---- the chapter's steps, each from where the previous one left the player ----------------------

    void YellowBox() {
        Stand(level->_spawnBoxTrigger->transform()->position());
        Until([&] { return level->_yellowBox.Get() != nullptr; }, 5, "the yellow box");
        EXPECT_EQ(Record()->lastTarnelInteraction, Level4::YellowCheckpoint);
        Settle();
        Stand(level->_crystalBoxSpawn->position() + engine::Vector3{0, 0, -4});
        CrystalBox* box = level->_yellowBox.Get();
        Carry(box, level->_crystalRightTrigger->transform()->position());
        ASSERT_TRUE(level->_planeRightTrigger->IsActive());
        // Set down on the right plane, lifted off once and set down again.
        Carry(box, level->_crystalBoxSpawnRight->position());
        Settle();
        EXPECT_FALSE(Saved(Level4::YellowBoxKey));
        Carry(box, level->_crystalBoxSpawnRight->position() + engine::Vector3{0, 0, -4});
        Carry(box, level->_crystalBoxSpawnRight->position());
        Until([&] { return Saved(Level4::YellowBoxKey); }, 2, "the yellow box placed");
        Settle();
        h->RunSeconds(4);
        EXPECT_TRUE(level->_greenPortal->FirstPortal()->IsReady());
    }
    void GreenIsland() {
        Stand(level->playerCheckpoints[0]->position());
        Travel(level->_greenPortal.Get(), level->_greenPortal->FirstPortal(),
               level->_greenPortalStartTrigger.Get());
        EXPECT_EQ(Record()->lastTarnelInteraction, Level4::GreenCheckpoint);
        SolveTier(level->_greenTarnel.Get(), 1);
        SolveTier(level->_greenTarnel.Get(), 2);
        EXPECT_TRUE(TierSaved("p1t2"));
        Until([&] { return level->_greenBox.Get() != nullptr; }, 8, "the green box");
        Settle();
        // Onto the free plane on the yellow island.
        Carry(level->_greenBox.Get(), level->_crystalBoxSpawnLeft->position());
        Until([&] { return Saved(Level4::GreenBoxKey); }, 2, "the green box placed");
        Settle();
        h->RunSeconds(4);
        EXPECT_TRUE(level->_bluePortal->FirstPortal()->IsReady());
    }
    void BlueAndRedIslands() {
        Stand(level->playerCheckpoints[0]->position());
        Travel(level->_bluePortal.Get(), level->_bluePortal->FirstPortal(),
               level->_bluePortalStartTrigger.Get());
        EXPECT_EQ(Record()->lastTarnelInteraction, Level4::BlueCheckpoint);
        SolveTier(level->_blueTarnel.Get(), 1);
        h->RunSeconds(4);
        EXPECT_TRUE(level->_redPortal->FirstPortal()->IsReady());
        Stand(level->playerCheckpoints[0]->position());
        Travel(level->_redPortal.Get(), level->_redPortal->FirstPortal(),
               level->_redPortalStartTrigger.Get());
        EXPECT_EQ(Record()->lastTarnelInteraction, Level4::RedCheckpoint);
        EXPECT_TRUE(level->_complexRain->activeSelf());
        PuzzleSequenceLinker* linker = level->_redSequenceLinker.Get();
        for (int id : std::vector<int>(linker->_sequence))
            linker->OnSequenceButtonPressed(id);
        EXPECT_TRUE(Saved(Level4::RedSequenceKey));
        h->RunSeconds(2);
        Settle();
    }
    void Hub() {
        Stand(level->playerCheckpoints[0]->position());
        for (Trigger* plate : {level->_triggerPuzzleBox1.Get(), level->_triggerPuzzleBox2.Get(),
                               level->_triggerPuzzleBox3.Get(), level->_triggerPuzzleBox4.Get()}) {
            Stand(plate->transform()->position());
            Until([&] { return plate->IsTriggered(); }, 3, "a plate");
            Settle();
        }
        EXPECT_EQ(Record()->lastTarnelInteraction, Level4::HubCheckpoint);
        Until([&] { return level->_puzzleBox->PuzzlesCompleted() == 4 && !level->_puzzleBox->IsOpening(); },
              15, "the box open");
        Settle();
        PuzzleButtons* stones = level->_puzzleButtons.Get();
        Stand(stones->transform()->position() + engine::Vector3{0, -1.2f, -2});
        // The greybox board and lock have no zone of their own: the bot stands before them and clicks.
        stones->isInteractable = true;
        stones->OnPuzzleClicked();
        Until([&] { return stones->IsActive() && !stones->isPanning; }, 5, "entering the push stones");
        for (size_t k = 0; k < stones->buttons.size(); ++k)
            if (stones->code[k]) stones->StoneButtonPressed(stones->buttons[k].Id());
        Until([&] { return Record()->puzzleBoxesStates->at(0); }, 5, "the push stones");
        Settle();
        SolveTier(level->_baseTarnel.Get(), 1);
        SolveTier(level->_baseTarnel.Get(), 2);
        Until([&] { return level->_bridgeGate3->IsOpened(); }, 10, "the bridge gates");
        Settle();
    }
    void EndLock() {
        Stand(level->playerCheckpoints[Level4::EndCheckpoint]->position());
        PuzzleSlots* lock = level->_endPuzzleSlots.Get();
        lock->isInteractable = true;
        lock->OnPuzzleClicked();
        Until([&] { return lock->IsActive() && !lock->isPanning; }, 5, "entering the lock");
        const std::vector<int> code = lock->GetCode();
        for (size_t i = 0; i < code.size(); ++i) {
            for (int turn = 0; turn < 10 && lock->slots[i].GetCode() != std::to_string(code[i]); ++turn)
                lock->HandleUpPressed();
            lock->HandleRightPressed();
        }
        Until([&] { return Saved(Level4::EndSlotsKey); }, 5, "the lock");
        Settle();
    }
    void EndTowerAndSymbols() {
        SolveTier(level->_endTarnel.Get(), 1);
        SolveTier(level->_endTarnel.Get(), 2);
        h->RunSeconds(3);
        Settle();
        for (PuzzleSymbol* display : {level->_symbolYellow.Get(), level->_symbolGreen.Get(),
                                      level->_symbolBlue.Get(), level->_symbolRed.Get()}) {
            Stand(display->transform()->position() + engine::Vector3{0, 0, -1.2f});
            Until([&] { return display->IsActive() && !display->isPanning; }, 5, "entering a display");
            for (int press = 0; press < 6 && !display->IsCorrect(); ++press)
                display->StoneButtonPressed(true);
            ASSERT_TRUE(display->IsCorrect());
            display->OnExitClicked();
            Stand(display->transform()->position() + engine::Vector3{0, 0, -5});
            Settle();
        }
        EXPECT_TRUE(Saved(Level4::EndSymbolsKey));
        Until([&] { return level->_endPortal->IsActive(); }, 10, "the end portal");
        Settle();
    }
    void End() {
        Stand(level->_endLevelTrigger->transform()->position() - engine::Vector3{0, 1.5f, 0});
        ASSERT_TRUE(level->IsTriggeredEnd());
        EXPECT_TRUE(Record()->isCompleted);
        Until([&] { return h->scenes().GetSceneByName("Chapter5") == nullptr; }, 20, "the chapter left");
    }

    // Materials find their shaders on it.
    engine::NullDevice device;
    TempFolder data;
    std::unique_ptr<engine::testing::Harness> h;
    GameSettings* settings = nullptr;
    Level4* level = nullptr;
};

TEST_F(Chapter5Playthrough, TheBotFinishesTheChapterAndResumesFromTheRecordAtThreeMilestones) {
    Boot(true);
    EXPECT_EQ(Record()->lastTarnelInteraction, -1);
    YellowBox();

    // Resumed on the yellow island: the box stands on its plane and the green set is ready at once.
    Boot();
    EXPECT_NEAR(Fps()->transform()->position().x,
                level->playerCheckpoints[Level4::YellowCheckpoint]->position().x, 0.1);
    ASSERT_NE(level->_yellowBox.Get(), nullptr);
    EXPECT_TRUE(level->_greenPortal->FirstPortal()->IsReady());
    EXPECT_TRUE(level->_planeLeftTrigger->IsActive());
    GreenIsland();
    BlueAndRedIslands();
    Hub();

    // Resumed at the hub: the base tower has risen and the bridge is open.
    Boot();
    EXPECT_EQ(Record()->lastTarnelInteraction, Level4::HubCheckpoint);
    EXPECT_TRUE(level->_bridgeGate1->IsOpened());
    EXPECT_TRUE(level->_puzzleButtons->IsCompleted());
    EXPECT_EQ(level->_puzzleBox->PuzzlesCompleted(), 4);
    EXPECT_EQ(level->_baseTarnel->CurrentTier(), 1);
    EndLock();

    // Resumed on the end island: the lock keeps its code and the end tower stands at its first tier.
    const std::vector<int> code = level->_endPuzzleSlots->GetCode();
    Boot();
    EXPECT_EQ(level->_endPuzzleSlots->GetCode(), code);
    EXPECT_EQ(level->_endTarnel->CurrentTier(), 0);
    EndTowerAndSymbols();
    End();
    EXPECT_EQ(settings->saveData.currentLevel, kChapter + 1);

    // The completion is in the stored record.
    h.reset();
    RecordStorage::Open(data.Path());
    h = std::make_unique<engine::testing::Harness>();
    ASSERT_TRUE(h->LoadScene("MainMenu"));
    auto stored = GameSettings::Instance()->GetLevelProgress(kLevelId);
    EXPECT_TRUE(stored->isCompleted);
    EXPECT_EQ(stored->tierPuzzles->size(), 7u);
}

} // namespace
