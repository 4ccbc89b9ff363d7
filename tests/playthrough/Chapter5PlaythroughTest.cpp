// Chapter 5 played by the player bot in a window, on the hub and the end island: the four hub plates
// fill the puzzle box, its push stones raise the base tower, whose two tiers open the bridge gates; over
// the bridge the number-wheel lock raises the end tower, whose second tier wakes the symbol stones; with
// every symbol right the end portal opens and its zone ends the chapter, until the shell hands over to
// chapter 6. The game is started again from the stored record when the box is full and when the bridge
// is open.
#include <algorithm>
#include <optional>
#include <vector>

#include "game/levels/Level4.h"
#include "game/puzzles/PuzzleBox.h"
#include "game/puzzles/PuzzleSymbol.h"
#include "game/world/ActionTrigger.h"
#include "game/world/Gate.h"
#include "game/world/Tarnel.h"
#include "game/world/Trigger.h"
#include "tests/playthrough/BotPlaythrough.h"

namespace {

constexpr const char* LevelId = "level_stonehenge";

class Chapter5Playthrough : public BotPlaythrough {
protected:
    Chapter5Playthrough() {
        route = Route::Load("Chapter5");
        StoreReturningPlayer(5);
    }

    void EnterChapter() {
        BootInto("Chapter5");
        level = dynamic_cast<Level4*>(gui->ActiveLevel());
        ASSERT_NE(level, nullptr);
    }
    LevelProgress Stored() { return StoredLevel(LevelId); }
    // The data of a milestone the record holds, or none.
    std::optional<std::vector<int>> Milestone(const std::string& key) {
        const LevelProgress p = Stored();
        if (!p.levelPuzzles || !p.levelPuzzles->count(key)) return std::nullopt;
        const auto& saved = p.levelPuzzles->at(key);
        return saved && saved->matrix ? *saved->matrix : std::vector<int>{};
    }
    Trigger* Plate(int n) {
        const engine::Ref<Trigger>* plates[] = {&level->_triggerPuzzleBox1, &level->_triggerPuzzleBox2,
                                                &level->_triggerPuzzleBox3, &level->_triggerPuzzleBox4};
        return plates[n - 1]->Get();
    }
    Gate* BridgeGate(int n) {
        return (n == 1 ? level->_bridgeGate1 : n == 2 ? level->_bridgeGate2 : level->_bridgeGate3).Get();
    }
    std::vector<PuzzleSymbol*> Symbols() {
        return {level->_symbolYellow.Get(), level->_symbolGreen.Get(), level->_symbolBlue.Get(),
                level->_symbolRed.Get()};
    }
    static bool TierShown(Tarnel* tower, int tier) {
        for (PuzzleBase* p : tower->GetTier(tier))
            if (!p || !p->gameObject()->activeInHierarchy()) return false;
        return true;
    }
    bool NearCheckpoint(int index) {
        return engine::Distance(bot->Position(), level->playerCheckpoints[index]->position()) < 0.3f;
    }

    // A tier's four puzzles, walking the leg to the first; the record keeps all four.
    void SolveTier(Tarnel* tower, int tier, const std::string& leg, const std::string& key) {
        ASSERT_TRUE(RunUntil([&] { return TierShown(tower, tier) && Idle(); }, 30))
            << tower->gameObject()->name << " tier " << tier << " does not rise";
        bool first = true;
        for (PuzzleBase* p : tower->GetTier(tier)) {
            if (p->IsCompleted()) continue;
            ASSERT_NO_FATAL_FAILURE(Enter(p, first ? leg : ""));
            first = false;
            ASSERT_NO_FATAL_FAILURE(DrawGrid(p));
            ASSERT_NO_FATAL_FAILURE(WaitSolved(p));
        }
        EXPECT_EQ(SolvedSlots(Stored(), key), 4);
    }

    // The four hub plates, one after the other: each rewrites the plates' states, the last fills the
    // box, which opens onto its push stones.
    void PressHubPlates() {
        for (int n : {1, 3, 4, 2}) {
            Trigger* plate = Plate(n);
            WaitIdle();
            Walk("toPlate" + std::to_string(n), [&] { return plate->IsTriggered(); });
            ASSERT_TRUE(RunUntil([&] { return plate->IsTriggered(); }, 2))
                << "plate " << n << " is not pressed";
            const auto plates = Milestone(Level4::BaseBoxKey);
            ASSERT_TRUE(plates && plates->size() == 4) << "plate " << n << " is not saved";
            EXPECT_EQ((*plates)[static_cast<size_t>(n - 1)], 1);
        }
        EXPECT_EQ(Stored().lastTarnelInteraction, 0) << "all four down";
        ASSERT_TRUE(
            RunUntil([&] { return level->_puzzleButtons->gameObject()->activeInHierarchy() && Idle(); }, 20))
            << "the box does not open onto its stones";
    }
    // The push stones by their pattern raise the base tower; its two tiers open the bridge gates.
    void OpenTheBridge() {
        PuzzleButtons* stones = level->_puzzleButtons.Get();
        Enter(stones, "toStones");
        PressStones(stones);
        WaitSolved(stones);
        EXPECT_TRUE((*Stored().puzzleBoxesStates)[Level4::PuzzleButtonsBox]);
        EXPECT_FALSE(BridgeGate(1)->IsOpened());
        SolveTier(level->_baseTarnel.Get(), 1, "toBaseTier1", "p3t1");
        SolveTier(level->_baseTarnel.Get(), 2, "toBaseTier2", "p3t2");
        ASSERT_TRUE(RunUntil(
            [&] {
                return BridgeGate(1)->IsOpened() && BridgeGate(2)->IsOpened() && BridgeGate(3)->IsOpened() &&
                       Idle();
            },
            30))
            << "the bridge gates stay shut";
    }
    // Over the bridge: the lock, stroked to the code the blue island's numbers show, raises the end
    // tower; its second tier wakes the four symbol stones.
    void RaiseTheEndTower() {
        PuzzleSlots* lock = level->_endPuzzleSlots.Get();
        Enter(lock, "toEndSlots");
        TurnWheels(lock);
        WaitSolved(lock);
        EXPECT_EQ(Milestone(Level4::EndSlotsKey), lock->GetCode());
        SolveTier(level->_endTarnel.Get(), 1, "toEndTier1", "p4t1");
        SolveTier(level->_endTarnel.Get(), 2, "toEndTier2", "p4t2");
        for (PuzzleSymbol* symbol : Symbols())
            EXPECT_TRUE(symbol->gameObject()->activeInHierarchy());
    }
    // Each stone pressed on until its symbol is the right one; leaving the last opens the end portal,
    // whose zone ends the chapter, and the shell moves on to chapter 6.
    void SetTheSymbolsAndLeave() {
        bool first = true;
        for (PuzzleSymbol* symbol : Symbols()) {
            ASSERT_NO_FATAL_FAILURE(Enter(symbol, first ? "toSymbols" : ""));
            first = false;
            engine::Transform* press = symbol->transform()->Find("Canvas/Press");
            ASSERT_NE(press, nullptr);
            // The stone takes a press once it is back out.
            for (int presses = 0; presses < 20 && !symbol->IsCorrect(); ++presses) {
                const int shown = symbol->CurrentSymbolIndex();
                bot->ClickElement(press->gameObject());
                RunUntil([&] { return symbol->CurrentSymbolIndex() != shown; }, 2);
                bot->Seconds(0.3);
            }
            ASSERT_TRUE(symbol->IsCorrect()) << symbol->gameObject()->name << " never shows its symbol";
            bot->Press(SDL_SCANCODE_BACKSPACE);
            engine::Ref<PuzzleBase> alive(symbol);
            ASSERT_TRUE(RunUntil([&] { return !alive->IsActive() && !alive->isPanning; }, 5))
                << symbol->gameObject()->name << " is not left";
        }
        ASSERT_TRUE(RunUntil(
            [&] { return level->_endLevelTrigger->GetComponent<engine::Collider>()->enabled() && Idle(); },
            25))
            << "the end zone does not open";
        EXPECT_TRUE(Milestone(Level4::EndSymbolsKey));
        Walk("toEndZone", [&] { return level->EndSequence().levelFinished; });
        ASSERT_TRUE(RunUntil([&] { return level->EndSequence().levelFinished; }, 3))
            << "the zone ends nothing";
        EXPECT_TRUE(Stored().isCompleted);
        EXPECT_EQ(StoredRecord().currentLevel, 6);
        ASSERT_TRUE(RunUntil([&] { return InChapter("Chapter6"); }, Level4::HandOffAfter + 60))
            << "chapter 6 does not follow: " << h->engine().activeScene()->name() << " screen "
            << static_cast<int>(gui->CurrentScreen()) << " loaded " << gui->IsLevelLoaded() << " controls "
            << bot->ControlsOn() << " in " << (h->scenes().GetSceneByName("Chapter6") ? "yes" : "no");
    }

    Level4* level = nullptr;
};

TEST_F(Chapter5Playthrough, TheBotFinishesTheChapterOverTheBridgeWithFreshStartsOnTheWay) {
    ASSERT_NO_FATAL_FAILURE(EnterChapter());
    EXPECT_FALSE(level->_puzzleButtons->gameObject()->activeInHierarchy()) << "the stones wait in the box";
    ASSERT_NO_FATAL_FAILURE(PressHubPlates());

    // The box full: a fresh start finds it open on its stones, the plates down, at the hub's checkpoint.
    ASSERT_NO_FATAL_FAILURE(EnterChapter());
    EXPECT_TRUE(Plate(1)->IsCompleted() && Plate(4)->IsCompleted());
    EXPECT_EQ(level->_puzzleBox->PuzzlesCompleted(), 4);
    EXPECT_TRUE(level->_puzzleButtons->gameObject()->activeInHierarchy());
    EXPECT_TRUE(NearCheckpoint(0));
    ASSERT_NO_FATAL_FAILURE(OpenTheBridge());

    // The base tower complete: the gates stand open at once.
    ASSERT_NO_FATAL_FAILURE(EnterChapter());
    EXPECT_TRUE(BridgeGate(1)->IsOpened() && BridgeGate(3)->IsOpened());
    EXPECT_TRUE(Idle()) << "no show replays";
    ASSERT_NO_FATAL_FAILURE(RaiseTheEndTower());
    ASSERT_NO_FATAL_FAILURE(SetTheSymbolsAndLeave());
}

} // namespace
