// Chapter 7 played by the player bot in a window with keys and mouse: the boat's ride ashore, the
// number lock turned by its wheels and tower 1's panels drawn with the pointer; then a fresh start of
// the game on the stored record, which finds the tower complete and the courtyard door open, and the
// walk through it into the symbol gate's hall, where the three displays wait.
#include <algorithm>

#include "game/levels/Level6.h"
#include "game/puzzles/PuzzleSlots.h"
#include "game/puzzles/PuzzleSymbol.h"
#include "game/world/Tarnel.h"
#include "tests/playthrough/BotPlaythrough.h"

namespace {

class Chapter7Playthrough : public BotPlaythrough {
protected:
    Chapter7Playthrough() {
        route = Route::Load("Chapter7");
        StoreReturningPlayer(7);
    }

    void EnterChapter() {
        BootInto("Chapter7");
        level = dynamic_cast<Level6*>(gui->ActiveLevel());
        ASSERT_NE(level, nullptr);
    }
    LevelProgress Stored() { return StoredLevel("level_planetarium"); }
    bool StoredMilestone(const std::string& id) {
        const LevelProgress p = Stored();
        return p.levelPuzzles && p.levelPuzzles->count(id);
    }
    int StoredSlots(const std::string& key) {
        const LevelProgress p = Stored();
        if (!p.tierPuzzles || !p.tierPuzzles->count(key)) return -1;
        const auto& slots = p.tierPuzzles->at(key);
        return static_cast<int>(
            std::count_if(slots.begin(), slots.end(), [](const auto& s) { return s && s->matrix; }));
    }
    bool TierShown(Tarnel* tower) {
        for (PuzzleBase* p : tower->GetTier(1))
            if (!p || !p->gameObject()->activeInHierarchy()) return false;
        return true;
    }
    std::vector<PuzzleSymbol*> Displays() {
        return {level->_gateSymbolPuzzle1.Get(), level->_gateSymbolPuzzle2.Get(),
                level->_gateSymbolPuzzle3.Get()};
    }

    // The boat carries the player from its mooring to the landing stage, where the chapter begins.
    void RideAshore() {
        const float start = bot->Position().z;
        ASSERT_TRUE(RunUntil([&] { return bot->Position().z > start + 5; }, 12)) << "the boat does not sail";
        ASSERT_TRUE(RunUntil([&] { return bot->ControlsOn() && Idle(); }, 10));
        Walk("ashore", [&] { return Stored().lastTarnelInteraction == Level6::LandingCheckpoint; });
        ASSERT_TRUE(RunUntil([&] { return Stored().lastTarnelInteraction == Level6::LandingCheckpoint; }, 3))
            << "the landing stage is not reached";
    }
    // The wheels to the code that the display by the shore shows raise tower 1.
    void OpenTheLock() {
        PuzzleSlots* lock = level->_slotsPuzzle.Get();
        EXPECT_FALSE(TierShown(level->_firstTarnel.Get())) << "tower 1 waits for the lock";
        Enter(lock, "toLock");
        TurnWheels(lock);
        WaitSolved(lock);
        EXPECT_TRUE(StoredMilestone("slots"));
    }
    void SolveTowerOne() {
        Tarnel* tower = level->_firstTarnel.Get();
        ASSERT_TRUE(RunUntil([&] { return TierShown(tower) && Idle(); }, 25)) << "tower 1 does not rise";
        bool first = true;
        for (PuzzleBase* p : tower->GetTier(1)) {
            Enter(p, first ? "toTower1" : "");
            first = false;
            DrawLines(dynamic_cast<PuzzleLines*>(p));
            WaitSolved(p);
        }
        EXPECT_EQ(StoredSlots("p1t1"), 4);
        // The displays wake 4 s after the tower's show, and the courtyard door opens 3 s later.
        ASSERT_TRUE(RunUntil([&] { return Displays()[2]->IsActive() || Idle(); }, 25));
        WaitIdle();
    }

    Level6* level = nullptr;
};

TEST_F(Chapter7Playthrough, TheBotComesAshoreRaisesTowerOneAndResumesAtTheCourtyardDoor) {
    EnterChapter();
    EXPECT_EQ(Stored().lastTarnelInteraction, -1) << "a first run starts on the boat";
    RideAshore();
    OpenTheLock();
    SolveTowerOne();
    EXPECT_EQ(Stored().lastTarnelInteraction, 2);

    // A fresh start: the boat at the landing, the tower complete, the player by it.
    EnterChapter();
    EXPECT_EQ(level->MusicIndex(), 1) << "a later entry starts the level music";
    EXPECT_LT(engine::Distance(bot->Position(), level->playerCheckpoints[2]->position()), 0.5f);
    EXPECT_TRUE(level->_slotsPuzzle->IsCompleted());
    for (PuzzleBase* p : level->_firstTarnel->GetTier(1))
        EXPECT_TRUE(p->IsCompleted());
    EXPECT_FALSE(level->_gate->IsOpened()) << "the symbol gate stays shut until its displays are set";
    // The open courtyard door lets the player into the gate's hall.
    Walk("toGateHall");
    EXPECT_GT(bot->Position().z, 21.0f) << "the courtyard door is not open";
}

} // namespace
