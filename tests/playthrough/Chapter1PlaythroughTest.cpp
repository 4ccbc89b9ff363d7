// Chapter 1 played by the player bot in a window: the entry stones clicked, through the gate onto the
// plate, the tower's line puzzles drawn with the pointer, the wheels turned to the code, the second
// tier and the final door's slide swiped, until the shell hands over to chapter 2; and the same with a
// fresh start of the game on the stored record at each milestone.
#include <algorithm>

#include "game/foundation/Analytics.h"
#include "game/input/InputManager.h"
#include "game/levels/FingerTutorial.h"
#include "game/levels/Level0.h"
#include "game/puzzles/PuzzleBox.h"
#include "game/world/Gate.h"
#include "game/world/Tarnel.h"
#include "game/world/Trigger.h"
#include "tests/playthrough/BotPlaythrough.h"

namespace {

class Chapter1Playthrough : public BotPlaythrough {
protected:
    Chapter1Playthrough() {
        route = Route::Load("Chapter1");
        StoreReturningPlayer(1);
    }

    void EnterChapter() {
        BootInto("Chapter1");
        level = dynamic_cast<Level0*>(gui->ActiveLevel());
        ASSERT_NE(level, nullptr);
    }
    LevelProgress Stored() { return StoredLevel("level1"); }
    std::vector<PuzzleBase*> Tier(int tier) { return level->firstTarnel->GetTier(tier); }
    PuzzleLines* Lines(int tier, int k) {
        return dynamic_cast<PuzzleLines*>(Tier(tier)[static_cast<size_t>(k)]);
    }
    bool TierShown(int tier) {
        for (PuzzleBase* p : Tier(tier))
            if (!p || !p->gameObject()->activeInHierarchy()) return false;
        return true;
    }

    // The entry stones, clicked: the gate opens and checkpoint 0 is stored.
    void PlayEntry() {
        PuzzleButtons* stones = level->entryPuzzleButtons.Get();
        // The gate is shut until the stones are solved.
        EXPECT_FALSE(bot->Walk(route.Leg("throughTheGate")));
        EXPECT_LT(bot->Position().z, level->entryGate->transform()->position().z);
        Enter(stones, "toEntryStones");
        PressStones(stones);
        WaitSolved(stones);
        const LevelProgress p = Stored();
        EXPECT_TRUE((*p.puzzleBoxesStates)[0]);
        EXPECT_EQ(p.lastTarnelInteraction, 0);
        EXPECT_TRUE(level->hints[0]->IsCompleted);
        EXPECT_TRUE(level->hints[1]->IsAvailable());
        ASSERT_TRUE(RunUntil([&] { return level->entryGate->IsOpened() && Idle(); }, 8))
            << "the gate stays shut";
    }
    // Through the gate onto the plate, which raises tier 1.
    void StepOnThePlate() {
        Trigger* plate = level->groundTriggerFirstTarnel.Get();
        Walk("throughTheGate");
        Walk("toTowerPlate", [&] { return plate->IsTriggered(); });
        ASSERT_TRUE(RunUntil([&] { return plate->IsTriggered(); }, 2)) << "the plate is not pressed";
        const LevelProgress p = Stored();
        EXPECT_TRUE((*p.triggerStates)[0]) << "the plate's own save writes its flag";
        EXPECT_EQ(p.lastTarnelInteraction, 1);
    }
    // Tier 1's puzzles from the first unsolved one on; the first is coached by a finger on a first
    // visit. With all four solved the box reveals the wheels.
    void PlayTier1(int upTo = 4) {
        ASSERT_TRUE(RunUntil([&] { return TierShown(1) && Idle(); }, 20)) << "tier 1 does not rise";
        bool walked = false;
        for (int k = 0; k < upTo; ++k) {
            PuzzleLines* puzzle = Lines(1, k);
            if (puzzle->IsCompleted()) continue;
            Enter(puzzle, walked ? "" : "toTier1");
            walked = true;
            // The pad player has the overlay's help instead.
            const bool coached =
                level->_firstTarnelTier1CompletedPuzzles == 0 && device != PlayerBot::Device::Gamepad;
            bot->Seconds(FingerTutorial::ShowWait + 0.3);
            if (k < 2) {
                engine::GameObject* finger = (k == 0 ? level->fingerTutorial1 : level->fingerTutorial2).Get();
                EXPECT_EQ(finger->activeSelf(), coached)
                    << "only a first-timer off the pad is coached, finger " << k;
            }
            DrawLines(puzzle);
            WaitSolved(puzzle);
            EXPECT_FALSE(level->fingerTutorial1->activeSelf()) << "a linked line hides the finger";
        }
        if (upTo < 4) return;
        EXPECT_EQ(SolvedSlots(Stored(), "p1t1"), 4);
        EXPECT_TRUE(level->hints[1]->IsCompleted);
        ASSERT_TRUE(RunUntil(
            [&] { return level->firstTarnelSlots->gameObject()->activeInHierarchy() && Idle(); }, 15))
            << "the box does not reveal the wheels";
    }
    // The wheels raise tier 2; its four puzzles complete the tower.
    void PlayTier2() {
        PuzzleSlots* wheels = level->firstTarnelSlots.Get();
        Enter(wheels, "toWheels");
        TurnWheels(wheels);
        WaitSolved(wheels);
        EXPECT_TRUE((*Stored().puzzleBoxesStates)[1]);
        ASSERT_TRUE(RunUntil([&] { return TierShown(2) && Idle(); }, 20)) << "tier 2 does not rise";
        for (int k = 0; k < 4; ++k) {
            Enter(Lines(2, k), k == 0 ? "toTier2" : "");
            DrawLines(Lines(2, k));
            WaitSolved(Lines(2, k));
        }
        EXPECT_EQ(SolvedSlots(Stored(), "p1t2"), 4);
        ASSERT_TRUE(RunUntil([&] { return level->hints[3]->IsCompleted && Idle(); }, 20))
            << "the tower does not complete";
    }
    // The final door's slide ends the chapter, and the shell moves on to chapter 2.
    void PlayFinalDoor() {
        ASSERT_NO_FATAL_FAILURE(SwipeFinalDoor(level, "level1"));
        SaveData data = StoredRecord();
        EXPECT_EQ(data.currentLevel, 2);
        EXPECT_NE(std::find(data.gameProgress.begin(), data.gameProgress.end(), "level1"),
                  data.gameProgress.end());
        ExpectStoryInto("Chapter2");
        EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
    }

    Level0* level = nullptr;
};

// The same chapter with keys and mouse, with a pad alone and with fingers alone.
class Chapter1OnEachDevice : public Chapter1Playthrough,
                             public ::testing::WithParamInterface<PlayerBot::Device> {
protected:
    Chapter1OnEachDevice() { device = GetParam(); }
};

TEST_P(Chapter1OnEachDevice, TheBotFinishesTheChapterStraightThrough) {
    EnterChapter();
    const LevelProgress fresh = Stored();
    EXPECT_TRUE(fresh.initialized);
    EXPECT_EQ(fresh.lastTarnelInteraction, -1);
    PlayEntry();
    StepOnThePlate();
    PlayTier1();
    PlayTier2();
    PlayFinalDoor();
    const auto& events = Analytics::Instance()->sentEvents;
    EXPECT_EQ(std::count(events.begin(), events.end(), "first_level_buttons_completed"), 1);
}

INSTANTIATE_TEST_SUITE_P(Devices, Chapter1OnEachDevice, DeviceValues(), DeviceName);

TEST_F(Chapter1Playthrough, TheChapterResumesFromTheRecordAtEachMilestone) {
    EnterChapter();
    PlayEntry();

    // Back at the gate: stones solved, gate open, the player at checkpoint 0.
    EnterChapter();
    EXPECT_TRUE(level->entryPuzzleButtons->IsCompleted());
    EXPECT_TRUE(level->entryGate->IsOpened());
    ExpectAt(level->playerCheckpoints[0].Get());
    EXPECT_TRUE(level->hints[1]->IsAvailable());
    EXPECT_FALSE(TierShown(1));
    StepOnThePlate();
    PlayTier1(1);

    // One tier-1 puzzle solved: the tier stands with it, and no finger coaches the next.
    EnterChapter();
    EXPECT_TRUE(TierShown(1));
    EXPECT_TRUE(Tier(1)[0]->IsCompleted());
    EXPECT_FALSE(Tier(1)[1]->IsCompleted());
    EXPECT_EQ(level->firstTarnelBox->PuzzlesCompleted(), 1);
    PlayTier1();

    // Tier 1 full: the wheels wait outside their opened box, the player at checkpoint 1.
    EnterChapter();
    EXPECT_TRUE(level->groundTriggerFirstTarnel->IsCompleted());
    EXPECT_EQ(level->firstTarnelBox->PuzzlesCompleted(), 4);
    EXPECT_TRUE(level->firstTarnelSlots->gameObject()->activeInHierarchy());
    EXPECT_FALSE(level->firstTarnelSlots->IsCompleted());
    ExpectAt(level->playerCheckpoints[1].Get());
    PlayTier2();

    // The tower complete: the final door is playable at once, without the tower's show.
    EnterChapter();
    EXPECT_TRUE(TierShown(2));
    EXPECT_TRUE(level->firstTarnelSlots->IsCompleted());
    EXPECT_TRUE(Idle());
    PlayFinalDoor();
}

} // namespace
