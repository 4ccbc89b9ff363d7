// Chapter 1 played from the host scene by a bot, straight through and resumed at its milestones.
#include "game/foundation/Analytics.h"
#include "game/levels/Level0.h"
#include "tests/playthrough/PlaythroughFixture.h"

namespace {

class Chapter1Test : public PlaythroughTest {
protected:
    void EnterChapter() {
        BootInto("Chapter1");
        level = dynamic_cast<Level0*>(gui->ActiveLevel());
        ASSERT_NE(level, nullptr);
    }
    LevelProgress Stored() { return StoredLevel("level1"); }
    std::vector<PuzzleBase*> Tier(int tier) { return level->firstTarnel->GetTier(tier); }
    int StoredSlots(const LevelProgress& p, const std::string& key) {
        if (!p.tierPuzzles || !p.tierPuzzles->count(key)) return -1;
        const auto& slots = p.tierPuzzles->at(key);
        return static_cast<int>(
            std::count_if(slots.begin(), slots.end(), [](const auto& s) { return s && s->matrix; }));
    }
    void ExpectNear(const engine::Vector3& a, engine::Transform* checkpoint) {
        ASSERT_NE(checkpoint, nullptr);
        EXPECT_LT(engine::Distance(a, checkpoint->position()), 0.3f);
    }
    bool TierShown(int tier) {
        for (PuzzleBase* p : Tier(tier))
            if (!p || !p->gameObject()->activeInHierarchy()) return false;
        return true;
    }

    // Entry stones, pressed on their touch squares: the gate opens, checkpoint 0.
    void PlayEntry() {
        SolveButtons(level->entryPuzzleButtons.Get(), true);
        const LevelProgress p = Stored();
        EXPECT_TRUE((*p.puzzleBoxesStates)[0]);
        EXPECT_EQ(p.lastTarnelInteraction, 0);
        EXPECT_TRUE(level->hints[0]->IsCompleted);
        EXPECT_TRUE(level->hints[1]->IsAvailable());
        ASSERT_TRUE(RunUntil([&] { return level->entryGate->IsOpened(); }, 5));
    }
    // The plate raises tier 1; its four puzzles open the box, revealing the wheels.
    // With coach, the first puzzle waits for its finger and the second shows none. It goes on from
    // a resumed tier and may stop after the first puzzles.
    void PlayTier1(bool coach = false, int upTo = 4) {
        if (!level->groundTriggerFirstTarnel->IsCompleted()) {
            StepOn(level->groundTriggerFirstTarnel.Get());
            const LevelProgress p = Stored();
            EXPECT_TRUE((*p.triggerStates)[0]) << "the plate's own save writes its flag";
            EXPECT_EQ(p.lastTarnelInteraction, 1);
        }
        ASSERT_TRUE(RunUntil([&] { return TierShown(1) && Idle(); }, 15)) << "tier 1 does not rise";
        for (int k = 0; k < upTo; ++k) {
            auto* puzzle = dynamic_cast<PuzzleLines*>(Tier(1)[static_cast<size_t>(k)]);
            if (puzzle->IsCompleted()) continue;
            if (coach && k == 0) {
                // Not on the gamepad; back on the mouse, the next entry is coached.
                UseGamepad();
                Enter(puzzle);
                RunSeconds(FingerTutorial::ShowWait + 0.3);
                EXPECT_FALSE(level->fingerTutorial1->activeSelf());
                Leave(puzzle);
                UseMouse();
            }
            if (coach && k < 2) {
                Enter(puzzle);
                RunSeconds(FingerTutorial::ShowWait + 0.3);
                engine::GameObject* finger = (k == 0 ? level->fingerTutorial1 : level->fingerTutorial2).Get();
                EXPECT_EQ(finger->activeSelf(), k == 0) << "only a first-timer is coached, finger " << k;
                SolveLines(puzzle, true);
                EXPECT_FALSE(finger->activeSelf()) << "the first linked line hides the finger";
            } else {
                SolveLines(puzzle);
            }
        }
        if (upTo < 4) return;
        EXPECT_EQ(StoredSlots(Stored(), "p1t1"), 4);
        EXPECT_TRUE(level->hints[1]->IsCompleted);
        ASSERT_TRUE(RunUntil([&] { return level->firstTarnelSlots->gameObject()->activeInHierarchy(); }, 10))
            << "the box does not reveal the wheels";
    }
    // The wheels raise tier 2; its four puzzles complete the tower and wake the final door.
    void PlayTier2() {
        SolveSlots(level->firstTarnelSlots.Get());
        EXPECT_TRUE((*Stored().puzzleBoxesStates)[1]);
        EXPECT_TRUE(level->firstTarnel->AfterUnlockAction().Empty()) << "the second rise keeps the look";
        ASSERT_TRUE(RunUntil([&] { return TierShown(2) && Idle(); }, 20)) << "tier 2 does not rise";
        for (PuzzleBase* puzzle : Tier(2))
            SolveLines(dynamic_cast<PuzzleLines*>(puzzle));
        EXPECT_EQ(StoredSlots(Stored(), "p1t2"), 4);
        ASSERT_TRUE(RunUntil([&] { return level->hints[3]->IsCompleted && Idle(); }, 20))
            << "the tower does not complete";
    }
    // The final door ends the chapter: finish step at 0.6 s, hand-off at 5.5 s.
    // With coach the finger shows over the door, on the gamepad faded out until the mouse is back.
    void PlayFinalDoor(bool coach = false, bool gamepad = false) {
        auto* door = dynamic_cast<PuzzleSlide*>(level->finalDoorPuzzle.Get());
        if (coach) {
            if (gamepad) UseGamepad();
            Enter(door);
            RunSeconds(FingerTutorial::ShowWait + 0.3);
            EXPECT_TRUE(level->fingerTutorialFinalDoor->activeSelf());
            auto* group = level->fingerTutorialFinalDoor->GetComponent<engine::CanvasGroup>();
            EXPECT_EQ(group->alpha, gamepad ? 0.0f : 1.0f);
            if (gamepad) {
                UseMouse();
                EXPECT_EQ(group->alpha, 1.0f) << "the finger follows the input while the door is in view";
            }
        }
        SolveSlide(door, coach);
        EXPECT_FALSE(level->fingerTutorialFinalDoor->activeSelf()) << "the solve hides the finger";
        EXPECT_TRUE(level->doorPuzzleCompleted);
        ASSERT_TRUE(RunUntil([&] { return level->EndSequence().levelFinished; }, 2));
        EXPECT_NEAR(level->EndSequence().timer, Level0::FinishAfter, 2 * FrameStep);
        EXPECT_TRUE(Stored().isCompleted);
        SaveData data = StoredRecord();
        EXPECT_EQ(data.currentLevel, 2);
        EXPECT_NE(std::find(data.gameProgress.begin(), data.gameProgress.end(), "level1"),
                  data.gameProgress.end());
        const auto& events = Analytics::Instance()->sentEvents;
        EXPECT_EQ(std::count(events.begin(), events.end(), "level1_finished"), 1);
        ExpectHandOffAt(level, Level0::HandOffAfter);
    }

    Level0* level = nullptr;
};

TEST_F(Chapter1Test, TheBotFinishesTheChapterStraightThrough) {
    StoreReturningPlayer(1);
    EnterChapter();
    const LevelProgress fresh = Stored();
    EXPECT_TRUE(fresh.initialized);
    EXPECT_EQ(fresh.triggerStates->size(), 1u);
    EXPECT_EQ(fresh.puzzleBoxesStates->size(), 2u);
    EXPECT_EQ(fresh.lastTarnelInteraction, -1);
    EXPECT_TRUE(level->hints[0]->IsAvailable());
    PlayEntry();
    PlayTier1(true);
    PlayTier2();
    PlayFinalDoor(true);
    const auto& events = Analytics::Instance()->sentEvents;
    EXPECT_EQ(std::count(events.begin(), events.end(), "first_level_buttons_completed"), 1);
    EXPECT_GE(std::count(events.begin(), events.end(), "first_level_lines_completed"), 8);
}

TEST_F(Chapter1Test, TheChapterResumesFromTheRecordAtEachMilestone) {
    StoreReturningPlayer(1);
    EnterChapter();
    PlayEntry();

    // Back at the gate: stones solved, gate open, the player at checkpoint 0, the next hint open.
    EnterChapter();
    EXPECT_TRUE(level->entryPuzzleButtons->IsCompleted());
    EXPECT_TRUE(level->entryGate->IsOpened());
    ExpectNear(PlayerPosition(), level->playerCheckpoints[0].Get());
    EXPECT_TRUE(level->hints[0]->IsCompleted);
    EXPECT_TRUE(level->hints[1]->IsAvailable());
    EXPECT_FALSE(TierShown(1));
    PlayTier1(false, 1);

    // One tier-1 puzzle solved: the tier stands with it, one ornament lit, and no finger coaches.
    EnterChapter();
    EXPECT_TRUE(TierShown(1));
    EXPECT_TRUE(Tier(1)[0]->IsCompleted());
    EXPECT_FALSE(Tier(1)[1]->IsCompleted());
    EXPECT_EQ(level->firstTarnelBox->PuzzlesCompleted(), 1);
    EXPECT_EQ(level->_firstTarnelTier1CompletedPuzzles, 1);
    Enter(Tier(1)[1]);
    RunSeconds(FingerTutorial::ShowWait + 0.3);
    EXPECT_FALSE(level->fingerTutorial2->activeSelf()) << "a restored solve counts too";
    Leave(Tier(1)[1]);
    PlayTier1();

    // Tier 1 full: the tower stands at tier 1 and the wheels wait outside their opened box.
    EnterChapter();
    EXPECT_TRUE(level->groundTriggerFirstTarnel->IsCompleted());
    EXPECT_TRUE(TierShown(1));
    for (PuzzleBase* p : Tier(1))
        EXPECT_TRUE(p->IsCompleted());
    EXPECT_EQ(level->firstTarnelBox->PuzzlesCompleted(), 4);
    EXPECT_TRUE(level->firstTarnelSlots->gameObject()->activeInHierarchy());
    EXPECT_FALSE(level->firstTarnelSlots->IsCompleted());
    ExpectNear(PlayerPosition(), level->playerCheckpoints[1].Get());
    EXPECT_TRUE(level->hints[2]->IsAvailable());
    PlayTier2();

    // The tower complete: the final door is playable at once, without the tower's show.
    EnterChapter();
    EXPECT_TRUE(TierShown(2));
    EXPECT_TRUE(level->firstTarnelSlots->IsCompleted());
    EXPECT_TRUE(level->hints[3]->IsCompleted);
    EXPECT_TRUE(Idle());
    PlayFinalDoor(true, true);
}

} // namespace
