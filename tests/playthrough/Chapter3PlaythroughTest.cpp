// Chapter 3 finished by a bot from the host scene, straight through and resumed from the saved record.
#include "tests/playthrough/PlaythroughFixture.h"

#include "engine/math/Random.h"
#include "game/effects/AudioManager.h"
#include "game/foundation/Analytics.h"
#include "game/levels/Level2.h"
#include "game/puzzles/PuzzleBox.h"
#include "game/puzzles/PuzzleLines.h"
#include "game/world/ActionTrigger.h"
#include "game/world/CrystalBox.h"
#include "game/world/Gate.h"
#include "game/world/LinkedPortals.h"
#include "game/world/RotatingTarnel.h"
#include "game/world/Tarnel.h"
#include "game/world/Trigger.h"
#include "game/world/WoodGate.h"

namespace {

constexpr int ChapterLevel = 3;
constexpr const char* Scene = "Chapter3";
constexpr const char* LevelID = "level_maze";
const engine::Vector3 Start{0, 0, -34};

// The chapter's steps in play order; a resumed visit continues from the step after its milestone.
enum class Step {
    Plate,
    FirstSequence,
    FirstTowerTier1,
    FirstTowerTier2,
    SecondTowerTier1,
    SecondTowerTier2,
    SecondSequences,
    EntryWheels,
    TeleportLines,
    Crystal,
    End,
    Count
};

class Chapter3Playthrough : public PlaythroughTest {
protected:
    void Boot() {
        BootInto(Scene);
        level = dynamic_cast<Level2*>(gui->ActiveLevel());
        ASSERT_NE(level, nullptr);
        WaitIdle();
    }
    LevelProgress Stored() { return StoredLevel(LevelID); }
    // Puts the player's feet at this point facing yaw degrees (0 along +z), looking level.
    void Teleport(engine::Vector3 feet, float yaw = 0) {
        PlaceAt(feet + engine::Vector3(0, 0.92f, 0), engine::Euler(0, yaw, 0));
        h->RunFrames(2);
    }
    void SolveTowerPuzzle(PuzzleBase* p) {
        if (auto* lines = dynamic_cast<PuzzleLines*>(p))
            SolveLines(lines);
        else
            SolveByHelp(p);
        Teleport(Start);
    }
    static int Solved(const LevelProgress& p, const std::string& key) {
        if (!p.tierPuzzles) return 0;
        auto found = p.tierPuzzles->find(key);
        if (found == p.tierPuzzles->end()) return 0;
        int n = 0;
        for (const auto& slot : found->second)
            n += slot && slot->matrix ? 1 : 0;
        return n;
    }
    void SolveTier(Tarnel* tower, int tier, int from = 0, int to = 4) {
        ASSERT_TRUE(RunUntil([&] { return tower->GetTier(tier)[0]->gameObject()->activeInHierarchy(); }, 15))
            << "tier " << tier << " never showed";
        WaitIdle(20);
        const std::vector<PuzzleBase*> puzzles = tower->GetTier(tier);
        for (int i = from; i < to; ++i) {
            SolveTowerPuzzle(puzzles[static_cast<size_t>(i)]);
            WaitIdle(20);
        }
    }
    PuzzleSequenceLinker* LinkerOf(PuzzleSequence* s) { return s->puzzleSequenceLinker.Get(); }

    void Play(Step step) {
        switch (step) {
        case Step::Plate: {
            StepOn(level->groundTriggerBoxes);
            ASSERT_TRUE(
                RunUntil([&] { return level->firstPuzzleSequence1->gameObject()->activeInHierarchy(); }, 10));
            Teleport(Start);
            WaitIdle();
            EXPECT_TRUE((*Stored().triggerStates)[0]);
            EXPECT_TRUE(level->hints[0]->IsAvailable());
            break;
        }
        case Step::FirstSequence: {
            engine::AudioSource& music = AudioManager::Instance()->musicSource->Source();
            const float full = music.Volume();
            PressSequence(LinkerOf(level->firstPuzzleSequence1));
            Teleport(Start);
            float lowest = full;
            ASSERT_TRUE(RunUntil(
                [&] {
                    lowest = std::min(lowest, music.Volume());
                    return level->secondTarnel->CurrentTier() >= 0 && Idle();
                },
                30))
                << "the second tower rises after the first";
            RunSeconds(2.5);
            EXPECT_LT(lowest, 0.5f * full) << "the music dips while the towers rise";
            EXPECT_NEAR(music.Volume(), full, 0.02f) << "and is back once the second has risen";
            LevelProgress p = Stored();
            EXPECT_TRUE((*p.puzzleBoxesStates)[0]);
            EXPECT_TRUE(level->firstPuzzleSequence2->IsCompleted()) << "both first sequences are done";
            break;
        }
        case Step::FirstTowerTier1:
            SolveTier(level->firstTarnel, 1, resumeFrom, 4);
            resumeFrom = 0;
            EXPECT_EQ(Solved(Stored(), "p1t1"), 4);
            EXPECT_EQ(Stored().lastTarnelInteraction, 0);
            break;
        case Step::FirstTowerTier2:
            SolveTier(level->firstTarnel, 2);
            EXPECT_EQ(Solved(Stored(), "p1t2"), 4);
            break;
        case Step::SecondTowerTier1:
            SolveTier(level->secondTarnel, 1);
            EXPECT_EQ(Stored().lastTarnelInteraction, 1);
            break;
        case Step::SecondTowerTier2: {
            SolveTier(level->secondTarnel, 2);
            EXPECT_EQ(Solved(Stored(), "p2t2"), 4);
            // The fourth tier opens the three linked boxes one after the other.
            ASSERT_TRUE(RunUntil(
                [&] {
                    return level->secondPuzzleSequence3->gameObject()->activeInHierarchy() &&
                           level->secondPuzzleBox3->PuzzlesCompleted() == 4 &&
                           !level->secondPuzzleBox3->IsOpening() && Idle();
                },
                40));
            for (PuzzleBox* box : {level->secondPuzzleBox1.Get(), level->secondPuzzleBox2.Get()})
                EXPECT_EQ(box->PuzzlesCompleted(), 4);
            break;
        }
        case Step::SecondSequences: {
            const int real = level->RealSecondSequence();
            PuzzleSequence* stations[] = {level->secondPuzzleSequence1, level->secondPuzzleSequence2,
                                          level->secondPuzzleSequence3};
            EXPECT_EQ(stations[real]->buttonIDs.front(), 3) << "the real station holds the last stone";
            PressSequence(LinkerOf(stations[0]));
            Teleport(Start);
            ASSERT_TRUE(RunUntil([&] { return level->codeTarnel->isActive && Idle(); }, 30))
                << "the code tower rises and follows";
            LevelProgress p = Stored();
            EXPECT_TRUE((*p.puzzleBoxesStates)[1]);
            EXPECT_EQ(p.lastTarnelInteraction, 2);
            for (PuzzleSequence* s : stations)
                EXPECT_TRUE(s->IsCompleted());
            break;
        }
        case Step::EntryWheels:
            SolveSlots(level->_entryGateSlots);
            Teleport(Start);
            ASSERT_TRUE(RunUntil([&] { return level->_whiteGate->IsOpened() && Idle(); }, 15));
            EXPECT_TRUE((*Stored().puzzleBoxesStates)[2]);
            EXPECT_FALSE(level->codeTarnel->isActive) << "the code tower stops following";
            break;
        case Step::TeleportLines: {
            SolveLines(level->_puzzleLinesTeleport);
            Teleport(Start);
            ASSERT_TRUE(RunUntil([&] { return level->SpawnedCrystal() && Idle(); }, 20)) << "no crystal came";
            LevelProgress p = Stored();
            ASSERT_TRUE(p.levelPuzzles.has_value());
            EXPECT_TRUE(p.levelPuzzles->count(Level2::TeleportLinesID));
            break;
        }
        case Step::Crystal:
            CarryCrystalToPlate();
            ASSERT_TRUE(RunUntil([&] { return level->_portal->IsActive() && Idle(); }, 15))
                << "portals closed";
            break;
        case Step::End: {
            GoThroughPortal();
            Teleport(level->_endLevelTrigger->transform()->position());
            ExpectHandOffAt(level, 4.5f);
            level = nullptr;
            SaveData data = StoredRecord();
            LevelProgress p = Stored();
            EXPECT_TRUE(p.isCompleted);
            EXPECT_EQ(data.currentLevel, ChapterLevel + 1);
            ASSERT_NE(Analytics::Instance(), nullptr);
            const auto& events = Analytics::Instance()->sentEvents;
            EXPECT_EQ(std::count(events.begin(), events.end(), "level3_finished"), 1);
            break;
        }
        case Step::Count:
            break;
        }
    }
    void PlayFrom(Step from, Step to = Step::Count) {
        for (int s = static_cast<int>(from); s < static_cast<int>(to); ++s) {
            SCOPED_TRACE(s);
            Play(static_cast<Step>(s));
            if (HasFatalFailure()) return;
        }
    }

    void CarryCrystalToPlate();
    void GoThroughPortal();

    Level2* level = nullptr;
    // Tier puzzles of the first tower already solved when a visit resumes.
    int resumeFrom = 0;
};

void Chapter3Playthrough::CarryCrystalToPlate() {
    CrystalBox* box = level->SpawnedCrystal();
    ASSERT_NE(box, nullptr);
    RunSeconds(2); // it lands on its stand and grows to full size
    // Stand on the plate's side of the box looking straight at it, and pick it up with a click.
    const engine::Vector3 at = box->transform()->position();
    const engine::Vector3 plate = level->crystalBoxTrigger->transform()->position();
    Teleport({at.x + 1.3f, 0, at.z}, -90);
    RunSeconds(0.5);
    Click();
    ASSERT_TRUE(RunUntil([&] { return box->IsPicked(); }, 2)) << "the box was not picked up";
    RunSeconds(0.5);
    // Back away towards the plate until the box is over it, then let it fall.
    h->Inject([](engine::InputState& s) { s.InjectKey(engine::KeyCode::S, true); });
    const bool over = RunUntil([&] { return box->transform()->position().x >= plate.x; }, 8);
    h->Inject([](engine::InputState& s) { s.InjectKey(engine::KeyCode::S, false); });
    ASSERT_TRUE(over) << "the box never came over the plate";
    ASSERT_TRUE(box->IsPicked()) << "dropped on the way";
    // Low enough, the plate takes the box from the player's hands; otherwise it is let go.
    if (!RunUntil([&] { return level->crystalBoxTrigger->IsTriggered(); }, 0.5)) Click();
    ASSERT_TRUE(RunUntil([&] { return level->crystalBoxTrigger->IsTriggered(); }, 5))
        << "the plate stayed up";
}

void Chapter3Playthrough::GoThroughPortal() {
    // Into portal A's zone before it, then straight on through its surface.
    const engine::Vector3 a = level->_portalATrigger->transform()->position();
    Teleport({a.x, 0, a.z - 1});
    ASSERT_TRUE(
        RunUntil([&] { return level->_portal->SecondPortal()->IsReady() || level->_portal->IsActive(); }, 3));
    const engine::Vector3 b = level->_portalBTrigger->transform()->position();
    const auto nearB = [&] {
        const engine::Vector3 p = Player()->transform()->position();
        return std::abs(p.x - b.x) < 4 && std::abs(p.z - b.z) < 4;
    };
    h->Inject([](engine::InputState& s) { s.InjectKey(engine::KeyCode::W, true); });
    const bool through = RunUntil(nearB, 6);
    h->Inject([](engine::InputState& s) { s.InjectKey(engine::KeyCode::W, false); });
    ASSERT_TRUE(through) << "the portal did not take the player";
}

TEST_F(Chapter3Playthrough, TheBotFinishesTheChapterAndTheRecordHoldsItsCompletion) {
    StoreReturningPlayer(ChapterLevel);
    engine::Random::InitState(3);
    ASSERT_NO_FATAL_FAILURE(Boot());
    LevelProgress fresh = Stored();
    EXPECT_TRUE(fresh.initialized);
    EXPECT_EQ(fresh.lastTarnelInteraction, -1);
    EXPECT_EQ(fresh.triggerStates->size(), 1u);
    EXPECT_EQ(fresh.puzzleBoxesStates->size(), 3u);
    PlayFrom(Step::Plate);
}

TEST_F(Chapter3Playthrough, AResumedVisitRestoresEachMilestoneAndFinishes) {
    StoreReturningPlayer(ChapterLevel);
    engine::Random::InitState(11);
    ASSERT_NO_FATAL_FAILURE(Boot());
    PlayFrom(Step::Plate, Step::FirstTowerTier1);
    {
        // Two puzzles of the first tier, then the chapter is left.
        SolveTier(level->firstTarnel, 1, 0, 2);
    }
    ASSERT_NO_FATAL_FAILURE(Boot());
    EXPECT_EQ(level->firstTarnel->CurrentTier(), 0) << "tier 1 shown";
    EXPECT_TRUE(level->firstPuzzleSequence1->IsCompleted());
    EXPECT_TRUE(level->firstPuzzleSequence2->IsCompleted());
    EXPECT_TRUE(level->firstTarnel->GetTier(1)[1]->IsCompleted());
    EXPECT_FALSE(level->firstTarnel->GetTier(1)[2]->IsCompleted());
    EXPECT_TRUE(level->hints[0]->IsCompleted);
    EXPECT_TRUE(level->hints[1]->IsAvailable()) << "the first open hint";
    resumeFrom = 2;
    PlayFrom(Step::FirstTowerTier1, Step::EntryWheels);

    ASSERT_NO_FATAL_FAILURE(Boot());
    for (WoodGate* gate : {level->_woodGate1.Get(), level->_woodGate2.Get(), level->_woodGate3.Get()})
        EXPECT_FALSE(gate->GetComponent<engine::Collider>()->enabled()) << "gates restored open";
    EXPECT_TRUE(level->codeTarnel->isActive) << "the code tower follows until the wheels are solved";
    EXPECT_EQ(level->firstTarnel->GetTierProgress(1), 4);
    EXPECT_EQ(level->secondPuzzleBox2->PuzzlesCompleted(), 4);
    PlayFrom(Step::EntryWheels, Step::Crystal);

    ASSERT_NO_FATAL_FAILURE(Boot());
    EXPECT_TRUE(level->_whiteGate->IsOpened());
    EXPECT_FALSE(level->codeTarnel->isActive) << "restored wheels leave the code tower still";
    EXPECT_EQ(level->SpawnedCrystal(), nullptr) << "no crystal until the player walks back in";
    Teleport(level->_actionTriggerSpawnCrystal->transform()->position());
    ASSERT_TRUE(RunUntil([&] { return level->SpawnedCrystal() && Idle(); }, 10));
    CrystalBox* first = level->SpawnedCrystal();
    Teleport(Start);
    Teleport(level->_actionTriggerSpawnCrystal->transform()->position());
    RunSeconds(1);
    EXPECT_EQ(level->SpawnedCrystal(), first) << "the spawn zone fires once";
    PlayFrom(Step::Crystal);
}

} // namespace
