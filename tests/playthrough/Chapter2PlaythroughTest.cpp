// Chapter 2 played from the host scene by a bot: the side towers in both orders, resumed on the way.
#include "game/foundation/Analytics.h"
#include "game/levels/Level1.h"
#include "tests/playthrough/PlaythroughFixture.h"

namespace {

class Chapter2Test : public PlaythroughTest {
protected:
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
    int StoredSlots(const std::string& key) {
        const LevelProgress p = Stored();
        if (!p.tierPuzzles || !p.tierPuzzles->count(key)) return -1;
        const auto& slots = p.tierPuzzles->at(key);
        return static_cast<int>(
            std::count_if(slots.begin(), slots.end(), [](const auto& s) { return s && s->matrix; }));
    }
    void SolveTier(int tower, int tier) {
        ASSERT_TRUE(RunUntil([&] { return TierShown(tower, tier) && Idle(); }, 20))
            << "tower " << tower << " tier " << tier << " does not rise";
        for (PuzzleBase* p : Tower(tower)->GetTier(tier))
            SolveLines(dynamic_cast<PuzzleLines*>(p));
        EXPECT_EQ(StoredSlots("p" + std::to_string(tower) + "t" + std::to_string(tier)), 4);
    }

    // A side tower from its plate to its completion show.
    void PlaySideTower(int n) {
        StepOn(Plate(n));
        EXPECT_EQ((*Stored().triggerStates)[n - 1], n == 2) << "only the second plate saves by itself";
        SolveTier(n, 1);
        EXPECT_EQ(Stored().lastTarnelInteraction, n - 1);
        ASSERT_TRUE(RunUntil([&] { return Hidden(n)->gameObject()->activeInHierarchy(); }, 10))
            << "box " << n << " does not reveal its puzzle";
        PlayHidden(n);
    }
    void PlayHidden(int n) {
        if (n == 1)
            SolveButtons(level->firstTarnelButtons.Get());
        else
            SolveSlots(level->secondTarnelSlots.Get());
        EXPECT_TRUE((*Stored().puzzleBoxesStates)[n - 1]);
        EXPECT_TRUE(Tower(n)->AfterUnlockAction().Empty()) << "the second rise keeps its look";
        SolveTier(n, 2);
        EXPECT_TRUE(level->hints[n == 1 ? 2 : 6]->IsCompleted);
    }
    // The main tower rises during the last side tower's show; its four puzzles open the white gate.
    void WaitMainTowerRisen() {
        ASSERT_TRUE(RunUntil([&] { return TierShown(3, 1) && Idle(); }, 25))
            << "the main tower does not rise";
        EXPECT_EQ(Stored().lastTarnelInteraction, 2);
    }
    void PlayMainAndDoor() {
        SolveTier(3, 1);
        ASSERT_TRUE(RunUntil([&] { return level->whiteGate->IsOpened() && Idle(); }, 20))
            << "the gate stays shut";
        EXPECT_TRUE(level->hints[7]->IsCompleted);
        auto* door = dynamic_cast<PuzzleSlide*>(level->finalDoorPuzzle.Get());
        Enter(door);
        RunSeconds(FingerTutorial::ShowWait + 0.3);
        EXPECT_TRUE(level->fingerTutorialFinalDoor->activeSelf());
        SolveSlide(door, true);
        EXPECT_FALSE(level->fingerTutorialFinalDoor->activeSelf());
        ASSERT_TRUE(RunUntil([&] { return level->EndSequence().levelFinished; }, 2));
        EXPECT_NEAR(level->EndSequence().timer, Level1::FinishAfter, 2 * FrameStep);
        EXPECT_TRUE(Stored().isCompleted);
        EXPECT_EQ(StoredRecord().currentLevel, 3);
        const auto& events = Analytics::Instance()->sentEvents;
        EXPECT_EQ(std::count(events.begin(), events.end(), "level2_finished"), 1);
        ExpectHandOffAt(level, Level1::HandOffAfter);
    }

    Level1* level = nullptr;
};

TEST_F(Chapter2Test, TheBotFinishesTheChapterFirstTowerFirst) {
    StoreReturningPlayer(2);
    EnterChapter();
    const LevelProgress fresh = Stored();
    EXPECT_EQ(fresh.triggerStates->size(), 2u);
    EXPECT_EQ(fresh.puzzleBoxesStates->size(), 2u);
    for (const auto& hint : level->hints)
        EXPECT_FALSE(hint->IsAvailable()) << "the first hint comes with the first plate";
    PlaySideTower(1);
    EXPECT_FALSE(TierShown(3, 1)) << "the main tower waits for both side towers";
    PlaySideTower(2);
    WaitMainTowerRisen();
    PlayMainAndDoor();
}

TEST_F(Chapter2Test, TheChapterResumesWithTheSecondTowerFirst) {
    StoreReturningPlayer(2);
    EnterChapter();
    // The first plate saves nothing of its own: leaving now finds the tower down.
    StepOn(Plate(1));
    ASSERT_TRUE(RunUntil([&] { return TierShown(1, 1); }, 15));
    EnterChapter();
    EXPECT_FALSE(Plate(1)->IsCompleted());
    EXPECT_FALSE(TierShown(1, 1));

    StepOn(Plate(2));
    EXPECT_TRUE(level->hints[3]->IsCompleted);
    SolveTier(2, 1);
    ASSERT_TRUE(RunUntil([&] { return Hidden(2)->gameObject()->activeInHierarchy(); }, 10));

    // The second box full: its wheels wait at once, the box does not open again.
    EnterChapter();
    EXPECT_TRUE(Plate(2)->IsCompleted());
    EXPECT_TRUE(TierShown(2, 1));
    EXPECT_EQ(Box(2)->PuzzlesCompleted(), 4);
    EXPECT_FALSE(Box(2)->IsOpening());
    EXPECT_TRUE(Hidden(2)->gameObject()->activeInHierarchy());
    EXPECT_TRUE(level->hints[3]->IsCompleted && level->hints[4]->IsCompleted);
    EXPECT_LT(engine::Distance(PlayerPosition(), level->playerCheckpoints[1]->position()), 0.3f);
    PlayHidden(2);
    ASSERT_TRUE(RunUntil(Idle, 20));
    EXPECT_FALSE(TierShown(3, 1));
    PlaySideTower(1);
    WaitMainTowerRisen();

    // Both side towers done: the main tower stands at once, the player at its checkpoint.
    EnterChapter();
    EXPECT_TRUE(TierShown(1, 2) && TierShown(2, 2));
    EXPECT_TRUE(TierShown(3, 1));
    EXPECT_TRUE(Idle()) << "no show replays";
    EXPECT_LT(engine::Distance(PlayerPosition(), level->playerCheckpoints[2]->position()), 0.3f);
    EXPECT_TRUE(level->hints[7]->IsAvailable());
    PlayMainAndDoor();
}

} // namespace
