// Chapter 3 played by the player bot in a window: the boxes' plate, a first sequence's stones clicked,
// both towers' line puzzles drawn with the pointer, the second sequences pressed in the order of their
// marks, the entry wheels turned to the code tower's code, the teleport lines, the crystal carried onto
// its plate and the walk through the portal into the end zone, until the shell hands over to chapter 4;
// and fresh starts of the game on the stored record at the chapter's milestones, where a crystal let go
// in the water breaks and comes back to its stand; the chapter's art pieces found on the way and counted
// in the chapter list.
#include <algorithm>
#include <memory>

#include "game/foundation/Analytics.h"
#include "game/levels/Level2.h"
#include "game/puzzles/PuzzleBox.h"
#include "game/puzzles/PuzzleSequence.h"
#include "game/world/ActionTrigger.h"
#include "game/world/CrystalBox.h"
#include "game/world/Gate.h"
#include "game/world/LinkedPortals.h"
#include "game/world/RotatingTarnel.h"
#include "game/world/Tarnel.h"
#include "game/world/Trigger.h"
#include "game/world/WoodGate.h"
#include "tests/playthrough/BotPlaythrough.h"

namespace {

constexpr int ChapterNumber = 3;

class Chapter3Playthrough : public BotPlaythrough {
protected:
    Chapter3Playthrough() {
        route = Route::Load("Chapter3");
        StoreReturningPlayer(ChapterNumber);
    }

    void EnterChapter() {
        BootInto("Chapter3");
        level = dynamic_cast<Level2*>(gui->ActiveLevel());
        ASSERT_NE(level, nullptr);
    }
    LevelProgress Stored() { return StoredLevel("level_maze"); }
    Tarnel* Tower(int n) { return (n == 1 ? level->firstTarnel : level->secondTarnel).Get(); }
    bool TierShown(int tower, int tier) {
        for (PuzzleBase* p : Tower(tower)->GetTier(tier))
            if (!p || !p->gameObject()->activeInHierarchy()) return false;
        return true;
    }
    PuzzleSequence* Second(int i) {
        return (i == 0   ? level->secondPuzzleSequence1
                : i == 1 ? level->secondPuzzleSequence2
                         : level->secondPuzzleSequence3)
            .Get();
    }
    WoodGate* WoodGateOf(int i) {
        return (i == 0 ? level->_woodGate1 : i == 1 ? level->_woodGate2 : level->_woodGate3).Get();
    }

    // Clicks a station's stones on their squares in the order of their ids.
    void PressInOrder(PuzzleSequence* station, const std::vector<int>& order) {
        for (int id : order) {
            auto stone = std::find_if(station->buttons.begin(), station->buttons.end(),
                                      [&](const StoneButton& b) { return b.Id() == id; });
            ASSERT_NE(stone, station->buttons.end()) << station->gameObject()->name << " has no stone " << id;
            ASSERT_NE(stone->myButton.Get(), nullptr);
            bot->ClickElement(stone->myButton->gameObject());
            ASSERT_TRUE(RunUntil([&] { return stone->IsPressed() && !stone->isAnimating; }, 3))
                << "stone " << id << " of " << station->gameObject()->name << " does not go down";
            bot->Seconds(0.3);
        }
    }

    // The plate lights the first boxes, which open on their sequences.
    void StepOnThePlate() {
        Trigger* plate = level->groundTriggerBoxes.Get();
        Walk("toPlate", [&] { return plate->IsTriggered(); });
        ASSERT_TRUE(RunUntil([&] { return plate->IsTriggered(); }, 2)) << "the plate is not pressed";
        EXPECT_TRUE((*Stored().triggerStates)[0]);
        EXPECT_TRUE(level->hints[0]->IsAvailable());
        ASSERT_TRUE(RunUntil(
            [&] { return level->firstPuzzleSequence1->gameObject()->activeInHierarchy() && Idle(); }, 20))
            << "the first box does not open on its sequence";
    }
    // The first sequence's stones top to bottom: the first tower rises, then the second.
    void PlayFirstSequence() {
        PuzzleSequence* station = level->firstPuzzleSequence1.Get();
        EXPECT_FALSE(TierShown(1, 1)) << "the towers wait for a first sequence";
        Enter(station, "toFirstSequence");
        PressInOrder(station, {1, 2, 3});
        WaitSolved(station);
        ASSERT_TRUE(RunUntil([&] { return TierShown(1, 1) && TierShown(2, 1) && Idle(); }, 40))
            << "the towers do not rise";
        EXPECT_TRUE(level->firstPuzzleSequence2->IsCompleted()) << "both first sequences are done";
        EXPECT_TRUE((*Stored().puzzleBoxesStates)[0]);
        EXPECT_TRUE(level->hints[0]->IsCompleted);
    }
    // A tier's puzzles from the first unsolved one on, walking the leg to the first; at most count.
    void SolveTier(int tower, int tier, const std::string& leg, int count = 4) {
        ASSERT_TRUE(RunUntil([&] { return TierShown(tower, tier) && Idle(); }, 30))
            << "tower " << tower << " tier " << tier << " does not rise";
        bool first = true;
        for (PuzzleBase* p : Tower(tower)->GetTier(tier)) {
            if (p->IsCompleted()) continue;
            if (count-- == 0) break;
            Enter(p, first ? leg : "");
            first = false;
            DrawGrid(p);
            WaitSolved(p);
        }
        EXPECT_EQ(Stored().lastTarnelInteraction, tower - 1);
    }
    // Every tier of both towers: the fourth opens the linked boxes on the second sequences.
    void SolveTowers() {
        SolveTier(1, 1, "toTower1Tier1");
        EXPECT_EQ(SolvedSlots(Stored(), "p1t1"), 4);
        SolveTier(1, 2, "toTower1Tier2");
        EXPECT_TRUE(level->hints[1]->IsCompleted);
        SolveTier(2, 1, "toTower2Tier1");
        SolveTier(2, 2, "toTower2Tier2");
        EXPECT_TRUE(level->hints[2]->IsCompleted);
        EXPECT_EQ(SolvedSlots(Stored(), "p2t2"), 4);
        ASSERT_TRUE(RunUntil(
            [&] {
                for (int i = 0; i < 3; ++i)
                    if (!Second(i)->gameObject()->activeInHierarchy()) return false;
                return Idle();
            },
            40))
            << "the linked boxes do not open";
    }
    // The stations in the order of their stones' ids, as the marks show it: the last one, the real
    // sequence, opens its wood gate, and the code tower rises behind.
    void PlaySecondSequences() {
        std::vector<int> order{0, 1, 2};
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return Second(a)->buttonIDs[0] < Second(b)->buttonIDs[0]; });
        EXPECT_EQ(order.back(), level->RealSecondSequence()) << "the real sequence ends the order";
        Walk("toSecondSequences");
        for (int i : order) {
            PuzzleSequence* station = Second(i);
            // Along the front of the row, clear of the other stations' zones.
            const engine::Vector3 at = station->transform()->position();
            ASSERT_TRUE(bot->WalkTo(Waypoint{"", {}, {at.x, 0, at.z - 5}, 0.3f}));
            Enter(station);
            PressInOrder(station, {station->buttonIDs[0]});
            ASSERT_TRUE(RunUntil([&] { return !station->IsActive() && !station->isPanning; }, 8))
                << station->gameObject()->name << " does not close";
            if (i != order.back()) {
                EXPECT_TRUE(WoodGateOf(i)->GetComponent<engine::Collider>()->enabled())
                    << "a station before the last opens no gate";
            }
        }
        ASSERT_TRUE(RunUntil([&] { return level->codeTarnel->isActive && Idle(); }, 40))
            << "the code tower does not rise";
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(WoodGateOf(i)->GetComponent<engine::Collider>()->enabled()) << "wood gate " << i;
        const LevelProgress p = Stored();
        EXPECT_TRUE((*p.puzzleBoxesStates)[1]);
        EXPECT_EQ(p.lastTarnelInteraction, 2);
    }
    // The code tower shows the code; the wheels turned to it open the white gate.
    void PlayWheels() {
        PuzzleSlots* wheels = level->_entryGateSlots.Get();
        EXPECT_FALSE(level->_whiteGate->IsOpened());
        Enter(wheels, "toWheels");
        TurnWheels(wheels);
        WaitSolved(wheels);
        ASSERT_TRUE(RunUntil([&] { return level->_whiteGate->IsOpened() && Idle(); }, 20))
            << "the white gate stays shut";
        EXPECT_TRUE((*Stored().puzzleBoxesStates)[2]);
        EXPECT_FALSE(level->codeTarnel->isActive) << "the code tower stops following";
    }
    // Beyond the white gate: the lines sink the code tower and bring the crystal.
    void PlayTeleportLines() {
        PuzzleLines* lines = level->_puzzleLinesTeleport.Get();
        Enter(lines, "toTeleportLines");
        DrawLines(lines);
        WaitSolved(lines);
        ASSERT_TRUE(RunUntil([&] { return level->SpawnedCrystal() && Idle(); }, 25)) << "no crystal came";
        const LevelProgress p = Stored();
        ASSERT_TRUE(p.levelPuzzles.has_value());
        EXPECT_TRUE(p.levelPuzzles->count(Level2::TeleportLinesID));
    }
    // The crystal on its stand, picked up with a click.
    CrystalBox* PickUpCrystal() {
        CrystalBox* box = level->SpawnedCrystal();
        if (!box) {
            ADD_FAILURE() << "no crystal";
            return nullptr;
        }
        bot->Seconds(2); // it lands on its stand
        Walk("toCrystal");
        EXPECT_TRUE(bot->PickUp(box));
        return box;
    }
    // Walks until the carried box is over a floor point (or done holds), then lets it go.
    void CarryOver(CrystalBox* box, const engine::Vector3& over, const std::function<bool()>& done) {
        auto boxOver = [&] {
            const engine::Vector3 b = box->transform()->position();
            return done() || (std::abs(b.x - over.x) < 0.4f && std::abs(b.z - over.z) < 0.4f);
        };
        ASSERT_TRUE(bot->WalkTo(Waypoint{"", {}, {over.x, 0, over.z}, 0.3f}, boxOver, "carrying the box"));
        ASSERT_TRUE(done() || box->IsPicked()) << "dropped on the way";
        if (!RunUntil(done, 0.5)) {
            ASSERT_TRUE(bot->Drop(box));
        }
        ASSERT_TRUE(RunUntil(done, 5));
    }
    // Let go over the water, the box breaks and a new one comes to the stand with the camera's look.
    void DropCrystalInTheWater() {
        CrystalBox* box = PickUpCrystal();
        ASSERT_NE(box, nullptr);
        const engine::Ref<CrystalBox> first(box);
        engine::GameObject* water = engine::GameObject::Find("Water");
        ASSERT_NE(water, nullptr);
        CarryOver(box, water->transform()->position(), [&] { return !first || first->IsDestroyed(); });
        ASSERT_TRUE(RunUntil(
            [&] { return level->SpawnedCrystal() && level->SpawnedCrystal() != first.Get() && Idle(); }, 20))
            << "no new crystal after the old one broke";
    }
    // Carried over the plate and let go there: the portals open.
    void CarryCrystalToPlate() {
        CrystalBox* box = PickUpCrystal();
        ASSERT_NE(box, nullptr);
        Trigger* plate = level->crystalBoxTrigger.Get();
        CarryOver(box, plate->transform()->position(), [&] { return plate->IsTriggered(); });
        ASSERT_TRUE(RunUntil([&] { return !level->_portalACollider->activeSelf() && Idle(); }, 15))
            << "the portals stay shut";
    }
    // Through portal A into the end court, and on into the end zone: the shell hands over.
    void FinishThroughThePortal() {
        const engine::Vector3 b = level->_portalBTrigger->transform()->position();
        auto inEndCourt = [&] {
            const engine::Vector3 p = bot->Position();
            return std::abs(p.x - b.x) < 6 && p.z > b.z - 4;
        };
        Walk("throughPortalA", inEndCourt);
        ASSERT_TRUE(RunUntil(inEndCourt, 3)) << "the portal does not take the player";
        EXPECT_FALSE(level->EndSequence().levelFinished);
        Walk("toEnd", [&] { return level->EndSequence().levelFinished; });
        ASSERT_TRUE(RunUntil([&] { return level->EndSequence().levelFinished; }, 5)) << "the end zone";
        EXPECT_TRUE(Stored().isCompleted);
        EXPECT_EQ(StoredRecord().currentLevel, 4);
        const auto& events = Analytics::Instance()->sentEvents;
        EXPECT_EQ(std::count(events.begin(), events.end(), "level3_finished"), 1);
        ASSERT_TRUE(RunUntil([&] { return InChapter("Chapter4"); }, 60))
            << "chapter 4 does not follow the story";
    }

    Level2* level = nullptr;
};

// On the way the bot finds the chapter's three art pieces: in the hall's corner by the start, behind the
// second tower and in the code tower's court; the chapter list then counts them all.
TEST_F(Chapter3Playthrough, TheBotFinishesTheChapterStraightThrough) {
    EnterChapter();
    const LevelProgress fresh = Stored();
    EXPECT_EQ(fresh.triggerStates->size(), 1u);
    EXPECT_EQ(fresh.puzzleBoxesStates->size(), 3u);
    for (const auto& hint : level->hints)
        EXPECT_FALSE(hint->IsAvailable()) << "the first hint comes with the plate";
    CollectArt("level_maze", 0, {});
    StepOnThePlate();
    PlayFirstSequence();
    SolveTowers();
    CollectArt("level_maze", 1, {});
    PlaySecondSequences();
    // Between the linked boxes and through the middle wood gate into the court.
    CollectArt("level_maze", 2, {{3, 0, 9}, {3, 0, 16}, {0, 0, 17}, {0, 0, 20}});
    EXPECT_TRUE(Earned(Achievement::ACH_LEVEL_3_ART));
    Walk("backThroughTheGates");
    PlayWheels();
    PlayTeleportLines();
    CarryCrystalToPlate();
    FinishThroughThePortal();
    ExpectAllArtListed(ChapterNumber, 3);
}

TEST_F(Chapter3Playthrough, TheChapterResumesOnTheWayToTheTowers) {
    EnterChapter();
    StepOnThePlate();

    // The plate's flag: the first boxes stand open at once on their sequences.
    EnterChapter();
    EXPECT_TRUE(level->groundTriggerBoxes->IsCompleted());
    EXPECT_EQ(level->firstPuzzleBox1->PuzzlesCompleted(), 4);
    EXPECT_TRUE(level->firstPuzzleSequence1->gameObject()->activeInHierarchy());
    EXPECT_TRUE(level->hints[0]->IsAvailable());
    PlayFirstSequence();
    SolveTier(1, 1, "toTower1Tier1", 2);

    // Both towers stand, two tier puzzles solved, the player at the first tower's checkpoint.
    EnterChapter();
    EXPECT_TRUE(Idle()) << "no show replays";
    EXPECT_TRUE(TierShown(1, 1) && TierShown(2, 1));
    EXPECT_TRUE(level->firstPuzzleSequence2->IsCompleted());
    EXPECT_TRUE(level->hints[0]->IsCompleted);
    EXPECT_TRUE(level->hints[1]->IsAvailable()) << "the first open hint";
    EXPECT_EQ(SolvedSlots(Stored(), "p1t1"), 2);
    const std::vector<PuzzleBase*> tier = Tower(1)->GetTier(1);
    EXPECT_EQ(std::count_if(tier.begin(), tier.end(), [](PuzzleBase* p) { return p->IsCompleted(); }), 2);
    ExpectAt(level->playerCheckpoints[0].Get());
    SolveTier(1, 1, "");
    ASSERT_TRUE(RunUntil([&] { return TierShown(1, 2) && Idle(); }, 30)) << "tier 2 does not rise";
}

TEST_F(Chapter3Playthrough, TheChapterResumesBeyondTheWoodGates) {
    // As the record stands once the real sequence has opened its gate.
    LevelProgress record("level_maze", true);
    record.tierPuzzles.emplace();
    record.triggerStates = std::vector<bool>{true};
    record.puzzleBoxesStates = std::vector<bool>{true, true, false};
    record.lastTarnelInteraction = 2;
    SaveData data = ReturningPlayer(ChapterNumber);
    if (!data.levelsProgress) data.levelsProgress.emplace();
    std::erase_if(*data.levelsProgress, [](const auto& l) { return l && l->name == "level_maze"; });
    data.levelsProgress->push_back(std::make_shared<LevelProgress>(record));
    StoreWholeRecord(data);
    EnterChapter();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(WoodGateOf(i)->GetComponent<engine::Collider>()->enabled()) << "wood gate " << i;
    EXPECT_TRUE(level->codeTarnel->isActive) << "the code tower follows until the wheels are solved";
    ExpectAt(level->playerCheckpoints[2].Get());
    Walk("backThroughTheGates");
    PlayWheels();

    EnterChapter();
    EXPECT_TRUE(level->_whiteGate->IsOpened());
    EXPECT_FALSE(level->codeTarnel->isActive) << "restored wheels leave the code tower still";
    Walk("backThroughTheGates");
    Walk("toWheels");
    PlayTeleportLines();

    // No crystal until the player walks back in through the gate; the zone fires once.
    EnterChapter();
    EXPECT_EQ(level->SpawnedCrystal(), nullptr);
    Walk("backThroughTheGates");
    Walk("toWheels");
    ActionTrigger* spawn = level->_actionTriggerSpawnCrystal.Get();
    Walk("toTeleportLines", [&] { return level->SpawnedCrystal() != nullptr; });
    ASSERT_TRUE(RunUntil([&] { return level->SpawnedCrystal() && Idle(); }, 20)) << "no crystal came";
    EXPECT_FALSE(spawn->IsActive());
    DropCrystalInTheWater();
    CarryCrystalToPlate();
    FinishThroughThePortal();
}

} // namespace
