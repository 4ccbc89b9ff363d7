// The gorge played from the host scene as the game starts it: the bot solves every puzzle through its
// own operations, turns the catchers until the beams connect, walks into the end zone, and the record
// holds the chapter's completion. On the way the game is left and started again from the stored record
// at three milestones, and each resume must show the world as it was left.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/testing/Harness.h"
#include "game/foundation/AESKrypto.h"
#include "game/foundation/Analytics.h"
#include "game/foundation/GameSettings.h"
#include "game/foundation/RecordStorage.h"
#include "game/foundation/SaveDataJson.h"
#include "game/input/PlayerController.h"
#include "game/levels/Level3.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"
#include "tests/game/levels/PuzzleBot.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int Chapter = 4;

class Chapter4Playthrough : public ::testing::Test {
protected:
    Chapter4Playthrough() {
        store.Open(data.Path() / RecordStorage::FileName);
        RecordStorage::Use(&store);
    }
    ~Chapter4Playthrough() override {
        h.reset();
        RecordStorage::Use(nullptr);
        engine::Time::SetTimeScale(1);
    }

    void StoreRecord(const SaveData& record) {
        auto krypto = AESKrypto::Create();
        store.SetString(krypto->Encrypt(GameSettings::SaveDataKey),
                        krypto->Encrypt(WriteSaveDataJson(record)));
        store.Flush();
    }
    SaveData StoredRecord() {
        auto krypto = AESKrypto::Create();
        auto text = krypto->Decrypt(store.GetString(krypto->Encrypt(GameSettings::SaveDataKey), ""));
        auto read = text ? ReadSaveDataJson(*text.text, GameSettings::NewSaveData()) : SaveDataReadResult{};
        return read.data ? *read.data : SaveData{};
    }
    LevelProgress StoredGorge() {
        SaveData record = StoredRecord();
        if (record.levelsProgress)
            for (const auto& level : *record.levelsProgress)
                if (level && level->name == "level4") return *level;
        return LevelProgress{};
    }

    // Starts the game as it starts on a device and continues into the chapter the record names.
    void BootIntoChapter() {
        bot.reset();
        h.reset();
        h = std::make_unique<engine::testing::Harness>(engine::testing::Harness::Options{1.0 / 30.0, true});
        h->engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
        h->engine().AddSystem(std::make_unique<engine::RenderSystem>(h->engine(), device));
        ASSERT_TRUE(h->LoadScene("MainMenu"));
        gui = GameGUI::Instance();
        ASSERT_NE(gui, nullptr);
        ASSERT_TRUE(Run([&] { return gui->CurrentScreen() == ActiveScreen::menu; }, 8));
        gui->OnTapToPlayClicked();
        ASSERT_TRUE(Run([&] { return InChapter(); }, 10)) << "the chapter is not in play";
        EXPECT_TRUE(h->ContentErrors().empty()) << h->ContentErrors().front();
        gorge = dynamic_cast<Level3*>(gui->ActiveLevel());
        ASSERT_NE(gorge, nullptr);
        bot = std::make_unique<PuzzleBot>(*h, [] { return PlayerController::Instance()->controller.Get(); });
    }

    bool Run(const std::function<bool()>& condition, double seconds) {
        return h->RunUntil(condition, static_cast<int>(seconds / h->frameStep()) + 1);
    }
    bool InChapter() const {
        engine::Scene* scene = h->scenes().GetSceneByName("Chapter4");
        FirstPersonController* fps = PlayerController::Instance()->controller.Get();
        return scene && fps && fps->gameObject()->scene() == scene &&
               gui->CurrentScreen() == ActiveScreen::game && gui->IsLevelLoaded();
    }
    // No show running: the camera is the player's and the controls are on.
    void WaitIdle() {
        ASSERT_TRUE(Run(
            [&] {
                FirstPersonController* fps = PlayerController::Instance()->controller.Get();
                return !CameraDirector::Instance()->IsCameraCinematic() && fps && fps->enabled() &&
                       !gui->IsSolvingPuzzle();
            },
            30))
            << "a show never ended";
    }
    void SolveAll(const std::vector<PuzzleBase*>& puzzles) {
        for (PuzzleBase* p : puzzles) {
            bot->Solve(p);
            WaitIdle();
        }
    }

    // The chapter, step by step; each returns when its show is over.
    void Cave() {
        bot->Solve(gorge->caveButtonsPuzzle.Get());
        ASSERT_TRUE(Run([&] { return gorge->caveCrystalGate->IsOpened(); }, 6));
        WaitIdle();
    }
    void AnimatedGate() {
        SolveAll({gorge->animatedGatePuzzle1.Get(), gorge->animatedGatePuzzle2.Get()});
        ASSERT_TRUE(Run(
            [&] {
                return !gorge->animatedGate->gameObject()->activeInHierarchy() ||
                       gorge->AnimatedGateCompletedPuzzles() == 2;
            },
            6));
        WaitIdle();
    }
    void GateTower() {
        Tarnel* tower = gorge->gateTarnel1.Get();
        bot->Teleport(gorge->gateTarnel1Trigger->transform()->position());
        ASSERT_TRUE(Run([&] { return tower->CurrentTier() == 0; }, 12)) << "tier 1 never rose";
        WaitIdle();
        SolveAll(tower->GetTier(1));
        ASSERT_TRUE(Run([&] { return tower->CurrentTier() == 1; }, 12)) << "tier 2 never rose";
        WaitIdle();
        SolveAll(tower->GetTier(2));
        // The show ends with the last catcher switched on.
        ASSERT_TRUE(Run([&] { return gorge->gateLaserCatchers[2]->IsActive(); }, 15))
            << "the laser show never ended";
        WaitIdle();
    }
    void Lasers() {
        auto& c = gorge->gateLaserCatchers;
        bot->StandAt(c[1].Get());
        ASSERT_TRUE(Run([&] { return c[1]->IsActive(); }, 8));
        bot->Leave(c[1].Get());
        bot->Route(c[0].Get(), c[1].Get());
        bot->Route(c[1].Get(), c[2].Get());
        bot->Teleport({0, 0, 50});
        ASSERT_TRUE(Run([&] { return gorge->hints[4]->IsAvailable(); }, 15)) << "the stones never lifted";
        WaitIdle();
    }
    void Gate3() {
        SolveAll(
            {gorge->puzzleButtonsGate3.Get(), gorge->puzzleSlotsGate3.Get(), gorge->puzzleFLGate3.Get()});
        ASSERT_TRUE(Run([&] { return gorge->gate3->IsOpened(); }, 15));
        WaitIdle();
    }
    void Bridge() {
        Tarnel* tower = gorge->bridgeTarnel1.Get();
        for (PuzzleBase* p : tower->GetTier(1)) {
            if (p->IsCompleted()) continue;
            bot->Solve(p);
            WaitIdle();
            h->RunSeconds(Tarnel::RotateDuration);
        }
        ASSERT_TRUE(Run([&] { return !tower->gameObject()->activeSelf(); }, 12));
        bot->Solve(gorge->puzzleSequenceBridge.Get());
        ASSERT_TRUE(Run([&] { return !gorge->bridgeCollider->activeSelf(); }, 15))
            << "the bridge never closed";
        WaitIdle();
    }
    void Abyss() {
        bot->Solve(gorge->abyssPuzzleOneLine.Get());
        ASSERT_TRUE(Run([&] { return gorge->abyssTarnel2->CurrentTier() == 0; }, 25)) << "the side towers";
        WaitIdle();
        std::vector<PuzzleBase*> puzzles = gorge->abyssTarnel2->GetTier(1);
        for (PuzzleBase* p : gorge->abyssTarnel1->GetTier(1))
            puzzles.push_back(p);
        SolveAll(puzzles);
        // Its parts slide apart.
        ASSERT_TRUE(
            Run([&] { return gorge->abyssDoor->_slidingParts[0]->transform()->position().x < -8.5f; }, 20));
        WaitIdle();
    }
    void FinalDoor() {
        bot->Solve(gorge->finalDoorPuzzle.Get());
        ASSERT_TRUE(Run([&] { return gorge->finalDoor->IsOpened(); }, 8));
        WaitIdle();
        bot->Teleport(gorge->_endLevelTrigger->transform()->position() - engine::Vector3(0, 1, 0));
    }

    TempFolder data;
    engine::KeyValueStore store;
    engine::NullDevice device{1280, 720};
    std::unique_ptr<engine::testing::Harness> h;
    std::unique_ptr<PuzzleBot> bot;
    GameGUI* gui = nullptr;
    Level3* gorge = nullptr;
};

TEST_F(Chapter4Playthrough, TheBotFinishesTheGorgeAcrossThreeResumesAndTheRecordHoldsItsCompletion) {
    SaveData returning = GameSettings::NewSaveData();
    returning.firstStart = false;
    returning.gdprAccepted = true;
    returning.tutorialStep = 2;
    returning.currentLevel = Chapter;
    StoreRecord(returning);

    BootIntoChapter();
    Cave();
    AnimatedGate();
    GateTower();
    Lasers();
    EXPECT_EQ(StoredGorge().lastTarnelInteraction, Level3::StonesCheckpoint);

    // Resume at the lifted stones: the beam path stands, the stones are up, gate 3's hint is next.
    BootIntoChapter();
    for (const auto& stone : gorge->stoneColliders)
        EXPECT_FALSE(stone->enabled());
    EXPECT_TRUE(gorge->gateLaserCatchers[0]->IsCompleted() && gorge->gateLaserCatchers[1]->IsCompleted());
    EXPECT_TRUE(gorge->caveCrystalGate->IsOpened());
    EXPECT_EQ(gorge->gateTarnel1->CurrentTier(), 1);
    EXPECT_TRUE(gorge->hints[4]->IsAvailable());
    Gate3();
    Bridge();
    EXPECT_EQ(StoredGorge().lastTarnelInteraction, Level3::BridgeCheckpoint);

    // Resume with the bridge built: it stays built, the tower gone, gate 3 open with its music.
    BootIntoChapter();
    EXPECT_FALSE(gorge->bridgeCollider->activeSelf());
    EXPECT_FALSE(gorge->bridgeTarnel1->gameObject()->activeSelf());
    EXPECT_TRUE(gorge->gate3->IsOpened());
    EXPECT_TRUE(gorge->puzzleSequenceBridge->IsCompleted());
    Abyss();
    EXPECT_EQ(StoredGorge().lastTarnelInteraction, Level3::AbyssDoorCheckpoint);

    // Resume at the open abyss door, then the final door and the end zone.
    BootIntoChapter();
    EXPECT_TRUE(gorge->abyssDoor->IsOpened());
    EXPECT_TRUE(gorge->abyssLasers[0]->IsActive() && gorge->abyssLasers[3]->IsActive());
    FinalDoor();
    ASSERT_TRUE(Run([&] { return StoredGorge().isCompleted; }, 3)) << "the finish step never ran";
    const auto& events = Analytics::Instance()->sentEvents;
    EXPECT_NE(std::find(events.begin(), events.end(), "level4_gorge_finished"), events.end());
    ASSERT_TRUE(Run([&] { return !h->scenes().GetSceneByName("Chapter4"); }, 20)) << "never handed over";
    const SaveData stored = StoredRecord();
    EXPECT_EQ(stored.currentLevel, Chapter + 1);
    EXPECT_NE(std::find(stored.gameProgress.begin(), stored.gameProgress.end(), "level4"),
              stored.gameProgress.end());
    EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
}

} // namespace
