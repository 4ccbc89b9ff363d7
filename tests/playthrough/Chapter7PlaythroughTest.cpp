// Chapter 7 played by the player bot in a window with keys and mouse: the boat's ride ashore, the
// number lock turned by its wheels and tower 1's panels drawn with the pointer; then a fresh start of
// the game on the stored record, which finds the tower complete and the courtyard door open, and the
// walk through it into the symbol gate's hall; and on through the displays, tower 2, the push stones
// and the second gate's order, with a fresh start that finds the way to the courtyard open; and on
// through the courtyard's switches and puzzles to its three coloured catchers, each lit by turning the
// hub relay's head with the keys towards the relay that mixes its colour. Further fresh starts on
// written records play the rest, through the ring tower and the finale to the credits.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "engine/ui/Selectable.h"
#include "game/levels/Level6.h"
#include "game/puzzles/PuzzleButtons.h"
#include "game/puzzles/PuzzleSequence.h"
#include "game/puzzles/PuzzleSequenceLinker.h"
#include "game/puzzles/PuzzleSlots.h"
#include "game/puzzles/PuzzleStone.h"
#include "game/puzzles/PuzzleSwitchesLinker.h"
#include "game/puzzles/PuzzleSymbol.h"
#include "game/puzzles/SwitchScramble.h"
#include "game/ui/LaserUIController.h"
#include "game/world/LaserCannon.h"
#include "game/world/LaserCatcher.h"
#include "game/world/LaserShooter.h"
#include "game/world/LaserTarget.h"
#include "game/world/SlidingDoor.h"
#include "game/world/Switch.h"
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
    bool TierShown(Tarnel* tower) {
        for (PuzzleBase* p : tower->GetTier(1))
            if (!p || !p->gameObject()->activeInHierarchy()) return false;
        return true;
    }
    std::vector<PuzzleSymbol*> Displays() {
        return {level->_gateSymbolPuzzle1.Get(), level->_gateSymbolPuzzle2.Get(),
                level->_gateSymbolPuzzle3.Get()};
    }

    // The record of a player who has completed towers 1 to the last given and the steps of the keys,
    // standing at the checkpoint: the solved forms are read from the chapter as it loads at a first
    // start, then the record is written whole for the next.
    void StoreProgress(int lastTower, const std::vector<std::string>& keys, int checkpoint) {
        EnterChapter();
        auto solved = [](PuzzleBase* p) {
            auto* lines = dynamic_cast<PuzzleLines*>(p);
            EXPECT_NE(lines, nullptr) << p->gameObject()->name << " is not drawn with lines";
            return lines ? lines->gridMatrixCompleted : std::vector<int>{};
        };
        auto progress = std::make_shared<LevelProgress>("level_planetarium", true);
        progress->isPlayed = true;
        progress->tierPuzzles.emplace();
        const Tarnel* towers[] = {level->_firstTarnel.Get(), level->_secondTarnel.Get(),
                                  level->_thirdTarnel.Get(), level->_fourthTarnel.Get()};
        for (int n = 1; n <= lastTower; ++n) {
            LevelProgress::TierSlots slots;
            for (PuzzleBase* p : towers[n - 1]->GetTier(1))
                slots.push_back(PuzzleProgress{solved(p)});
            (*progress->tierPuzzles)["p" + std::to_string(n) + "t1"] = slots;
        }
        auto colour = [](Colors c) { return PuzzleProgress{std::vector<int>{static_cast<int>(c)}}; };
        // Each step's key with what it saves; the others save none.
        const std::map<std::string, std::optional<PuzzleProgress>> saves = {
            {"slots", PuzzleProgress{level->_slotsPuzzle->GetCode()}},
            {"gate_symbols", PuzzleProgress{std::vector<int>{0, 1, 2}}},
            {"courtyard1", PuzzleProgress{solved(level->_courtyardPuzzle1.Get())}},
            {"courtyard2", PuzzleProgress{solved(level->_courtyardPuzzle2.Get())}},
            {"catcher_right", colour(Colors::RedOrange)},
            {"catcher_left", colour(Colors::YellowGreen)},
            {"catcher_middle", colour(Colors::BlueViolet)},
            {"stone1", PuzzleProgress{level->_stonePuzzle1->GetCode()}},
            {"stone2", PuzzleProgress{level->_stonePuzzle2->GetCode()}},
            {"tower", PuzzleProgress{solved(level->_towerPuzzle.Get())}}};
        StoreLevelAt(progress, keys, saves, PuzzleProgress{}, checkpoint);
    }
    // The keys that the steps save, up to the three catchers lit, up to the lightning bridge closed
    // and up to the teleporter taken into the ring tower.
    static std::vector<std::string> UpToTheCatchers() {
        return {"slots",      "gate_symbols", "bridge_buttons", "gate_sequence", "switches",
                "courtyard1", "courtyard2",   "catcher_right",  "catcher_left",  "catcher_middle"};
    }
    static std::vector<std::string> UpToTheLightningBridge() {
        std::vector<std::string> keys = UpToTheCatchers();
        keys.insert(keys.end(), {"stone1", "stone2"});
        return keys;
    }
    static std::vector<std::string> UpToTheRingTower() {
        std::vector<std::string> keys = UpToTheLightningBridge();
        keys.insert(keys.end(), {"tower", "in_tower"});
        return keys;
    }
    static std::vector<std::string> UpToTheMaze() {
        std::vector<std::string> keys = UpToTheRingTower();
        keys.push_back("maze");
        return keys;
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
    // A tower's line panels, each entered and drawn, the first by the leg that leads to the tower.
    void DrawTier(Tarnel* tower, const std::string& leg) {
        bool first = true;
        for (PuzzleBase* p : tower->GetTier(1)) {
            Enter(p, first ? leg : "");
            first = false;
            DrawLines(dynamic_cast<PuzzleLines*>(p));
            WaitSolved(p);
        }
    }
    void SolveTowerOne() {
        Tarnel* tower = level->_firstTarnel.Get();
        ASSERT_TRUE(RunUntil([&] { return TierShown(tower) && Idle(); }, 25)) << "tower 1 does not rise";
        DrawTier(tower, "toTower1");
        EXPECT_EQ(SolvedSlots(Stored(), "p1t1"), 4);
        // The displays wake 4 s after the tower's show, and the courtyard door opens 3 s later.
        ASSERT_TRUE(RunUntil([&] { return Displays()[2]->IsActive() || Idle(); }, 25));
        WaitIdle();
    }

    // Each display's stone pressed until it shows the symbol on its spot, then left by its exit.
    void SetDisplays() {
        const auto displays = Displays();
        for (size_t i = 0; i < displays.size(); ++i) {
            PuzzleSymbol* d = displays[i];
            ASSERT_TRUE(RunUntil([&] { return d->gameObject()->activeInHierarchy(); }, 10));
            Enter(d, "toDisplay" + std::to_string(i));
            engine::Transform* press = d->transform()->Find("Canvas/Press");
            ASSERT_NE(press, nullptr);
            for (int turn = 0; turn < 12 && !d->IsCorrect(); ++turn) {
                bot->ClickElement(press->gameObject());
                bot->Seconds(0.7);
            }
            ASSERT_TRUE(d->IsCorrect()) << "display " << i << " never shows its symbol";
            engine::Transform* exit = d->transform()->Find("Canvas/ExitButton");
            ASSERT_NE(exit, nullptr);
            bot->ClickElement(exit->gameObject());
            ASSERT_TRUE(RunUntil([&] { return !d->IsActive() && Idle(); }, 8))
                << "display " << i << " is not left";
        }
        ASSERT_TRUE(RunUntil([&] { return level->_gate->IsOpened(); }, 8)) << "the symbol gate stays shut";
        EXPECT_TRUE(StoredMilestone("gate_symbols"));
        WaitIdle();
    }
    void SolveTowerTwoAndFreeTheBridge() {
        Walk("throughTheGate");
        DrawTier(level->_secondTarnel.Get(), "toTower2");
        EXPECT_EQ(SolvedSlots(Stored(), "p2t1"), 4);
        PuzzleButtons* stones = level->_puzzleButtons.Get();
        ASSERT_TRUE(RunUntil(
            [&] { return stones->interactableCollider && stones->interactableCollider->enabled() && Idle(); },
            25))
            << "the push stones stay asleep";
        Enter(stones, "toBridgeStones");
        PressStones(stones);
        WaitSolved(stones);
        ASSERT_TRUE(RunUntil([&] { return !level->_bridgeBlock->activeSelf(); }, 8))
            << "the bridge stays blocked";
        EXPECT_TRUE(StoredMilestone("bridge_buttons"));
        WaitIdle();
    }
    // The stones in the linker's order, each on the station that holds it: a station left half
    // pressed by its exit, one with all its stones down closes by itself.
    void PressTheSecondGateOrder() {
        PuzzleSequenceLinker* linker = level->_gate2Sequence.Get();
        Walk("overTheBridge");
        for (int id : linker->_sequence) {
            PuzzleSequence* station = nullptr;
            for (const auto& s : linker->_linkedPuzzles)
                if (std::count(s->buttonIDs.begin(), s->buttonIDs.end(), id)) station = s.Get();
            ASSERT_NE(station, nullptr) << "no station holds stone " << id;
            Enter(station, "");
            engine::Transform* press = station->transform()->Find("Canvas/" + station->gameObject()->name +
                                                                  "Press" + std::to_string(id));
            if (!press) press = station->transform()->Find("Canvas/Press" + std::to_string(id));
            ASSERT_NE(press, nullptr) << "no button for stone " << id;
            bot->ClickElement(press->gameObject());
            bot->Seconds(1);
            if (station->IsActive() && !station->IsCompleted()) {
                bot->ClickElement(station->transform()->Find("Canvas/ExitButton")->gameObject());
                ASSERT_TRUE(RunUntil([&] { return !station->IsActive(); }, 5));
            }
            WaitIdle();
        }
        ASSERT_TRUE(RunUntil([&] { return level->_gate2->IsOpened(); }, 10)) << "the second gate stays shut";
        EXPECT_TRUE(StoredMilestone("gate_sequence"));
        WaitIdle();
    }

    static constexpr float SwitchesBack = 2.6f;
    static Waypoint Floor(float x, float z, float radius = 0.3f) {
        Waypoint w;
        w.offset = {x, 0, z};
        w.radius = radius;
        return w;
    }
    // The switches the solver names, each stepped onto from before the row and left again. The walk
    // along the row keeps well back from it: turning from one switch towards the next the player
    // swings a little forwards, and a step onto the edge of the last switch turns it again.
    void SolveTheSwitches() {
        PuzzleSwitchesLinker* linker = level->_courtyardSwitches.Get();
        std::map<Switch*, int> index;
        for (size_t i = 0; i < linker->_switches.size(); ++i)
            index[linker->_switches[i].Get()] = static_cast<int>(i);
        std::vector<bool> on;
        std::vector<std::vector<int>> connections;
        for (const auto& sw : linker->_switches) {
            on.push_back(sw->IsOn());
            connections.emplace_back();
            for (const auto& c : sw->_connectedSwitches)
                connections.back().push_back(index[c.Get()]);
        }
        const auto steps = SwitchScramble::Solve(on, connections);
        ASSERT_TRUE(steps) << "the switches have no solution";
        for (int i : *steps) {
            Switch* sw = linker->_switches[static_cast<size_t>(i)].Get();
            const engine::Vector3 at = sw->transform()->position();
            const bool before = sw->IsOn();
            ASSERT_TRUE(bot->WalkTo(Floor(at.x, at.z - SwitchesBack), nullptr, "before switch"));
            ASSERT_TRUE(bot->WalkTo(
                Floor(at.x, at.z), [&] { return sw->IsOn() != before; }, "onto switch"));
            ASSERT_NE(sw->IsOn(), before) << "switch " << i << " does not turn";
            bot->Seconds(0.7);
            ASSERT_TRUE(bot->WalkTo(Floor(at.x, at.z - SwitchesBack), nullptr, "off switch"));
        }
        ASSERT_TRUE(RunUntil([&] { return StoredMilestone("switches"); }, 5))
            << "the switches are not solved";
        WaitIdle();
    }
    void SolveTheCourtyardPuzzles() {
        for (auto [p, leg] : {std::pair{level->_courtyardPuzzle1.Get(), "toCourtyard1"},
                              std::pair{level->_courtyardPuzzle2.Get(), "toCourtyard2"}}) {
            ASSERT_TRUE(RunUntil([&] { return p->interactableCollider->enabled() && Idle(); }, 15));
            Enter(p, leg);
            DrawLines(dynamic_cast<PuzzleLines*>(p));
            WaitSolved(p);
        }
        EXPECT_TRUE(StoredMilestone("courtyard1") && StoredMilestone("courtyard2"));
        ASSERT_TRUE(RunUntil([&] { return level->_courtyardLaser->IsActive() && Idle(); }, 25))
            << "the courtyard laser stays off";
    }
    // The hub relay's close-up: walked into, or its head clicked while the player stands by it.
    void TakeTheHub() {
        LaserCatcher* hub = level->_courtyardLaserCatchers.front().Get();
        if (hub->ControlsActive()) return;
        if (!hub->_isInRange) Walk("toHub", [hub] { return hub->ControlsActive(); });
        if (!hub->ControlsActive()) {
            ASSERT_TRUE(bot->AimAt(hub->_rotatingPivot->position()));
            bot->Click(bot->ScreenCentre());
        }
        ASSERT_TRUE(RunUntil([hub] { return hub->ControlsActive() && !hub->_isPanning; }, 5))
            << "the hub relay's close-up does not open";
    }
    // Degrees from where a relay's beam points to the target, about the vertical.
    static float AimError(LaserCatcher* relay, const engine::Vector3& target) {
        engine::Transform* shot = relay->_connectedLasers.front()->transform();
        const engine::Vector3 f = shot->forward(), to = target - shot->position();
        float d = glm::degrees(std::atan2(to.x, to.z) - std::atan2(f.x, f.z));
        while (d > 180)
            d -= 360;
        while (d < -180)
            d += 360;
        return d;
    }
    // Holds the turn keys in the close-up until the hub's beam reaches the relay.
    void TurnTheHubTo(LaserCatcher* relay) {
        TakeTheHub();
        LaserCatcher* hub = level->_courtyardLaserCatchers.front().Get();
        const engine::Vector3 target = relay->_rotatingPivot->position();
        // Which way the right key turns the head.
        const float e0 = AimError(hub, target);
        bot->Hold(SDL_SCANCODE_D, true);
        bot->Frames(20);
        bot->Hold(SDL_SCANCODE_D, false);
        bot->Frames(3);
        const float byRight = AimError(hub, target) - e0;
        ASSERT_GT(std::abs(byRight), 0.01f) << "the head does not turn";
        for (int tries = 0; tries < 300 && std::abs(AimError(hub, target)) > 1; ++tries) {
            const float e = AimError(hub, target);
            const SDL_Scancode key = e * byRight < 0 ? SDL_SCANCODE_D : SDL_SCANCODE_A;
            bot->Hold(key, true);
            bot->Frames(1);
            for (int f = 0; f < 240 && std::abs(AimError(hub, target)) > std::max(0.8f, std::abs(e) * 0.3f) &&
                            (AimError(hub, target) > 0) == (e > 0);
                 ++f)
                bot->Frames(1);
            bot->Hold(key, false);
            bot->Frames(4);
        }
        ASSERT_LT(std::abs(AimError(hub, target)), 2.5f)
            << "the hub does not come round to " << relay->gameObject()->name;
    }
    // The right catcher waits for red-orange: the hub turned to the orange relay, which passes the red
    // beam on mixed.
    void LightTheRightCatcher() {
        LaserCatcher* catcher = level->_laserCatcherRight.Get();
        ASSERT_TRUE(RunUntil([&] { return catcher->IsActive() && Idle(); }, 25))
            << "the right catcher does not wake";
        EXPECT_FALSE(level->_laserCatcherLeft->IsActive()) << "the left one waits for the right";
        TurnTheHubTo(level->_courtyardLaserCatchers[1].Get());
        ASSERT_TRUE(RunUntil([&] { return catcher->IsCompleted(); }, 6))
            << "the right catcher does not catch its colour";
        EXPECT_TRUE(StoredMilestone("catcher_right"));
        ASSERT_TRUE(RunUntil([&] { return level->_lightningBridge->_part1->activeSelf(); }, 4))
            << "the lightning bridge's first part does not come";
        EXPECT_TRUE(RunUntil([&] { return level->_laserCatcherLeft->IsActive(); }, 15))
            << "the left one wakes next";
    }

    // The overlay's exit, clear of the pause button's corner, gives the view back.
    void LeaveTheHub() {
        LaserCatcher* hub = level->_courtyardLaserCatchers.front().Get();
        LaserUIController* overlay = LaserUIController::Instance();
        ASSERT_NE(overlay, nullptr);
        engine::Transform* exit = overlay->transform()->Find("Exit");
        ASSERT_NE(exit, nullptr);
        ASSERT_TRUE(RunUntil([&] { return overlay->IsActive() && !hub->_isPanning; }, 20))
            << "the overlay does not come back after the catcher's show";
        bot->ClickElement(exit->gameObject());
        ASSERT_TRUE(RunUntil([&] { return !hub->ControlsActive() && Idle(); }, 5))
            << "the close-up does not close";
    }
    // The left catcher from the green relay, whose yellow the second blue-green one makes yellow-green;
    // the middle one from the blue-green relay alone, as blue-violet.
    void LightTheLeftAndMiddleCatchers() {
        const auto& relays = level->_courtyardLaserCatchers;
        for (const auto& [relay, catcher] : {std::pair{relays[3].Get(), level->_laserCatcherLeft.Get()},
                                             std::pair{relays[2].Get(), level->_laserCatcherMiddle.Get()}}) {
            LeaveTheHub();
            ASSERT_TRUE(RunUntil([&] { return catcher->IsActive() && Idle(); }, 25))
                << catcher->gameObject()->name << " does not wake";
            TurnTheHubTo(relay);
            ASSERT_TRUE(RunUntil([&] { return catcher->IsCompleted(); }, 6))
                << catcher->gameObject()->name << " does not catch its colour";
        }
        EXPECT_TRUE(StoredMilestone("catcher_left") && StoredMilestone("catcher_middle"));
        EXPECT_TRUE(level->_lightningBridge->_part2->activeSelf());
        LeaveTheHub();
    }

    // Both stone puzzles, each turned to its hints: the second closes the lightning bridge's middle.
    void TurnTheStonePuzzles() {
        for (auto [stones, key, leg] : {std::tuple{level->_stonePuzzle1.Get(), "stone1", "toStone1"},
                                        std::tuple{level->_stonePuzzle2.Get(), "stone2", "toStone2"}}) {
            Enter(stones, leg);
            TurnStones(stones);
            WaitSolved(stones);
            ASSERT_TRUE(RunUntil([&] { return StoredMilestone(key); }, 3)) << key << " is not stored";
        }
        EXPECT_EQ(Stored().lastTarnelInteraction, Level6::Tower2Checkpoint);
        // The middle comes during the look at it; the look ends before the walk on.
        ASSERT_TRUE(RunUntil([&] { return level->_lightningBridge->_middle.front()->activeSelf(); }, 8))
            << "the lightning bridge's middle does not come";
        WaitIdle();
    }
    // Tower 3's panels, each turning the tower; the last sinks it.
    void SolveTowerThree() {
        Tarnel* tower = level->_thirdTarnel.Get();
        ASSERT_TRUE(TierShown(tower)) << "tower 3 is not up";
        DrawTier(tower, "toTower3");
        EXPECT_EQ(SolvedSlots(Stored(), "p3t1"), 4);
        EXPECT_EQ(Stored().lastTarnelInteraction, Level6::Tower3Checkpoint);
        ASSERT_TRUE(RunUntil([&] { return !tower->gameObject()->activeInHierarchy(); }, 15))
            << "tower 3 does not sink";
        WaitIdle();
    }

    // Tower 4's panels, each solve stopping one of the rings above it; the last wakes the cannon.
    void SolveTowerFour() {
        Tarnel* tower = level->_fourthTarnel.Get();
        ASSERT_TRUE(RunUntil([&] { return TierShown(tower) && Idle(); }, 10)) << "tower 4 is not standing";
        DrawTier(tower, "toTower4");
        EXPECT_EQ(SolvedSlots(Stored(), "p4t1"), 4);
        ASSERT_TRUE(RunUntil([&] { return level->_laserCannon->_isInteractable && Idle(); }, 25))
            << "the cannon does not wake";
    }
    // Each star shot down in turn once it is out and the cannon still.
    void ShootTheStars() {
        LaserCannon* cannon = level->_laserCannon.Get();
        for (size_t i = 0; i < level->_stars.size(); ++i) {
            LaserTarget* star = level->_stars[i].Get();
            ASSERT_TRUE(
                RunUntil([&] { return star->gameObject()->activeInHierarchy() && !cannon->_isPanning; }, 10))
                << "star " << i << " does not come out";
            ShootAt(cannon, star->transform()->position(), "LaserTarget");
            ASSERT_TRUE(RunUntil([&] { return level->CurrentStarIndex() == static_cast<int>(i) + 1; }, 5))
                << "star " << i << " is not destroyed";
        }
        EXPECT_TRUE(StoredMilestone("maze"));
        EXPECT_EQ(Stored().lastTarnelInteraction, Level6::MazeCheckpoint);
    }

    // The maze rises once the stars are down: the cannon gives the view back and goes, the crystal
    // shows at the maze's heart, and the player's own pings start.
    void WatchTheMazeRise() {
        ASSERT_TRUE(RunUntil([&] { return level->IsMazeIntroPlaying(); }, 12))
            << "the maze intro does not start";
        ASSERT_TRUE(
            RunUntil([&] { return level->_mazeGO->activeSelf() && level->_crystal->activeSelf(); }, 10))
            << "the maze and the crystal do not come";
        EXPECT_FALSE(level->_laserCannon->_controlsActive) << "the cannon gives the view back";
        // The intro's last step gives the maze's art piece back.
        ASSERT_TRUE(RunUntil([&] { return level->_mazeArtScale->gameObject()->activeSelf(); }, 20));
        WaitIdle();
        EXPECT_FLOAT_EQ(level->SkyboxProgress(), 0) << "the dome is gone";
    }
    // Whether the maze's walls, one mesh of the maze's own renderer, show a ring of the sonar started
    // where the player stands now.
    bool PingShownAtThePlayer() {
        engine::MeshRenderer* walls = level->_mazeSonarRenderer.Get();
        if (!walls || !walls->material()) return false;
        const engine::Vector3 at = bot->Position();
        for (const glm::vec4& ring : walls->material()->GetVectorArray("_Rings"))
            if (std::hypot(ring.x - at.x, ring.z - at.z) < 1.5f && engine::Time::GameTime() - ring.w < 1.6)
                return true;
        return false;
    }
    // The maze's walls are drawn only where the player's pings reach; the route finds the way to the
    // crystal, whose zone starts its show.
    void WalkTheMazeToTheCrystal() {
        Walk("intoTheMaze");
        EXPECT_TRUE(RunUntil([&] { return PingShownAtThePlayer(); }, 2))
            << "no ping lights the walls by the player";
        Walk("throughTheMaze", [&] { return !level->_crystalTrigger->IsActive(); });
        ASSERT_TRUE(RunUntil([&] { return !level->_crystalTrigger->IsActive(); }, 3))
            << "the crystal is not reached";
    }
    // The crystal's show ends with the player on the outro boat, which carries them into the end zone.
    void RideTheBoatOut() {
        ASSERT_TRUE(RunUntil([&] { return level->_boatOutro->activeSelf(); }, 20))
            << "the outro boat does not come";
        const float start = bot->Position().z;
        ASSERT_TRUE(RunUntil([&] { return bot->Position().z > start + 10; }, 10)) << "the boat does not sail";
        ASSERT_TRUE(RunUntil([&] { return level->IsEnded(); }, 8)) << "the boat does not reach the end zone";
        ASSERT_TRUE(RunUntil([&] { return level->EndSequence().levelFinished; }, 4));
        EXPECT_TRUE(Stored().isCompleted);
        const auto& events = Analytics::Instance()->sentEvents;
        EXPECT_EQ(std::count(events.begin(), events.end(), "level7_planetarium_finished"), 1);
    }
    // The last story, then the credits; their menu button, once usable, leads to the main menu, where
    // Play leads on to the teaser of the chapters to come.
    void WatchTheCreditsAndPlayOn() {
        auto story = [] { return StoryManager::Instance() && StoryManager::Instance()->IsStoryActive; };
        ASSERT_TRUE(RunUntil(story, 15)) << "no story after the last chapter";
        EXPECT_EQ(gui->ActiveLevel(), nullptr) << "the finished chapter is gone during the story";
        ASSERT_TRUE(RunUntil([&] { return !story(); }, 90)) << "the last story does not end";
        auto credits = [&] {
            engine::Scene* scene = h->scenes().GetSceneByName("Credits");
            return scene && gui->CurrentScreen() == ActiveScreen::credits;
        };
        ASSERT_TRUE(RunUntil(credits, 15)) << "the credits do not follow the story";
        EXPECT_TRUE(StoredRecord().completedGame);
        engine::GameObject* button = engine::GameObject::Find("MenuButton");
        ASSERT_NE(button, nullptr);
        auto* selectable = button->GetComponent<engine::Selectable>();
        ASSERT_TRUE(RunUntil([&] { return selectable->interactable; }, 8))
            << "the credits' menu button stays off";
        bot->ClickElement(button);
        ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu && !credits(); }, 10))
            << "the credits do not lead back to the menu";
        Press("TapToPlay");
        ASSERT_TRUE(RunUntil([&] { return h->scenes().GetSceneByName("FutureLevels") != nullptr; }, 15))
            << "Play after the credits does not lead to the teaser";
        EXPECT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::future; }, 5));
        EXPECT_TRUE(h->ContentErrors().empty()) << h->ContentErrors().front();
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

TEST_F(Chapter7Playthrough, TheBotOpensBothGatesAndResumesInTheCourtyard) {
    EnterChapter();
    RideAshore();
    OpenTheLock();
    SolveTowerOne();
    Walk("toGateHall");
    SetDisplays();
    SolveTowerTwoAndFreeTheBridge();
    PressTheSecondGateOrder();

    // A fresh start: both gates open, the bridge free, the player back by tower 2.
    EnterChapter();
    EXPECT_TRUE(level->_gate->IsOpened());
    EXPECT_TRUE(level->_gate2->IsOpened());
    EXPECT_FALSE(level->_bridgeBlock->activeSelf());
    for (PuzzleSymbol* d : Displays())
        EXPECT_TRUE(d->IsCompleted());
    EXPECT_LT(engine::Distance(bot->Position(), level->playerCheckpoints[3]->position()), 0.5f);
    Walk("toCourtyard");
    EXPECT_GT(bot->Position().z, 71.0f) << "the way to the courtyard is not open";
}

TEST_F(Chapter7Playthrough, TheBotLightsTheCourtyardCatchersAndResumesWithBothBridgeParts) {
    EnterChapter();
    // Each step stops the run at its first failure: a later step would only fail for want of it.
    ASSERT_NO_FATAL_FAILURE(RideAshore());
    ASSERT_NO_FATAL_FAILURE(OpenTheLock());
    ASSERT_NO_FATAL_FAILURE(SolveTowerOne());
    ASSERT_NO_FATAL_FAILURE(Walk("toGateHall"));
    ASSERT_NO_FATAL_FAILURE(SetDisplays());
    ASSERT_NO_FATAL_FAILURE(SolveTowerTwoAndFreeTheBridge());
    ASSERT_NO_FATAL_FAILURE(PressTheSecondGateOrder());
    ASSERT_NO_FATAL_FAILURE(Walk("toCourtyard"));
    ASSERT_NO_FATAL_FAILURE(SolveTheSwitches());
    ASSERT_NO_FATAL_FAILURE(SolveTheCourtyardPuzzles());
    ASSERT_NO_FATAL_FAILURE(LightTheRightCatcher());
    ASSERT_NO_FATAL_FAILURE(LightTheLeftAndMiddleCatchers());

    // A fresh start: the three catchers done, both lightning parts standing, the middle still open.
    EnterChapter();
    for (LaserCatcher* c :
         {level->_laserCatcherRight.Get(), level->_laserCatcherLeft.Get(), level->_laserCatcherMiddle.Get()})
        EXPECT_TRUE(c->IsCompleted());
    EXPECT_TRUE(level->_lightningBridge->_part1->activeSelf());
    EXPECT_TRUE(level->_lightningBridge->_part2->activeSelf());
    EXPECT_FALSE(level->_lightningBridge->_middle.front()->activeSelf()) << "the middle waits for the stones";
    EXPECT_LT(engine::Distance(bot->Position(), level->playerCheckpoints[3]->position()), 0.5f);
}

} // namespace

namespace {

// A fresh start on the record of the three catchers lit, by tower 2: back through the second gate to
// the stone puzzles, whose stones turned to their hints close the lightning bridge's middle; over it
// to the island, where tower 3's panels turn the tower until it sinks; a fresh start then finds the
// bridge closed, the tower gone and the player on the island.
TEST_F(Chapter7Playthrough, FromTheLitCatchersTheStonesCloseTheLightningBridgeAndTowerThreeSinks) {
    StoreProgress(2, UpToTheCatchers(), Level6::Tower2Checkpoint);
    EnterChapter();
    ExpectAt(level->playerCheckpoints[Level6::Tower2Checkpoint].Get());
    EXPECT_FALSE(level->_lightningBridge->_middle.front()->activeSelf());
    ASSERT_NO_FATAL_FAILURE(Walk("toCourtyard"));
    ASSERT_NO_FATAL_FAILURE(TurnTheStonePuzzles());
    ASSERT_NO_FATAL_FAILURE(Walk("overTheLightningBridge"));
    EXPECT_GT(bot->Position().z, 114.5f) << "the lightning bridge does not carry the player";
    ASSERT_NO_FATAL_FAILURE(SolveTowerThree());

    EnterChapter();
    ExpectAt(level->playerCheckpoints[Level6::Tower3Checkpoint].Get());
    EXPECT_TRUE(level->_lightningBridge->_middle.front()->activeSelf());
    EXPECT_FALSE(level->_thirdTarnel->gameObject()->activeInHierarchy());
    for (PuzzleBase* p : level->_thirdTarnel->GetTier(1))
        EXPECT_TRUE(p->IsCompleted());
}

// A fresh start on the record of tower 3 sunk: through the lowered drawbridge to the tower puzzle,
// whose solve dissolves it and shows the teleporter behind it; the teleporter's zone takes the player
// into the ring tower, and a fresh start begins there, where the finale's play begins.
TEST_F(Chapter7Playthrough, FromTheSunkenTowerThroughTheDrawbridgeAndTheTeleporterIntoTheRingTower) {
    StoreProgress(3, UpToTheLightningBridge(), Level6::Tower3Checkpoint);
    EnterChapter();
    ExpectAt(level->playerCheckpoints[Level6::Tower3Checkpoint].Get());
    EXPECT_FALSE(level->_towerTeleport->activeSelf()) << "the teleporter waits for the tower puzzle";
    auto* puzzle = dynamic_cast<PuzzleLines*>(level->_towerPuzzle.Get());
    ASSERT_NE(puzzle, nullptr);
    Enter(puzzle, "throughTheDrawbridge");
    DrawLines(puzzle);
    WaitSolved(puzzle);
    EXPECT_TRUE(StoredMilestone("tower"));
    ASSERT_TRUE(RunUntil([&] { return level->_towerTeleport->activeSelf(); }, 5)) << "no teleporter comes";
    Walk("intoTheTeleporter", [&] { return StoredMilestone("in_tower"); });
    ASSERT_TRUE(RunUntil([&] { return StoredMilestone("in_tower"); }, 3)) << "the teleporter does not take";
    ASSERT_TRUE(RunUntil([&] { return bot->ControlsOn() && bot->Position().z > 150; }, 5))
        << "the teleporter does not set the player down in the ring tower";
    EXPECT_EQ(Stored().lastTarnelInteraction, Level6::RingTowerCheckpoint);
    for (const auto& ring : level->_ringsRotate)
        EXPECT_TRUE(ring->gameObject()->activeSelf()) << "the rings turn in the tower";

    EnterChapter();
    ExpectAt(level->playerCheckpoints[Level6::RingTowerCheckpoint].Get());
    EXPECT_EQ(level->MusicIndex(), 2) << "the tower's music";
    for (const auto& ring : level->_ringsRotate)
        EXPECT_TRUE(ring->gameObject()->activeSelf());
    EXPECT_TRUE(TierShown(level->_fourthTarnel.Get()));
}

// A fresh start on the record of the teleporter taken: tower 4's panels, each stopping a ring, wake
// the cannon, which the player cannot leave; its three stars shot down raise the maze, and a fresh
// start then finds the player by the maze, whose rise plays again.
TEST_F(Chapter7Playthrough, TheBotRaisesTheCannonInTheRingTowerAndShootsTheStars) {
    StoreProgress(3, UpToTheRingTower(), Level6::RingTowerCheckpoint);
    EnterChapter();
    ExpectAt(level->playerCheckpoints[Level6::RingTowerCheckpoint].Get());
    SolveTowerFour();
    TakeCannon(level->_laserCannon.Get(), "toCannon");
    EXPECT_FALSE(level->_laserCannon->_isAbleToExit) << "the cannon lets no one out";
    ShootTheStars();
    WatchTheMazeRise();

    // A fresh start on the record the stars left: by the maze, whose rise plays again.
    EnterChapter();
    ExpectAt(level->playerCheckpoints[Level6::MazeCheckpoint].Get());
    EXPECT_EQ(level->MusicIndex(), -1) << "no music starts";
    for (const auto& star : level->_stars)
        EXPECT_FALSE(star->gameObject()->activeSelf());
    WatchTheMazeRise();
}

// A fresh start on the record of the stars down: the maze rises again, its walls shown by the pings
// around the player; the way through it to the crystal, whose show sets the player on the outro boat;
// the boat's ride into the end zone ends the game: the last story, the credits, and from the menu
// Play leads on to the teaser.
TEST_F(Chapter7Playthrough, TheBotFindsTheCrystalThroughTheMazeAndTheBoatEndsTheGameInTheCredits) {
    StoreProgress(4, UpToTheMaze(), Level6::MazeCheckpoint);
    EnterChapter();
    ExpectAt(level->playerCheckpoints[Level6::MazeCheckpoint].Get());
    WatchTheMazeRise();
    WalkTheMazeToTheCrystal();
    RideTheBoatOut();
    WatchTheCreditsAndPlayOn();
}

// A fresh start on the record of the tower puzzle solved, on the island: the art piece in the
// teleporter's alcove, then back over the lightning bridge to the one in the courtyard's corner and
// through both gates to the one in the symbol gate's hall; the last earns the chapter's art
// achievement.
TEST_F(Chapter7Playthrough, TheBotFindsTheThreeArtPiecesInTheAlcoveTheCourtyardAndTheGateHall) {
    std::vector<std::string> keys = UpToTheLightningBridge();
    keys.push_back("tower");
    StoreProgress(3, keys, Level6::Tower3Checkpoint);
    EnterChapter();
    const std::string id = "level_planetarium";
    CollectArt(id, 2, {{0, 0, 130}, {0, 0, 138}, {0, 0, 143}, {6, 0, 143}});
    // The alcove's way out, the island, the lightning bridge, the courtyard's north side.
    CollectArt(id, 1,
               {{6, 0, 143},
                {0, 0, 143},
                {0, 0, 138},
                {0, 0, 128},
                {0, 0, 116},
                {0, 0, 107},
                {0, 0, 101},
                {0, 0, 98.8f},
                {-20, 0, 98.8f}});
    EXPECT_FALSE(Earned(Achievement::ACH_LEVEL_7_ART)) << "not before the last piece";
    // Along the courtyard's west side, past the switches' row, through the second gate, over the
    // bridge, through the symbol gate and along the hall.
    CollectArt(id, 0,
               {{-20, 0, 80},
                {-20, 0, 72.3f},
                {0, 0, 72},
                {0, 0, 66},
                {0, 0, 60},
                {0, 0, 56},
                {0, 0, 48},
                {0, 0, 33.5f},
                {0, 0, 31},
                {3, 0, 29},
                {3, 0, 22.5f},
                {-20, 0, 22.5f}});
    EXPECT_TRUE(Earned(Achievement::ACH_LEVEL_7_ART));
    const LevelProgress p = Stored();
    ASSERT_TRUE(p.artPieces);
    EXPECT_EQ(*p.artPieces, (std::vector<bool>{true, true, true}));
}

} // namespace
