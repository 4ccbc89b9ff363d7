// Chapter 4, the gorge, played by the player bot in a window with keys and mouse: the cave's stones
// after its memory display, the animated gate's puzzles, the gate tower from its plate through both
// tiers, the catchers turned until the beam reaches the third and the stones lift, gate 3's wheels,
// stones and memory line, the turning bridge tower and the stations that build the bridge, the abyss
// towers, the final door's slide and the end zone, until the shell hands over to chapter 5; with fresh
// starts of the game on the stored record at the milestones, and the chapter's art pieces found on the
// way and counted in the chapter list.
#include <algorithm>
#include <cmath>

#include "game/levels/Level3.h"
#include "game/puzzles/PuzzleSequence.h"
#include "game/ui/LaserUIController.h"
#include "game/world/Gate.h"
#include "game/world/LaserCatcher.h"
#include "game/world/Tarnel.h"
#include "game/world/Trigger.h"
#include "tests/playthrough/BotPlaythrough.h"

namespace {

class Chapter4Playthrough : public BotPlaythrough {
protected:
    Chapter4Playthrough() {
        route = Route::Load("Chapter4");
        StoreReturningPlayer(4);
    }

    void EnterChapter() {
        BootInto("Chapter4");
        level = dynamic_cast<Level3*>(gui->ActiveLevel());
        ASSERT_NE(level, nullptr);
    }
    LevelProgress Stored() { return StoredLevel("level4"); }
    bool TierShown(Tarnel* tower, int tier) {
        for (PuzzleBase* p : tower->GetTier(tier))
            if (!p || !p->gameObject()->activeInHierarchy()) return false;
        return true;
    }
    bool Saved(const std::string& key) {
        const LevelProgress p = Stored();
        return p.levelPuzzles && p.levelPuzzles->count(key);
    }

    // Solves an open grid puzzle of any of the line kinds with the pointer.
    void Play(PuzzleBase* p) {
        if (auto* lines = dynamic_cast<PuzzleLines*>(p))
            DrawLines(lines);
        else if (auto* one = dynamic_cast<PuzzleOneLine*>(p))
            DrawOneLine(one);
        else if (auto* flash = dynamic_cast<PuzzleFlashLine*>(p))
            RedrawFlashLines(flash);
        else
            FAIL() << p->gameObject()->name << " is not a line puzzle";
    }
    void Solve(PuzzleBase* p, const std::string& leg = "") {
        Enter(p, leg);
        Play(p);
        WaitSolved(p);
    }
    // Walks round a tower by points well clear of it and of the zones before its panels, to the
    // heading (degrees from +z) of the point given, unless a puzzle opens on the way.
    void GoRound(const engine::Vector3& centre, const engine::Vector3& to, const std::string& why) {
        constexpr float Radius = 6, Step = 45;
        auto opening = [&] { return gui->IsSolvingPuzzle(); };
        auto heading = [&](const engine::Vector3& at) {
            return glm::degrees(std::atan2(at.x - centre.x, at.z - centre.z));
        };
        const float from = heading(bot->Position());
        const float turn = std::remainder(heading(to) - from, 360.0f);
        const int steps = static_cast<int>(std::abs(turn) / Step);
        for (int i = 1; i <= steps; ++i) {
            const float a = glm::radians(from + std::copysign(Step * static_cast<float>(i), turn));
            const Waypoint corner{
                "", {}, centre + engine::Vector3(std::sin(a), 0, std::cos(a)) * Radius, 0.6f};
            ASSERT_TRUE(bot->WalkTo(corner, opening, "round to " + why));
            if (opening()) return;
        }
        ASSERT_TRUE(bot->WalkTo(Waypoint{"", {}, to, 0.5f}, opening, why));
    }
    void GoRound(const engine::Vector3& centre, PuzzleBase* p) {
        GoRound(centre, p->transform()->position() - p->transform()->forward() * 4.0f,
                "before " + p->gameObject()->name);
    }

    // A tower's tier, each puzzle approached from well before its side of the tower. A tier that rises
    // under the player standing before one of its panels opens that one at once.
    void SolveTier(Tarnel* tower, int tier, double settle = 0) {
        ASSERT_TRUE(RunUntil(
            [&] { return TierShown(tower, tier) && !CameraDirector::Instance()->IsCameraCinematic(); }, 30))
            << tower->gameObject()->name << " tier " << tier << " does not rise";
        const std::vector<PuzzleBase*> puzzles = tower->GetTier(tier);
        auto opened = [&] {
            return std::find_if(puzzles.begin(), puzzles.end(),
                                [](PuzzleBase* p) { return p->IsActive() || p->isPanning; });
        };
        for (int round = 0; round < 3 * static_cast<int>(puzzles.size()) && !HasFatalFailure(); ++round) {
            bot->Seconds(0.5);
            auto open = opened();
            if (open != puzzles.end()) {
                PuzzleBase* p = *open;
                ASSERT_TRUE(RunUntil([p] { return !p->isPanning; }, 5));
                Play(p);
                WaitSolved(p);
                bot->Seconds(settle);
                continue;
            }
            auto next =
                std::find_if(puzzles.begin(), puzzles.end(), [](PuzzleBase* p) { return !p->IsCompleted(); });
            if (next == puzzles.end()) break;
            PuzzleBase* p = *next;
            // The last one's view, closing, can leave the player in the zone of a neighbour, which opens.
            int idleFrames = 0;
            ASSERT_TRUE(RunUntil(
                [&] { return opened() != puzzles.end() || (idleFrames = Idle() ? idleFrames + 1 : 0) > 15; },
                25))
                << "the chapter never settles";
            if (opened() != puzzles.end()) continue;
            GoRound(tower->transform()->position(), p);
            // The way round can pass through the zone of the panel sought, or of another.
            if (gui->IsSolvingPuzzle()) continue;
            Solve(p);
            bot->Seconds(settle);
        }
    }

    // The memory display loops the pattern by itself; the stones take it and the crystal gate goes.
    void Cave() {
        PuzzleFlashLine* display = level->caveFLPuzzles[0].Get();
        ASSERT_TRUE(RunUntil([&] { return display->IsShowing(); }, 5)) << "the cave display shows nothing";
        PuzzleButtons* stones = level->caveButtonsPuzzle.Get();
        Enter(stones, "toCave");
        PressStones(stones);
        WaitSolved(stones);
        ASSERT_TRUE(RunUntil([&] { return level->caveCrystalGate->IsOpened() && Idle(); }, 15))
            << "the crystal gate stays";
        EXPECT_FALSE(display->isActive) << "the display is never entered";
        EXPECT_TRUE(Saved("cave"));
        EXPECT_TRUE(level->hints[Level3::CaveHint]->IsCompleted);
    }
    void AnimatedGate() {
        Solve(level->animatedGatePuzzle1.Get(), "toGatePuzzle1");
        EXPECT_EQ(level->AnimatedGateCompletedPuzzles(), 1);
        Solve(level->animatedGatePuzzle2.Get(), "toGatePuzzle2");
        ASSERT_TRUE(RunUntil([&] { return level->AnimatedGateCompletedPuzzles() == 2; }, 5));
        WaitIdle();
        EXPECT_TRUE(Saved("gate_1") && Saved("gate_2"));
        EXPECT_EQ(Stored().lastTarnelInteraction, Level3::AnimatedGateCheckpoint);
    }
    // The plate raises tier 1, its four puzzles tier 2, whose four start the laser show.
    void GateTower() {
        Trigger* plate = level->gateTarnel1Trigger.Get();
        WaitIdle();
        Walk("toGateTrigger", [&] { return plate->IsTriggered(); });
        ASSERT_TRUE(RunUntil([&] { return plate->IsTriggered(); }, 2)) << "the plate is not pressed";
        Tarnel* tower = level->gateTarnel1.Get();
        SolveTier(tower, 1);
        SolveTier(tower, 2);
        ASSERT_TRUE(RunUntil([&] { return level->gateLaserCatchers[2]->IsActive() && Idle(); }, 30))
            << "the laser show never ends";
        EXPECT_EQ(Stored().lastTarnelInteraction, Level3::GateTowerCheckpoint);
        EXPECT_TRUE(level->hints[Level3::Catcher1Hint]->IsAvailable());
    }

    // Into a catcher's zone until its close-up is open.
    void CloseUp(LaserCatcher* c, const std::string& leg) {
        WaitIdle();
        Walk(leg, [c] { return c->_controlsActive; });
        ASSERT_TRUE(RunUntil([c] { return c->_controlsActive && !c->_isPanning; }, 10))
            << c->gameObject()->name << " gives no close-up";
    }
    // Turns the open catcher's head with a held key until the target catches its beam, then eases
    // back with short taps when the head has turned past it.
    void TurnUntilCaught(LaserCatcher* target) {
        bool caught = false;
        SDL_Scancode way = SDL_SCANCODE_D;
        for (SDL_Scancode key : {SDL_SCANCODE_D, SDL_SCANCODE_A}) {
            bot->Hold(key, true);
            caught = RunUntil([&] { return target->IsCatching(); }, 12);
            bot->Hold(key, false);
            way = key;
            if (caught) break;
        }
        ASSERT_TRUE(caught) << target->gameObject()->name << " never catches the beam";
        const SDL_Scancode back = way == SDL_SCANCODE_D ? SDL_SCANCODE_A : SDL_SCANCODE_D;
        for (int tap = 0; tap < 40 && !target->IsCatching(); ++tap) {
            bot->Hold(back, true);
            bot->Frames(1);
            bot->Hold(back, false);
            bot->Frames(2);
        }
        ASSERT_TRUE(target->IsCatching()) << "the head turned past " << target->gameObject()->name;
    }
    void LeaveCloseUp(LaserCatcher* c) {
        if (!c->_controlsActive) return;
        engine::Transform* exit = LaserUIController::Instance()->transform()->Find("Exit");
        ASSERT_NE(exit, nullptr);
        bot->ClickElement(exit->gameObject());
        ASSERT_TRUE(RunUntil([c] { return !c->_controlsActive && !c->_isPanning; }, 5)) << "no way out";
    }
    // The second catcher is raised first, so that it stands in the way of the first one's beam; the
    // beam then runs from the generator through the first and the second into the third.
    void Lasers() {
        auto& catchers = level->gateLaserCatchers;
        GoRound(level->gateTarnel1->transform()->position(), {0, 0, 42}, "out of the tower");
        CloseUp(catchers[1].Get(), "toCatcher2");
        LeaveCloseUp(catchers[1].Get());
        CloseUp(catchers[0].Get(), "toCatcher1");
        ASSERT_TRUE(RunUntil([&] { return level->hints[Level3::Catcher1Hint]->IsCompleted; }, 5))
            << "the generator's beam does not reach the first catcher";
        TurnUntilCaught(catchers[1].Get());
        EXPECT_TRUE(level->hints[Level3::Catcher2Hint]->IsCompleted);
        LeaveCloseUp(catchers[0].Get());
        CloseUp(catchers[1].Get(), "toCatcher2FromCatcher1");
        TurnUntilCaught(catchers[2].Get());
        ASSERT_TRUE(
            RunUntil([&] { return level->hints[Level3::Gate3StonesHint]->IsAvailable() && Idle(); }, 20))
            << "the stones do not lift";
        EXPECT_GT(level->stonesAnimator->transform()->position().y, 3);
        EXPECT_EQ(Stored().lastTarnelInteraction, Level3::StonesCheckpoint);
        EXPECT_TRUE((*Stored().puzzleBoxesStates)[0]);
    }

    // A catcher that is done or that the chapter fires stays aimed as it stands: walking up to it and
    // clicking its head opens no close-up that could turn its beam away.
    void NoCloseUpAt(LaserCatcher* c, const std::string& leg) {
        auto closeUp = [c] { return c->_controlsActive; };
        WaitIdle();
        Walk(leg, closeUp);
        ASSERT_FALSE(closeUp()) << c->gameObject()->name << " opens a close-up when walked up to";
        ASSERT_TRUE(bot->AimAt(c->_rotatingPivot->position()));
        bot->Click(bot->ScreenCentre());
        ASSERT_FALSE(RunUntil(closeUp, 2)) << c->gameObject()->name << " opens a close-up when clicked";
    }
    // The three puzzles by gate 3 in any order: the first arms the relay, the third fires it.
    void Gate3(bool visitTheRelay = false) {
        PuzzleSlots* wheels = level->puzzleSlotsGate3.Get();
        Enter(wheels, "toGate3Lock");
        TurnWheels(wheels);
        WaitSolved(wheels);
        EXPECT_EQ(level->Gate3PuzzlesCompleted(), 1);
        EXPECT_TRUE(level->hints[Level3::Gate3WheelsHint]->IsCompleted);
        if (visitTheRelay) {
            LaserCatcher* relay = level->gate3LaserShooter.Get();
            ASSERT_TRUE(RunUntil([&] { return relay->IsActive() && Idle(); }, 10))
                << "the relay does not rise";
            ASSERT_NO_FATAL_FAILURE(NoCloseUpAt(relay, "toGate3Relay"));
            Walk("fromGate3Relay");
        }
        PuzzleButtons* stones = level->puzzleButtonsGate3.Get();
        Enter(stones, "toGate3Buttons");
        PressStones(stones);
        WaitSolved(stones);
        EXPECT_FALSE(level->gate3->IsOpened());
        Solve(level->puzzleFLGate3.Get(), "toGate3FL");
        ASSERT_TRUE(RunUntil([&] { return level->gate3->IsOpened() && Idle(); }, 25)) << "gate 3 stays shut";
        EXPECT_EQ(Stored().lastTarnelInteraction, Level3::Gate3Checkpoint);
        EXPECT_TRUE(Saved("puzzle1_gate3") && Saved("puzzle2_gate3") && Saved("puzzle3_gate3"));
        if (visitTheRelay) {
            ASSERT_NO_FATAL_FAILURE(NoCloseUpAt(level->gate3LaserCatcher.Get(), "toGate3Catcher"));
            EXPECT_TRUE(level->gate3LaserCatcher->IsCatching()) << "the relay's beam left gate 3's catcher";
        }
    }

    // Presses a sequence station's stone on its button and waits for it to land.
    void PressStation(PuzzleSequence* station, int id) {
        engine::Transform* press = station->transform()->Find("Canvas/Press" + std::to_string(id));
        ASSERT_NE(press, nullptr) << station->gameObject()->name << " has no stone " << id;
        bot->ClickElement(press->gameObject());
        bot->Seconds(1.2);
    }
    void LeaveView(PuzzleBase* p) {
        if (!p->IsActive()) return;
        bot->Press(SDL_SCANCODE_BACKSPACE);
        ASSERT_TRUE(RunUntil([p] { return !p->IsActive() && !p->isPanning; }, 5)) << "no way out";
    }
    // The bridge tower turns after each of its puzzles and sinks after the last; the stations' order
    // (shown beside their stones) then builds the bridge.
    void Bridge() {
        WaitIdle();
        Walk("toBridgeTower");
        Tarnel* tower = level->bridgeTarnel1.Get();
        SolveTier(tower, 1, Tarnel::RotateDuration + 0.5);
        ASSERT_TRUE(RunUntil([&] { return !tower->gameObject()->activeInHierarchy() && Idle(); }, 15))
            << "the bridge tower does not sink";
        EXPECT_EQ(Stored().lastTarnelInteraction, Level3::BridgeTowerDoneCheckpoint);
        PuzzleSequence* a = level->puzzleSequenceBridge.Get();
        engine::GameObject* second = engine::GameObject::Find("bridgeSeqB");
        PuzzleSequence* b = second ? second->GetComponent<PuzzleSequence>() : nullptr;
        ASSERT_NE(b, nullptr);
        Enter(a, "toStationA");
        PressStation(a, 2);
        LeaveView(a);
        Enter(b, "toStationB");
        PressStation(b, 3);
        ASSERT_TRUE(RunUntil([b] { return !b->IsActive() && !b->isPanning; }, 5))
            << "the full station stays open";
        Enter(a, "backToStationA");
        PressStation(a, 1);
        ASSERT_TRUE(RunUntil([&] { return !level->bridgeCollider->activeSelf() && Idle(); }, 30))
            << "the bridge is not built";
        EXPECT_TRUE(Saved("sequence_bridge"));
        EXPECT_EQ(Stored().lastTarnelInteraction, Level3::BridgeCheckpoint);
    }
    // Over the bridge: the one-line puzzle raises the centre tower and the side towers, whose puzzles
    // light the lasers and open the abyss door.
    void Abyss(const std::string& leg = "toAbyss") {
        Solve(level->abyssPuzzleOneLine.Get(), leg);
        ASSERT_TRUE(RunUntil([&] { return TierShown(level->abyssTarnel2.Get(), 1) && Idle(); }, 40))
            << "the side towers do not rise";
        SolveTier(level->abyssTarnel1.Get(), 1);
        EXPECT_EQ(Stored().lastTarnelInteraction, Level3::AbyssTower1Checkpoint);
        EXPECT_FALSE(level->abyssDoor->IsOpened());
        SolveTier(level->abyssTarnel2.Get(), 1);
        ASSERT_TRUE(RunUntil([&] { return level->abyssDoor->IsOpened() && Idle(); }, 30))
            << "the abyss door stays shut";
        EXPECT_EQ(Stored().lastTarnelInteraction, Level3::AbyssDoorCheckpoint);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(level->abyssLasers[i]->IsActive()) << "laser " << i;
    }
    // The final door's slide opens the final gate; the end zone ends the chapter and the shell hands
    // over through the story to chapter 5.
    void FinalDoor() {
        PuzzleSlide* slide = level->finalDoorPuzzle.Get();
        Enter(slide, "toFinalDoor");
        SwipeSlide(slide);
        ASSERT_TRUE(RunUntil([&] { return level->finalDoor->IsOpened() && Idle(); }, 15))
            << "the final gate stays";
        EXPECT_TRUE(Saved("abyss_final"));
        const engine::Ref<Level3> alive(level);
        Walk("toEnd", [&] { return !alive || alive->EndSequence().levelFinished; });
        ASSERT_TRUE(RunUntil([&] { return !alive || alive->EndSequence().levelFinished; }, 5))
            << "the end zone does not end the chapter";
        EXPECT_TRUE(Stored().isCompleted);
        EXPECT_EQ(StoredRecord().currentLevel, 5);
        ExpectStoryInto("Chapter5");
    }

    Level3* level = nullptr;
};

TEST_F(Chapter4Playthrough, TheBotOpensTheCaveAndTheAnimatedGateAndRaisesTheGateTower) {
    EnterChapter();
    EXPECT_TRUE(level->hints[Level3::CaveHint]->IsAvailable());
    EXPECT_FALSE(level->caveCrystalGate->IsOpened());
    Cave();
    AnimatedGate();

    // A fresh start finds both gates open and the player at the animated gate's checkpoint.
    EnterChapter();
    EXPECT_TRUE(level->caveCrystalGate->IsOpened());
    EXPECT_EQ(level->AnimatedGateCompletedPuzzles(), 2);
    EXPECT_LT(engine::Distance(bot->Position(), level->playerCheckpoints[0]->position()), 0.3f);
    GateTower();

    // The tower stands at its second tier, the generator's beam on and the catchers waiting.
    EnterChapter();
    EXPECT_EQ(level->GateTarnelTier(), 2);
    EXPECT_TRUE(level->gateLaser->IsActive());
    EXPECT_TRUE(level->gateLaserCatchers[0]->_isInteractable);
    EXPECT_TRUE(Idle()) << "no show replays";
}

TEST_F(Chapter4Playthrough, TheBotRoutesTheBeamThroughTheCatchersAndOpensGate3) {
    EnterChapter();
    Cave();
    AnimatedGate();
    GateTower();
    Lasers();
    // The third catcher is fixed as it stands once it has lifted the stones, like the first two.
    ASSERT_NO_FATAL_FAILURE(NoCloseUpAt(level->gateLaserCatchers[2].Get(), "toCatcher3"));

    // A fresh start at the lifted stones: they lift again, the beam path stands and gate 3's stones
    // hint is on offer.
    EnterChapter();
    for (const auto& stone : level->stoneColliders)
        EXPECT_FALSE(stone->enabled());
    EXPECT_TRUE(RunUntil([&] { return level->stonesAnimator->transform()->position().y > 3; }, 4));
    EXPECT_TRUE(level->gateLaserCatchers[0]->IsCompleted() && level->gateLaserCatchers[1]->IsCompleted());
    EXPECT_TRUE(level->hints[Level3::Gate3StonesHint]->IsAvailable());
    ASSERT_NO_FATAL_FAILURE(Gate3(true));

    EnterChapter();
    EXPECT_TRUE(level->gate3->IsOpened());
    EXPECT_EQ(level->Gate3PuzzlesCompleted(), 3);
}

} // namespace

// On the way the bot finds the chapter's three art pieces: in the cave, beside the gate tower and over
// the bridge; the chapter list then counts them all.
TEST_F(Chapter4Playthrough, TheBotBuildsTheBridgeCrossesTheAbyssAndFinishesTheChapter) {
    EnterChapter();
    CollectArt("level4", 0, {});
    Cave();
    AnimatedGate();
    CollectArt("level4", 1, {{0, 0, 23}, {0, 0, 26.5f}});
    // Back through the animated gate's opening, where the tower's plate is.
    ASSERT_TRUE(bot->WalkTo(Waypoint{"", {}, {0, 0, 26.5f}, 0.6f}));
    EXPECT_FALSE(Earned(Achievement::ACH_LEVEL_4_ART)) << "not before the last piece";
    GateTower();
    Lasers();
    Gate3();
    Bridge();

    // A fresh start with the bridge built: the tower stays sunk and the way over stands.
    EnterChapter();
    EXPECT_FALSE(level->bridgeCollider->activeSelf());
    EXPECT_FALSE(level->bridgeTarnel1->gameObject()->activeSelf());
    EXPECT_TRUE(level->puzzleSequenceBridge->IsCompleted());
    CollectArt("level4", 2, {{0, 0, 79}, {0, 0, 82.5f}, {0, 0, 87.5f}});
    EXPECT_TRUE(Earned(Achievement::ACH_LEVEL_4_ART));
    Abyss("");

    // A fresh start at the open abyss door, then the final door and the hand-off.
    EnterChapter();
    EXPECT_TRUE(level->abyssDoor->IsOpened());
    EXPECT_TRUE(level->abyssLasers[0]->IsActive() && level->abyssLasers[3]->IsActive());
    FinalDoor();
    ExpectAllArtListed(4, 3);
}
