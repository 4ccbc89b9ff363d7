// Chapter 5 played by the player bot in a window, by keys and mouse. On the yellow island the crystal
// box from the spawn plate is carried onto a key plane, which readies the green portal; the green
// tower's two tiers bring the second box, carried back through two portals onto the other plane, which
// readies the blue portal; the blue tower lights the lock's numbers and readies the red portal; on the
// red island the sequence lights the hub's push-stone pattern. In the hub the four plates fill the
// puzzle box, its push stones raise the base tower, whose two tiers open the bridge gates; over the
// bridge the number-wheel lock raises the end tower, whose second tier wakes the symbol stones; with
// every symbol right the end portal opens and its zone ends the chapter, and the story leads into
// chapter 6. The art pieces are found on the way. Each test starts from the stored record of a
// milestone, and the game is started again at the milestones between.
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "game/effects/MaterialSlots.h"
#include "game/foundation/AchievementsManager.h"
#include "game/levels/Level4.h"
#include "game/puzzles/PuzzleBox.h"
#include "game/puzzles/PuzzleSequence.h"
#include "game/puzzles/PuzzleSequenceLinker.h"
#include "game/puzzles/PuzzleSymbol.h"
#include "game/world/ActionTrigger.h"
#include "game/world/CrystalBox.h"
#include "game/world/Gate.h"
#include "game/world/Tarnel.h"
#include "game/world/Trigger.h"
#include "tests/playthrough/BotPlaythrough.h"

namespace {

constexpr const char* LevelId = "level_stonehenge";

// Milestones as the record holds them, with what each saves.
using Milestones = std::map<std::string, std::optional<std::vector<int>>>;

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
    engine::Transform* Checkpoint(int index) {
        return level->playerCheckpoints[static_cast<size_t>(index)].Get();
    }

    // The record of a player part-way through, standing at the checkpoint: the towers given (by their
    // numbers) complete, the milestones, the push stones solved or not and the art pieces found. The
    // towers' solved forms are taken from the chapter as it loads at a first start.
    void StoreProgress(const std::vector<int>& towers, const Milestones& milestones, bool stones,
                       const std::vector<bool>& art, int checkpoint) {
        EnterChapter();
        auto progress = std::make_shared<LevelProgress>(LevelId, true);
        progress->isPlayed = true;
        progress->tierPuzzles.emplace();
        const std::map<int, std::pair<Tarnel*, int>> byNumber = {
            {Level4::GreenTower, {level->_greenTarnel.Get(), 2}},
            {Level4::BlueTower, {level->_blueTarnel.Get(), 1}},
            {Level4::BaseTower, {level->_baseTarnel.Get(), 2}},
            {Level4::EndTower, {level->_endTarnel.Get(), 2}}};
        for (int n : towers) {
            const auto [tower, tiers] = byNumber.at(n);
            for (int tier = 1; tier <= tiers; ++tier) {
                LevelProgress::TierSlots slots;
                for (PuzzleBase* p : tower->GetTier(tier)) {
                    auto* lines = dynamic_cast<PuzzleLines*>(p);
                    slots.push_back(PuzzleProgress{lines ? lines->gridMatrixCompleted : *p->GetGridMatrix()});
                }
                (*progress->tierPuzzles)["p" + std::to_string(n) + "t" + std::to_string(tier)] = slots;
            }
        }
        auto& saved = progress->levelPuzzles.emplace();
        for (const auto& [key, data] : milestones)
            saved[key] = data ? std::optional<PuzzleProgress>(PuzzleProgress{*data}) : std::nullopt;
        progress->triggerStates = std::vector<bool>(Level4::TriggerCount, false);
        progress->puzzleBoxesStates = std::vector<bool>(Level4::BoxCount, false);
        (*progress->puzzleBoxesStates)[Level4::PuzzleButtonsBox] = stones;
        progress->artPieces = art;
        progress->lastTarnelInteraction = checkpoint;
        SaveData data = StoredRecord();
        data.levelsProgress = std::vector<std::shared_ptr<LevelProgress>>{progress};
        StoreWholeRecord(data);
    }
    // The islands done: both boxes placed, the three island towers complete, the red sequence played.
    static Milestones Islands() {
        return {{Level4::YellowBoxKey, std::vector<int>{1}},
                {Level4::GreenBoxKey, std::nullopt},
                {Level4::RedSequenceKey, std::nullopt}};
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
    // An ornament glows in its end colour.
    static bool Lit(Ornament* ornament) {
        MeshColorLerp* lerp = ornament ? ornament->_colorLerp.Get() : nullptr;
        if (!lerp || !lerp->_renderer) return false;
        const engine::Color shown =
            MaterialSlots::GetColor(lerp->_renderer.Get(), lerp->_materialIndex, lerp->_materialProperty);
        return glm::length(
                   glm::vec4(shown.r - lerp->_to.r, shown.g - lerp->_to.g, shown.b - lerp->_to.b, 0)) < 0.05f;
    }

    // Walks up to the portal by the leg and on through its surface; it takes the player to the other
    // side.
    void Ride(const std::string& portal) {
        WaitIdle();
        Walk("to" + portal);
        ASSERT_TRUE(bot->RidePortal(route.Leg("through" + portal).front(), "through " + portal));
        WaitIdle();
    }
    // Walks the leg with the box carried before the player, until done holds or the leg ends.
    void Carry(CrystalBox* box, const std::string& leg, const std::function<bool()>& done = nullptr) {
        Walk(leg, done);
        ASSERT_TRUE((done && done()) || box->IsPicked()) << "the box was dropped on '" << leg << "'";
    }
    // Walks the route's leg to an art piece and into it, until the record keeps it and its show is over.
    void FindArt(int id, const std::string& leg) {
        std::vector<engine::Vector3> via;
        for (const Waypoint& w : route.Leg(leg))
            via.push_back(bot->Where(w));
        CollectArt(LevelId, id, via);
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

    // ---- the islands -------------------------------------------------------------------------------

    // Through the yellow portal onto the spawn plate: a crystal box comes, which the player picks up.
    CrystalBox* FetchTheYellowBox() {
        Ride("YellowHub");
        Trigger* plate = level->_spawnBoxTrigger.Get();
        Walk("toSpawnPlate", [&] { return plate->IsTriggered(); });
        EXPECT_TRUE(RunUntil([&] { return plate->IsTriggered(); }, 2)) << "the spawn plate is not pressed";
        EXPECT_EQ(Stored().lastTarnelInteraction, Level4::YellowCheckpoint);
        CrystalBox* box = nullptr;
        EXPECT_TRUE(RunUntil([&] { return (box = level->_yellowBox.Get()) && Idle(); }, 10))
            << "no box comes";
        if (!box) return nullptr;
        // It lands and grows to full size.
        bot->Seconds(2);
        EXPECT_TRUE(bot->PickUp(box));
        return box;
    }
    // Carried through the right crystal zone over the right plane, which shows the key, and on over it
    // again (back, if the first pass made only one entry): the box counts as placed there and is let go;
    // the green portal is readied.
    void PlaceTheYellowBox(CrystalBox* box) {
        ASSERT_NE(box, nullptr);
        const engine::Ref<CrystalBox> alive(box);
        auto placed = [&] { return Milestone(Level4::YellowBoxKey).has_value(); };
        Carry(box, "overRightPlane", placed);
        EXPECT_TRUE(Lit(level->_yellowRightPlane.Get())) << "the right plane does not wake";
        if (!placed()) Carry(box, "backOverRightPlane", placed);
        ASSERT_TRUE(RunUntil(placed, 3)) << "the box does not count as placed";
        EXPECT_EQ(*Milestone(Level4::YellowBoxKey), std::vector<int>{1}) << "on the right plane";
        ASSERT_TRUE(alive);
        WaitIdle();
        EXPECT_FALSE(box->IsPicked()) << "a placed box is let go";
        EXPECT_TRUE(Lit(level->_yellowPortalPlane.Get())) << "the first entry lights the key's plane";
        EXPECT_TRUE(level->_yellowPortalSymbol->gameObject()->activeInHierarchy()) << "the key shows";
    }
    // Back through the yellow set to the hub and through the green one; its tower's two tiers bring the
    // green box.
    void RaiseTheGreenTower() {
        Ride("YellowIsland");
        Ride("GreenHub");
        EXPECT_EQ(Stored().lastTarnelInteraction, Level4::GreenCheckpoint) << "arrived on the green island";
        SolveTier(level->_greenTarnel.Get(), 1, "toGreenTier1", "p1t1");
        SolveTier(level->_greenTarnel.Get(), 2, "toGreenTier2", "p1t2");
        ASSERT_TRUE(RunUntil([&] { return level->_greenBox && Idle(); }, 20)) << "no green box comes";
    }
    // The green box carried through the green set to the hub, where it comes out before the player,
    // through the yellow set and over the left plane: the blue portal is readied.
    void PlaceTheGreenBox() {
        CrystalBox* box = level->_greenBox.Get();
        ASSERT_NE(box, nullptr);
        bot->Seconds(2);
        ASSERT_TRUE(bot->PickUp(box));
        for (const char* portal : {"GreenIsland", "YellowHub"}) {
            Carry(box, std::string("to") + portal);
            ASSERT_TRUE(bot->RidePortal(route.Leg(std::string("through") + portal).front(), portal));
            ASSERT_TRUE(RunUntil(
                [&] { return engine::Distance(box->transform()->position(), bot->Position()) < 5; }, 3))
                << "the box does not come through " << portal << " with the player";
            bot->Seconds(1);
            ASSERT_TRUE(bot->PickUp(box)) << "after " << portal;
        }
        Carry(box, "overLeftPlane", [&] { return Milestone(Level4::GreenBoxKey).has_value(); });
        ASSERT_TRUE(RunUntil([&] { return Milestone(Level4::GreenBoxKey).has_value(); }, 3))
            << "the green box does not count as placed";
        EXPECT_FALSE(box->IsPicked()) << "a placed box is let go";
        WaitIdle();
    }
    // Back to the hub and through the blue set: the blue tower's puzzles light the numbers one each and
    // ready the red portal.
    void RaiseTheBlueTower() {
        Ride("YellowIsland");
        Ride("BlueHub");
        EXPECT_EQ(Stored().lastTarnelInteraction, Level4::BlueCheckpoint);
        SolveTier(level->_blueTarnel.Get(), 1, "toBlueTier1", "p2t1");
        WaitIdle();
        for (Ornament* number : {level->_blueNumber1.Get(), level->_blueNumber2.Get(),
                                 level->_blueNumber3.Get(), level->_blueNumber4.Get()})
            EXPECT_TRUE(Lit(number));
    }
    // Through the red set into the rain: the stones pressed in the order the bars beside them show,
    // station by station, light the hub's push-stone pattern.
    void PlayTheRedSequence() {
        Ride("BlueIsland");
        Ride("RedHub");
        EXPECT_EQ(Stored().lastTarnelInteraction, Level4::RedCheckpoint);
        EXPECT_TRUE(level->_complexRain->activeSelf()) << "the heavy rain";
        PuzzleSequenceLinker* linker = level->_redSequenceLinker.Get();
        PuzzleSequence* open = nullptr;
        for (int id : linker->_sequence) {
            PuzzleSequence* station = nullptr;
            const StoneButton* stone = nullptr;
            for (const auto& ref : linker->_linkedPuzzles)
                for (const StoneButton& b : ref->buttons)
                    if (b.id == id) station = ref.Get(), stone = &b;
            ASSERT_NE(station, nullptr) << "no station has stone " << id;
            if (station != open) {
                if (open && open->IsActive()) LeavePuzzle(open);
                ASSERT_NO_FATAL_FAILURE(Enter(station, open ? "" : "toRedStations"));
                open = station;
            }
            bot->ClickElement(stone->myButton->gameObject());
            ASSERT_TRUE(RunUntil([&] { return stone->isPressed && !stone->isAnimating; }, 3))
                << "stone " << id << " does not go down";
            bot->Seconds(0.3);
        }
        ASSERT_TRUE(RunUntil([&] { return Milestone(Level4::RedSequenceKey).has_value(); }, 5))
            << "the sequence is not done";
        WaitSolved(open);
        EXPECT_TRUE(RunUntil([&] { return Lit(level->_buttonsOrnament.Get()) && Idle(); }, 10))
            << "the pattern's ornament does not light";
    }
    void LeavePuzzle(PuzzleBase* p) {
        bot->Press(SDL_SCANCODE_BACKSPACE);
        engine::Ref<PuzzleBase> alive(p);
        ASSERT_TRUE(RunUntil([&] { return !alive->IsActive() && !alive->isPanning; }, 5))
            << p->gameObject()->name << " is not left";
    }

    // ---- the hub and the end island ----------------------------------------------------------------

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
        EXPECT_EQ(Stored().lastTarnelInteraction, Level4::HubCheckpoint) << "all four down";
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
        Enter(lock, "artToEndSlots");
        TurnWheels(lock);
        WaitSolved(lock);
        EXPECT_EQ(Milestone(Level4::EndSlotsKey), lock->GetCode());
        SolveTier(level->_endTarnel.Get(), 1, "toEndTier1", "p4t1");
        SolveTier(level->_endTarnel.Get(), 2, "toEndTier2", "p4t2");
        for (PuzzleSymbol* symbol : Symbols())
            EXPECT_TRUE(symbol->gameObject()->activeInHierarchy());
    }
    // Each stone pressed on until its symbol is the right one; leaving the last opens the end portal,
    // whose zone ends the chapter, and the story leads into chapter 6.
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
            LeavePuzzle(symbol);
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
        ExpectStoryInto("Chapter6");
    }

    Level4* level = nullptr;
};

TEST_F(Chapter5Playthrough, TheYellowBoxOnItsPlaneReadiesTheGreenPortalWhoseTowerBringsTheSecondBox) {
    ASSERT_NO_FATAL_FAILURE(EnterChapter());
    EXPECT_FALSE(level->_yellowPortalSymbol->gameObject()->activeInHierarchy()) << "the key waits";
    CrystalBox* box = FetchTheYellowBox();
    ASSERT_NO_FATAL_FAILURE(PlaceTheYellowBox(box));

    // Placed: a fresh start finds the box on its plane and the player on the yellow island.
    ASSERT_NO_FATAL_FAILURE(EnterChapter());
    ExpectAt(Checkpoint(Level4::YellowCheckpoint));
    ASSERT_NE(level->_yellowBox.Get(), nullptr);
    EXPECT_LT(engine::Distance(level->_yellowBox->transform()->position(),
                               level->_crystalBoxSpawnRight->position()),
              0.5f);
    EXPECT_TRUE(level->_yellowPortalSymbol->gameObject()->activeInHierarchy());
    ASSERT_NO_FATAL_FAILURE(RaiseTheGreenTower());
}

// The first box with a pad alone and with fingers alone: through the portal, the box picked up from
// its plate, carried, let go on open ground, picked up again and carried onto its plane, and back
// through the portal.
class Chapter5FirstBoxByDevice : public Chapter5Playthrough,
                                 public ::testing::WithParamInterface<PlayerBot::Device> {
protected:
    Chapter5FirstBoxByDevice() { device = GetParam(); }
};

TEST_P(Chapter5FirstBoxByDevice, TheBoxIsCarriedLetGoPickedUpAgainAndPlacedBetweenTwoPortalRides) {
    ASSERT_NO_FATAL_FAILURE(EnterChapter());
    CrystalBox* box = FetchTheYellowBox();
    ASSERT_TRUE(box && box->IsPicked());
    const engine::Ref<CrystalBox> alive(box);
    // Carried towards the planes, short of them, and let go there.
    const Waypoint shortOfThePlanes = route.Leg("overRightPlane").front();
    ASSERT_TRUE(bot->WalkTo(shortOfThePlanes, nullptr, "carrying the box"));
    ASSERT_TRUE(alive && box->IsPicked()) << "dropped on the way";
    ASSERT_TRUE(bot->Drop(box));
    bot->Seconds(1);
    ASSERT_TRUE(alive);
    EXPECT_LT(engine::Distance(box->transform()->position(), bot->Position()), 3) << "it rests where it fell";
    EXPECT_FALSE(Milestone(Level4::YellowBoxKey).has_value()) << "let go short of the planes";
    ASSERT_TRUE(bot->PickUp(box));
    ASSERT_NO_FATAL_FAILURE(PlaceTheYellowBox(box));
    Ride("YellowIsland");
    EXPECT_GT(bot->Position().x, -60) << "back in the hub";
}

INSTANTIATE_TEST_SUITE_P(PadAndTouch, Chapter5FirstBoxByDevice,
                         ::testing::Values(PlayerBot::Device::Gamepad, PlayerBot::Device::Touch), DeviceName);

TEST_F(Chapter5Playthrough, TheGreenBoxThroughTwoPortalsThenTheBlueTowerAndTheRedSequence) {
    StoreProgress({Level4::GreenTower}, {{Level4::YellowBoxKey, std::vector<int>{1}}}, false,
                  {false, false, false}, Level4::GreenCheckpoint);
    // The tower complete and its box not yet placed: the box waits at its spawn.
    ASSERT_NO_FATAL_FAILURE(EnterChapter());
    ExpectAt(Checkpoint(Level4::GreenCheckpoint));
    ASSERT_NO_FATAL_FAILURE(PlaceTheGreenBox());
    ASSERT_NO_FATAL_FAILURE(RaiseTheBlueTower());
    ASSERT_NO_FATAL_FAILURE(PlayTheRedSequence());
    ASSERT_NO_FATAL_FAILURE(FindArt(1, "toRedArt"));

    // The sequence done: a fresh start finds the pattern lit in the hub, the player on the red island.
    ASSERT_NO_FATAL_FAILURE(EnterChapter());
    ExpectAt(Checkpoint(Level4::RedCheckpoint));
    EXPECT_TRUE(Lit(level->_buttonsOrnament.Get()));
    Ride("RedIsland");
    EXPECT_FALSE(level->_complexRain->activeSelf()) << "the rain eases in the hub";
}

TEST_F(Chapter5Playthrough, TheHubPlatesAndPushStonesRaiseTheBaseTowerWhichOpensTheBridge) {
    StoreProgress({Level4::GreenTower, Level4::BlueTower}, Islands(), false, {false, true, false},
                  Level4::RedCheckpoint);
    ASSERT_NO_FATAL_FAILURE(EnterChapter());
    Ride("RedIsland");
    EXPECT_FALSE(level->_puzzleButtons->gameObject()->activeInHierarchy()) << "the stones wait in the box";
    ASSERT_NO_FATAL_FAILURE(PressHubPlates());

    // The box full: a fresh start finds it open on its stones, the plates down, at the hub's checkpoint.
    ASSERT_NO_FATAL_FAILURE(EnterChapter());
    EXPECT_TRUE(Plate(1)->IsCompleted() && Plate(4)->IsCompleted());
    EXPECT_EQ(level->_puzzleBox->PuzzlesCompleted(), 4);
    EXPECT_TRUE(level->_puzzleButtons->gameObject()->activeInHierarchy());
    ExpectAt(Checkpoint(Level4::HubCheckpoint));
    ASSERT_NO_FATAL_FAILURE(FindArt(0, "toHubArt"));
    ASSERT_NO_FATAL_FAILURE(OpenTheBridge());
}

TEST_F(Chapter5Playthrough, OverTheOpenBridgeTheLockAndTheEndTowerWakeTheSymbolsAndTheStoryLeadsOn) {
    Milestones done = Islands();
    done[Level4::BaseBoxKey] = std::vector<int>{1, 1, 1, 1};
    StoreProgress({Level4::GreenTower, Level4::BlueTower, Level4::BaseTower}, done, true, {true, true, false},
                  Level4::HubCheckpoint);
    // The base tower complete: the gates stand open at once.
    ASSERT_NO_FATAL_FAILURE(EnterChapter());
    EXPECT_TRUE(BridgeGate(1)->IsOpened() && BridgeGate(3)->IsOpened());
    EXPECT_TRUE(Idle()) << "no show replays";
    ASSERT_NO_FATAL_FAILURE(FindArt(2, "toEndArt"));
    EXPECT_TRUE(AchievementsManager::Instance()->IsUnlocked(Achievement::ACH_LEVEL_5_ART))
        << "the last piece";
    ASSERT_NO_FATAL_FAILURE(RaiseTheEndTower());
    ASSERT_NO_FATAL_FAILURE(SetTheSymbolsAndLeave());
}

} // namespace
