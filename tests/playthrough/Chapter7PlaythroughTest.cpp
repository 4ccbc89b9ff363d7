// The planetarium played from the host scene by a bot: from the boat to the outro boat, resumed from
// the stored record after the gate symbols, after the courtyard catchers and in the ring tower.
#include <map>

#include "game/foundation/Colors.h"
#include "game/levels/Level6.h"
#include "game/puzzles/SwitchScramble.h"
#include "tests/game/levels/PuzzleBot.h"
#include "tests/playthrough/PlaythroughFixture.h"

namespace {

class Chapter7ScriptedRun : public PlaythroughTest {
protected:
    void EnterChapter() {
        bot.reset();
        BootInto("Chapter7");
        level = dynamic_cast<Level6*>(gui->ActiveLevel());
        ASSERT_NE(level, nullptr);
        bot = std::make_unique<PuzzleBot>(*h, [] { return PlayerController::Instance()->controller.Get(); });
    }
    LevelProgress Stored() { return StoredLevel("level_planetarium"); }
    bool StoredMilestone(const std::string& id) {
        const LevelProgress p = Stored();
        return p.levelPuzzles && p.levelPuzzles->count(id);
    }
    void SolveAll(const std::vector<PuzzleBase*>& puzzles) {
        for (PuzzleBase* p : puzzles) {
            if (p->IsCompleted()) continue;
            bot->Solve(p);
            WaitIdle();
        }
    }
    // Turns each display on until it shows its symbol, and leaves it.
    void SetDisplay(PuzzleSymbol* display) {
        bot->Enter(display);
        for (int i = 0; i < 12 && !display->IsCorrect(); ++i) {
            display->StoneButtonPressed(false);
            RunSeconds(0.7);
        }
        ASSERT_TRUE(display->IsCorrect());
        display->OnExitClicked();
        WaitIdle();
    }
    // Steps on the switches the solver names.
    void SolveSwitches(PuzzleSwitchesLinker* linker) {
        std::map<Switch*, int> index;
        for (size_t i = 0; i < linker->_switches.size(); ++i)
            index[linker->_switches[i].Get()] = static_cast<int>(i);
        std::vector<bool> on;
        std::vector<std::vector<int>> connections;
        for (const auto& s : linker->_switches) {
            on.push_back(s->IsOn());
            connections.emplace_back();
            for (const auto& c : s->_connectedSwitches)
                connections.back().push_back(index[c.Get()]);
        }
        auto steps = SwitchScramble::Solve(on, connections);
        ASSERT_TRUE(steps);
        // A step on a switch, as its floor zone reports one.
        for (int i : *steps) {
            linker->_switches[static_cast<size_t>(i)]->SwitchState(true, false);
            RunSeconds(0.6);
        }
    }
    void SolveStones(PuzzleStone* p) {
        ASSERT_TRUE(bot->Enter(p)) << p->gameObject()->name;
        for (size_t i = 0; i < p->_code.size(); ++i)
            for (int turns = 0; turns < 4 && p->_currentStoneIndex[i] != p->_code[i]; ++turns) {
                p->RotateStone(static_cast<int>(i), 1);
                ASSERT_TRUE(RunUntil([&] { return !p->IsTurning(); }, 3));
            }
        ASSERT_TRUE(RunUntil([&] { return p->IsCompleted(); }, 4));
        if (p->isActive) p->OnExitClicked();
        WaitIdle();
    }

    // ---- The chapter, step by step ----
    void Landing() {
        RunSeconds(1);
        bot->Teleport(level->_introTrigger->transform()->position());
        ASSERT_TRUE(RunUntil([&] { return Stored().lastTarnelInteraction == Level6::LandingCheckpoint; }, 3));
    }
    void TowerOneAndGate() {
        bot->Solve(level->_slotsPuzzle.Get());
        Tarnel* tower = level->_firstTarnel.Get();
        ASSERT_TRUE(RunUntil([&] { return tower->CurrentTier() >= 0; }, 8)) << "tower 1 never rose";
        RunSeconds(5);
        WaitIdle();
        SolveAll(tower->GetTier(1));
        // The displays wake 4 s after the tower, the courtyard door 3 s later.
        RunSeconds(9);
        WaitIdle();
        for (PuzzleSymbol* d : {level->_gateSymbolPuzzle1.Get(), level->_gateSymbolPuzzle2.Get(),
                                level->_gateSymbolPuzzle3.Get()})
            SetDisplay(d);
        ASSERT_TRUE(RunUntil([&] { return level->_gate->IsOpened(); }, 8));
        WaitIdle();
    }
    void BridgeAndGateTwo() {
        SolveAll(level->_secondTarnel->GetTier(1));
        RunSeconds(6);
        WaitIdle();
        bot->Solve(level->_puzzleButtons.Get());
        ASSERT_TRUE(RunUntil([&] { return !level->_bridgeBlock->activeSelf(); }, 6));
        WaitIdle();
        bot->Solve(level->_gate2PuzzleSequence1.Get());
        ASSERT_TRUE(RunUntil([&] { return level->_gate2->IsOpened(); }, 8));
        WaitIdle();
    }
    void Courtyard() {
        SolveSwitches(level->_courtyardSwitches.Get());
        ASSERT_TRUE(RunUntil([&] { return StoredMilestone("switches"); }, 3));
        WaitIdle();
        RunSeconds(2);
        SolveAll({level->_courtyardPuzzle1.Get(), level->_courtyardPuzzle2.Get()});
        RunSeconds(5);
        WaitIdle();
        // The beam reaches each catcher in turn in its colour.
        const std::pair<LaserCatcher*, Colors> catchers[] = {
            {level->_laserCatcherRight.Get(), Colors::RedOrange},
            {level->_laserCatcherLeft.Get(), Colors::YellowGreen},
            {level->_laserCatcherMiddle.Get(), Colors::BlueViolet}};
        for (const auto& [catcher, color] : catchers) {
            ASSERT_TRUE(RunUntil([&] { return catcher->IsActive(); }, 6));
            // Whatever beam it held before, the new one arrives in the wanted colour.
            catcher->StopCatching();
            catcher->OnLaserHit(color);
            EXPECT_TRUE(RunUntil([&] { return catcher->IsCompleted(); }, 1));
            RunSeconds(4);
            WaitIdle();
        }
    }
    void StonesToTeleporter() {
        SolveStones(level->_stonePuzzle1.Get());
        SolveStones(level->_stonePuzzle2.Get());
        RunSeconds(4);
        WaitIdle();
        for (PuzzleBase* p : level->_thirdTarnel->GetTier(1)) {
            bot->Solve(p);
            WaitIdle();
            RunSeconds(Tarnel::RotateDuration);
        }
        // The tower sinks, then the drawbridge comes down.
        RunSeconds(8);
        WaitIdle();
        bot->Solve(level->_towerPuzzle.Get());
        ASSERT_TRUE(RunUntil([&] { return level->_towerTeleport->activeSelf(); }, 4));
        bot->Teleport(level->_towerTrigger->transform()->position());
        ASSERT_TRUE(RunUntil([&] { return StoredMilestone("in_tower"); }, 3));
        RunSeconds(3);
        WaitIdle();
    }
    void RingTowerAndFinale() {
        for (PuzzleBase* p : level->_fourthTarnel->GetTier(1)) {
            bot->Solve(p);
            WaitIdle();
            RunSeconds(Tarnel::RotateDuration);
        }
        LaserCannon* cannon = level->_laserCannon.Get();
        ASSERT_TRUE(RunUntil([&] { return cannon->_shouldInterceptFire; }, 10)) << "the cannon never woke";
        WaitIdle();
        // Any shot at a star goes to the star in turn.
        for (int n = 0; n < 3; ++n) {
            LaserTarget* star = level->_stars[static_cast<size_t>(n)].Get();
            ASSERT_TRUE(RunUntil([&] { return star->gameObject()->activeInHierarchy(); }, 6));
            cannon->OnInterceptFire();
            ASSERT_TRUE(RunUntil([&] { return level->CurrentStarIndex() == n + 1; }, 3)) << "star " << n;
        }
        EXPECT_TRUE(StoredMilestone("maze"));
    }
    void Crystal() {
        ASSERT_TRUE(RunUntil([&] { return level->_crystal->activeSelf(); }, 14));
        // The intro's last pings and looks.
        RunSeconds(6);
        WaitIdle();
        bot->Teleport(level->_crystalTrigger->transform()->position());
        ASSERT_TRUE(RunUntil([&] { return level->_boatOutro->activeSelf(); }, 14)) << "the crystal's show";
        ASSERT_TRUE(RunUntil([&] { return level->IsEnded(); }, 5)) << "the boat never reached the end";
        ASSERT_TRUE(RunUntil([&] { return Stored().isCompleted; }, 2));
        ExpectHandOffAt(level, Level6::HandOffAfter);
    }

    std::unique_ptr<PuzzleBot> bot;
    Level6* level = nullptr;
};

TEST_F(Chapter7ScriptedRun, TheBotFinishesTheGameFromTheBoatAcrossThreeResumes) {
    StoreReturningPlayer(7);
    EnterChapter();
    Landing();
    TowerOneAndGate();

    EnterChapter();
    EXPECT_TRUE(level->_gate->IsOpened()) << "resumed with the gate open";
    EXPECT_TRUE(level->_gateSymbolPuzzle1->IsCompleted());
    BridgeAndGateTwo();
    Courtyard();

    EnterChapter();
    EXPECT_TRUE(level->_laserCatcherMiddle->IsCompleted()) << "resumed with the catchers done";
    StonesToTeleporter();

    EnterChapter();
    EXPECT_EQ(level->MusicIndex(), 2) << "resumed in the ring tower";
    EXPECT_NEAR(PlayerPosition().z, level->playerCheckpoints[Level6::RingTowerCheckpoint]->position().z, 1);
    RingTowerAndFinale();
    Crystal();
}

} // namespace
