// Chapter 2 played by the player bot in a window: the side towers from their plates, their boxes'
// stones and wheels, the main tower, the white gate and the final door's slide, until the shell hands
// over to chapter 3; straight through first tower first, and second tower first with fresh starts of
// the game on the stored record on the way.
#include <algorithm>

#include "game/levels/Level1.h"
#include "game/puzzles/PuzzleBox.h"
#include "game/world/Gate.h"
#include "game/world/Tarnel.h"
#include "game/world/Trigger.h"
#include "tests/playthrough/BotPlaythrough.h"

namespace {

class Chapter2Playthrough : public BotPlaythrough {
protected:
    Chapter2Playthrough() {
        route = Route::Load("Chapter2");
        StoreReturningPlayer(2);
    }

    void EnterChapter() {
        BootInto("Chapter2");
        level = dynamic_cast<Level1*>(gui->ActiveLevel());
        ASSERT_NE(level, nullptr);
    }
    LevelProgress Stored() { return StoredLevel("level2"); }
    Tarnel* Tower(int n) {
        return (n == 1 ? level->firstTarnel : n == 2 ? level->secondTarnel : level->mainTarnel).Get();
    }
    Trigger* Plate(int n) {
        return (n == 1 ? level->groundTriggerFirstTarnel : level->groundTriggerSecondTarnel).Get();
    }
    PuzzleBox* Box(int n) { return (n == 1 ? level->firstTarnelBox : level->secondTarnelBox).Get(); }
    PuzzleBase* Hidden(int n) {
        return n == 1 ? static_cast<PuzzleBase*>(level->firstTarnelButtons.Get())
                      : level->secondTarnelSlots.Get();
    }
    bool TierShown(int tower, int tier) {
        for (PuzzleBase* p : Tower(tower)->GetTier(tier))
            if (!p || !p->gameObject()->activeInHierarchy()) return false;
        return true;
    }
    // A tier's four puzzles, walking the leg to the first.
    void SolveTier(int tower, int tier, const std::string& leg) {
        ASSERT_TRUE(RunUntil([&] { return TierShown(tower, tier) && Idle(); }, 25))
            << "tower " << tower << " tier " << tier << " does not rise";
        bool first = true;
        for (PuzzleBase* p : Tower(tower)->GetTier(tier)) {
            if (p->IsCompleted()) continue;
            Enter(p, first ? leg : "");
            first = false;
            DrawLines(dynamic_cast<PuzzleLines*>(p));
            WaitSolved(p);
        }
        EXPECT_EQ(SolvedSlots(Stored(), "p" + std::to_string(tower) + "t" + std::to_string(tier)), 4);
    }
    void StepOn(int n) {
        Trigger* plate = Plate(n);
        WaitIdle();
        Walk("toTower" + std::to_string(n) + "Plate", [&] { return plate->IsTriggered(); });
        ASSERT_TRUE(RunUntil([&] { return plate->IsTriggered(); }, 2)) << "plate " << n << " is not pressed";
    }
    // A side tower from its plate to its completion show.
    void PlaySideTower(int n) {
        StepOn(n);
        EXPECT_EQ((*Stored().triggerStates)[n - 1], n == 2) << "only the second plate saves by itself";
        SolveTier(n, 1, "toTower" + std::to_string(n) + "Tier1");
        EXPECT_EQ(Stored().lastTarnelInteraction, n - 1);
        ASSERT_TRUE(RunUntil([&] { return Hidden(n)->gameObject()->activeInHierarchy() && Idle(); }, 15))
            << "box " << n << " does not reveal its puzzle";
        PlayHidden(n);
    }
    // The box's puzzle (stones by tower 1, wheels by tower 2) raises the tower's second tier.
    void PlayHidden(int n) {
        if (n == 1) {
            PuzzleButtons* stones = level->firstTarnelButtons.Get();
            Enter(stones, "toStones");
            PressStones(stones);
            WaitSolved(stones);
        } else {
            PuzzleSlots* wheels = level->secondTarnelSlots.Get();
            Enter(wheels, "toWheels");
            TurnWheels(wheels);
            WaitSolved(wheels);
        }
        EXPECT_TRUE((*Stored().puzzleBoxesStates)[n - 1]);
        SolveTier(n, 2, "toTower" + std::to_string(n) + "Tier2");
        EXPECT_TRUE(level->hints[n == 1 ? 2 : 6]->IsCompleted);
    }
    // The main tower rises during the last side tower's show.
    void WaitMainTowerRisen() {
        ASSERT_TRUE(RunUntil([&] { return TierShown(3, 1) && Idle(); }, 30))
            << "the main tower does not rise";
        EXPECT_EQ(Stored().lastTarnelInteraction, 2);
    }
    // Its four puzzles open the white gate; beyond it the final door's slide ends the chapter.
    void PlayMainAndDoor() {
        SolveTier(3, 1, "toMainTower");
        ASSERT_TRUE(RunUntil([&] { return level->whiteGate->IsOpened() && Idle(); }, 20))
            << "the gate stays shut";
        EXPECT_TRUE(level->hints[7]->IsCompleted);
        ASSERT_NO_FATAL_FAILURE(SwipeFinalDoor(level, "level2"));
        EXPECT_EQ(StoredRecord().currentLevel, 3);
        // The shell may take the chapter away in the frame of the hand-off.
        const engine::Ref<Level1> alive(level);
        ASSERT_TRUE(
            RunUntil([&] { return !alive || alive->EndSequence().handedOff; }, Level1::HandOffAfter + 2))
            << "the chapter does not hand over to the shell";
        ExpectStoryInto("Chapter3");
    }

    Level1* level = nullptr;
};

TEST_F(Chapter2Playthrough, TheBotFinishesTheChapterFirstTowerFirst) {
    EnterChapter();
    const LevelProgress fresh = Stored();
    EXPECT_EQ(fresh.triggerStates->size(), 2u);
    for (const auto& hint : level->hints)
        EXPECT_FALSE(hint->IsAvailable()) << "the first hint comes with the first plate";
    PlaySideTower(1);
    EXPECT_FALSE(TierShown(3, 1)) << "the main tower waits for both side towers";
    PlaySideTower(2);
    WaitMainTowerRisen();
    PlayMainAndDoor();
}

TEST_F(Chapter2Playthrough, TheChapterResumesWithTheSecondTowerFirst) {
    EnterChapter();
    // The first plate saves nothing of its own: a fresh start finds the tower down.
    StepOn(1);
    ASSERT_TRUE(RunUntil([&] { return TierShown(1, 1); }, 15));
    EnterChapter();
    EXPECT_FALSE(Plate(1)->IsCompleted());
    EXPECT_FALSE(TierShown(1, 1));

    StepOn(2);
    EXPECT_TRUE(level->hints[3]->IsCompleted);
    SolveTier(2, 1, "toTower2Tier1");
    ASSERT_TRUE(RunUntil([&] { return Hidden(2)->gameObject()->activeInHierarchy(); }, 15));

    // The second box full: its wheels wait at once, the box does not open again.
    EnterChapter();
    EXPECT_TRUE(Plate(2)->IsCompleted());
    EXPECT_TRUE(TierShown(2, 1));
    EXPECT_EQ(Box(2)->PuzzlesCompleted(), 4);
    EXPECT_FALSE(Box(2)->IsOpening());
    EXPECT_TRUE(Hidden(2)->gameObject()->activeInHierarchy());
    EXPECT_LT(engine::Distance(bot->Position(), level->playerCheckpoints[1]->position()), 0.3f);
    PlayHidden(2);
    WaitIdle();
    EXPECT_FALSE(TierShown(3, 1));
    PlaySideTower(1);
    WaitMainTowerRisen();

    // Both side towers done: the main tower stands at once, the player at its checkpoint.
    EnterChapter();
    EXPECT_TRUE(TierShown(1, 2) && TierShown(2, 2));
    EXPECT_TRUE(TierShown(3, 1));
    EXPECT_TRUE(Idle()) << "no show replays";
    EXPECT_LT(engine::Distance(bot->Position(), level->playerCheckpoints[2]->position()), 0.3f);
    EXPECT_TRUE(level->hints[7]->IsAvailable());
    PlayMainAndDoor();
}

} // namespace
