// Chapter 6, the island of eight stones, played by the player bot in a window with keys and mouse, each
// test from a milestone of the stored record: the arrival, the plate that wakes the cannon and the
// cannon's first shot; tower 1 and the crystal boxes; the blue apples, tower 2 and the island's turn; the
// stones and the shot board on the turned island; tower 3 and the floating cubes; the three end towers;
// and the swapping puzzle that wakes the crystal, the shot at the tree, the tree outro and the fall into
// the hole it opens, until the shell hands over to chapter 7.
#include <algorithm>
#include <map>
#include <tuple>

#include "engine/render/Material.h"
#include "engine/rendering/Renderer.h"
#include "game/foundation/Analytics.h"
#include "game/input/PlayerController.h"
#include "game/levels/Level5.h"
#include "game/levels/TreeOutroDirector.h"
#include "game/puzzles/ConnectSolver.h"
#include "game/puzzles/PuzzleButtonsHelper.h"
#include "game/puzzles/PuzzleButtonsLaser.h"
#include "game/puzzles/PuzzleConnect.h"
#include "game/puzzles/PuzzleStone.h"
#include "game/puzzles/PuzzleSymbol.h"
#include "game/ui/KeyPrompts.h"
#include "game/world/ActionTrigger.h"
#include "game/world/AppleSpawner.h"
#include "game/world/CrystalBox.h"
#include "game/world/CubeSpawner.h"
#include "game/world/LaserCannon.h"
#include "game/world/LaserTarget.h"
#include "game/world/SymbolSpawner.h"
#include "game/world/Tarnel.h"
#include "game/world/Trigger.h"
#include "tests/playthrough/BotPlaythrough.h"
#include <cmath>

namespace {

constexpr const char* LevelId = "level_8stones";

// The chapter's keys in the order they are saved, up to the second crystal box, the island's turn, the
// shot board and the cubes.
std::vector<std::string> UpToBoxes() {
    return {"laser1", "apples1", "symbols", "crystal1", "crystal2"};
}
std::vector<std::string> UpToIsland() {
    std::vector<std::string> keys = UpToBoxes();
    keys.insert(keys.end(), {"apples2", "island"});
    return keys;
}
std::vector<std::string> UpToShotBoard() {
    std::vector<std::string> keys = UpToIsland();
    keys.insert(keys.end(), {"stone1", "stone2", "laser_buttons"});
    return keys;
}
std::vector<std::string> UpToCubes() {
    std::vector<std::string> keys = UpToShotBoard();
    keys.push_back("floating_cubes");
    return keys;
}

class Chapter6Playthrough : public BotPlaythrough {
protected:
    Chapter6Playthrough() {
        route = Route::Load("Chapter6");
        StoreReturningPlayer(6);
    }

    void EnterChapter() {
        BootInto("Chapter6");
        level = dynamic_cast<Level5*>(gui->ActiveLevel());
        ASSERT_NE(level, nullptr);
    }
    LevelProgress Stored() { return StoredLevel(LevelId); }
    bool Saved(const char* key) {
        const LevelProgress p = Stored();
        return p.levelPuzzles && p.levelPuzzles->count(key);
    }
    LaserCannon* Cannon() { return level->_laserCannon.Get(); }

    // The record of a player who has completed towers 1 to the last given and the steps of the keys,
    // standing at the checkpoint: the solved forms are taken from the chapter as it loads at a first
    // start, then the record is written whole for the next.
    void StoreProgress(int lastTower, const std::vector<std::string>& keys, int checkpoint) {
        EnterChapter();
        auto progress = std::make_shared<LevelProgress>(LevelId, true);
        progress->isPlayed = true;
        progress->tierPuzzles.emplace();
        const std::pair<Tarnel*, int> towers[] = {
            {level->_firstTarnel.Get(), 1},  {level->_secondTarnel.Get(), 2}, {level->_thirdTarnel.Get(), 3},
            {level->_fourthTarnel.Get(), 4}, {level->_fifthTarnel.Get(), 5},  {level->_sixthTarnel.Get(), 6}};
        for (const auto& [tower, n] : towers)
            for (int tier = 1; n <= lastTower && tier <= (n <= 2 ? 2 : 1); ++tier) {
                LevelProgress::TierSlots slots;
                for (PuzzleBase* p : tower->GetTier(tier)) {
                    auto* lines = dynamic_cast<PuzzleLines*>(p);
                    ASSERT_NE(lines, nullptr);
                    slots.push_back(PuzzleProgress{lines->gridMatrixCompleted});
                }
                (*progress->tierPuzzles)["p" + std::to_string(n) + "t" + std::to_string(tier)] = slots;
            }
        // Each step's key with what it saves.
        const std::map<std::string, std::optional<PuzzleProgress>> saves = {
            {"symbols", PuzzleProgress{std::vector<int>{0, 1, 2, 3}}},
            {"crystal1", PuzzleProgress{std::vector<int>{1}}},
            {"crystal2", PuzzleProgress{std::vector<int>{3}}},
            {"stone1", PuzzleProgress{level->_stonePuzzle1->GetCode()}},
            {"stone2", PuzzleProgress{level->_stonePuzzle2->GetCode()}}};
        StoreLevelAt(progress, keys, saves, std::nullopt, checkpoint);
    }

    // The solver's swaps, each a drag from the moving point's handle towards its neighbour.
    void SwapPoints(PuzzleConnect* p) {
        const auto swaps = ConnectSolver::Solve(p->Grid(), p->_swapLimit);
        ASSERT_TRUE(swaps) << "the swapping puzzle has no solution";
        for (const auto& swap : *swaps) {
            const int point = p->PointAt(swap.cell);
            ASSERT_GE(point, 0);
            engine::GameObject* handle = p->_points[static_cast<size_t>(point)].buttonText.Get();
            ASSERT_NE(handle, nullptr);
            const engine::Vector2 from = bot->ScreenOfRect(handle);
            const engine::Vector2 way =
                swap.dir == Direction::right ? engine::Vector2(1, 0) : engine::Vector2(0, -1);
            const int before = p->swipeCount;
            bot->Drag({from, from + way * 60.0f, from + way * 150.0f});
            ASSERT_GT(p->swipeCount, before) << "the drag from cell " << swap.cell << " swaps nothing";
            bot->Seconds(PuzzleConnect::SwapSeconds + 0.3);
        }
    }

    // The right mouse button gives the cannon's view back once its controls are free again.
    void LeaveCannon() {
        LaserCannon* cannon = Cannon();
        ASSERT_TRUE(RunUntil(
            [&] { return cannon->_controlsActive && cannon->_isAbleToExit && !cannon->_isPanning; }, 15))
            << "the cannon does not let go";
        bot->MouseButton(SDL_BUTTON_RIGHT, true);
        bot->Frames(2);
        bot->MouseButton(SDL_BUTTON_RIGHT, false);
        ASSERT_TRUE(
            RunUntil([&] { return !cannon->IsActive && !cannon->_isPanning && bot->ControlsOn(); }, 5))
            << "the right button does not leave the cannon";
    }

    // The new crystal box picked up with a click and carried over the spot of the symbol the display
    // names, walking onto it from the north, then let go with a click.
    void CarryBoxToNamedSpot() {
        CrystalBox* box = nullptr;
        ASSERT_TRUE(RunUntil([&] { return (box = level->_crystalBox.Get()) != nullptr && Idle(); }, 15))
            << "no crystal box comes";
        bot->Seconds(2); // it lands and grows to full size
        ASSERT_TRUE(bot->WalkTo(Waypoint{"", {}, {-20, 0, -10.3f}, 0.3f}));
        ASSERT_TRUE(bot->PickUp(box));
        // The display shows its symbol a moment after the box comes.
        bot->Seconds(1);
        const engine::Vector3 spot =
            level->_symbolSpawner->GetSpawnPosition(level->_boxPuzzleSymbol->CurrentSymbolIndex());
        ASSERT_TRUE(bot->WalkTo(Waypoint{"", {}, {spot.x, 0, -9}, 0.4f}));
        engine::Transform* pivot = PlayerController::Instance()->GetPickPivot();
        const auto over = [&] {
            const engine::Vector3 p = pivot->position();
            return std::hypot(p.x - spot.x, p.z - spot.z) < 0.35f;
        };
        ASSERT_TRUE(bot->WalkTo(Waypoint{"", {}, {spot.x, 0, spot.z - 4}, 0.3f}, over, "onto the spot"));
        ASSERT_TRUE(box->IsPicked()) << "dropped on the way";
        ASSERT_TRUE(bot->Drop(box));
    }

    // A tower's tier of line panels, walking the leg to the first.
    void SolveTier(Tarnel* tower, int tier, const std::string& leg) {
        ASSERT_TRUE(RunUntil(
            [&] {
                for (PuzzleBase* p : tower->GetTier(tier))
                    if (!p->gameObject()->activeInHierarchy()) return false;
                return Idle();
            },
            25))
            << tower->gameObject()->name << " does not rise";
        bool first = true;
        for (PuzzleBase* p : tower->GetTier(tier)) {
            Enter(p, first ? leg : "");
            first = false;
            DrawLines(dynamic_cast<PuzzleLines*>(p));
            WaitSolved(p);
        }
        EXPECT_EQ(tower->GetTierProgress(tier - 1), LevelProgress::TierSize);
    }

    Level5* level = nullptr;
};

TEST_F(Chapter6Playthrough, TheArrivalThePlateAndTheCannonsFirstShot) {
    EnterChapter();
    const LevelProgress fresh = Stored();
    EXPECT_TRUE(fresh.initialized);
    EXPECT_EQ(fresh.lastTarnelInteraction, -1);
    ActionTrigger* end = level->_endLevelTrigger.Get();
    EXPECT_FALSE(end->IsActive()) << "the end zone waits for the tree outro";

    // Off the arrival spot and onto the plate: the portal closes behind and the cannon wakes.
    Walk("toPlate");
    EXPECT_FALSE(level->_outPortalCollider->activeSelf()) << "the portal closes behind the player";
    ASSERT_TRUE(RunUntil([&] { return Saved("laser1"); }, 5)) << "the plate does not wake the cannon";
    TakeCannon(Cannon(), "toCannon");
    // In the sight nothing on screen fires or leaves for the mouse; the prompt names the keys.
    bot->Frames(1);
    KeyPrompts* prompts = h->engine().FindObjectOfType<KeyPrompts>();
    ASSERT_NE(prompts, nullptr);
    EXPECT_EQ(prompts->_text->text.rfind("Click or Space: fire", 0), 0u) << prompts->_text->text;
    // The red apple grows on its spot once the cannon is taken.
    engine::Transform* spot = level->_apples1->_redSpawns.front().Get();
    ASSERT_TRUE(RunUntil([&] { return spot->childCount() > 0; }, 5)) << "no red apple comes";
    bot->Seconds(1.5);
    ShootAt(Cannon(), spot->GetChild(0)->position(), "LaserTarget");
    ASSERT_TRUE(RunUntil([&] { return Saved("apples1"); }, 5)) << "the shot misses the red apple";
    ASSERT_TRUE(RunUntil([&] { return level->_firstTarnel->CurrentTier() == 0; }, 15))
        << "tower 1 does not rise";
    EXPECT_FALSE(end->IsActive());

    // A fresh start of the game: the portal stays shut, the plate pressed, tower 1 up.
    EnterChapter();
    EXPECT_FALSE(level->_outPortalCollider->activeSelf());
    EXPECT_TRUE(level->_triggerLaser1->IsCompleted());
    EXPECT_EQ(level->_firstTarnel->CurrentTier(), 0);
    EXPECT_FALSE(level->_endLevelTrigger->IsActive());
}

TEST_F(Chapter6Playthrough, TowerOneFromItsPanelsThenTheCrystalBoxesOnTheNamedSpots) {
    StoreProgress(0, {"laser1", "apples1"}, -1);
    EnterChapter();
    SolveTier(level->_firstTarnel.Get(), 1, "toTower1Tier1");
    SolveTier(level->_firstTarnel.Get(), 2, "toTower1Tier2");
    ASSERT_TRUE(RunUntil([&] { return Saved("symbols"); }, 5));
    CarryBoxToNamedSpot();
    ASSERT_TRUE(RunUntil([&] { return Saved("crystal1"); }, 5)) << "the spot does not take the box";
    const int first = level->_boxPuzzleSymbol->CurrentSymbolIndex();
    EXPECT_EQ(Stored().levelPuzzles->at("crystal1")->matrix, std::vector<int>{first});

    // A fresh start: the first box stands on its spot, the second comes with the next symbol.
    EnterChapter();
    CarryBoxToNamedSpot();
    ASSERT_TRUE(RunUntil([&] { return Saved("crystal2"); }, 5)) << "the spot does not take the box";
    const int second = level->_boxPuzzleSymbol->CurrentSymbolIndex();
    EXPECT_NE(second, first);
    EXPECT_EQ(Stored().levelPuzzles->at("crystal2")->matrix, std::vector<int>{second});
}

TEST_F(Chapter6Playthrough, AfterTheBoxesTheBlueApplesRaiseTowerTwoWhosePanelsTurnTheIsland) {
    StoreProgress(1, UpToBoxes(), 0);
    EnterChapter();
    ExpectAt(level->playerCheckpoints[0].Get());
    // The second apple set hangs again a moment after the load: only its blue apples may be shot.
    AppleSpawner* apples = level->_apples2.Get();
    ASSERT_TRUE(RunUntil([&] { return apples->_blueTargets.size() == apples->_blueSpawns.size(); }, 6))
        << "the blue apples do not come";
    TakeCannon(Cannon(), "toCannon");
    bot->Seconds(1.5); // they grow to full size
    for (const auto& spot : apples->_blueSpawns) {
        const int before = apples->_blueApplesShotCount;
        ASSERT_GT(spot->childCount(), 0);
        ShootAt(Cannon(), spot->GetChild(0)->position(), "LaserTarget");
        ASSERT_TRUE(RunUntil([&] { return apples->_blueApplesShotCount > before || Saved("apples2"); }, 5))
            << "the shot misses the blue apple at " << spot->gameObject()->name;
    }
    ASSERT_TRUE(RunUntil([&] { return Saved("apples2"); }, 5)) << "the blue apples do not open tower 2";
    EXPECT_EQ(apples->_redApplesShotCount, 0);
    Tarnel* tower = level->_secondTarnel.Get();
    ASSERT_TRUE(RunUntil([&] { return tower->CurrentTier() == 0; }, 15)) << "tower 2 does not rise";
    LeaveCannon();

    SolveTier(tower, 1, "toTower2Tier1");
    EXPECT_EQ(Stored().lastTarnelInteraction, 1);
    SolveTier(tower, 2, "toTower2Tier2");
    ASSERT_TRUE(RunUntil([&] { return Saved("island"); }, 5));
    EXPECT_EQ(Stored().lastTarnelInteraction, 3);

    // The shot board rises and the island turns round to face the cannon; then its stones wake.
    engine::Transform* islands = level->_islands.Get();
    const auto turned = [&] { return std::fabs(std::fabs(islands->localRotation().w) - 1) < 1e-4f; };
    EXPECT_FALSE(turned()) << "the island has turned before tower 2 is done";
    ASSERT_TRUE(RunUntil(turned, 30)) << "the island does not turn";
    EXPECT_TRUE(level->_laserButtons->gameObject()->activeInHierarchy());
    PuzzleStone* stone = level->_stonePuzzle1.Get();
    ASSERT_TRUE(RunUntil([&] { return Idle() && stone->interactableCollider->enabled(); }, 10))
        << "the stones on the turned island do not wake";
    Enter(stone, "toStone1FromTower2");
}

TEST_F(Chapter6Playthrough, OnTheTurnedIslandTheStonesAndTheShotBoardRaiseTowerThree) {
    StoreProgress(2, UpToIsland(), 3);
    EnterChapter();
    for (auto [stone, key, leg] : {std::tuple{level->_stonePuzzle1.Get(), "stone1", "toStone1"},
                                   std::tuple{level->_stonePuzzle2.Get(), "stone2", "toStone2"}}) {
        Enter(stone, leg);
        TurnStones(stone);
        WaitSolved(stone);
        ASSERT_TRUE(RunUntil([&] { return Saved(key); }, 3));
    }
    EXPECT_EQ(Stored().lastTarnelInteraction, 7);
    // The hint board grows the shot board's code, then the cannon wakes facing the island.
    PuzzleButtonsHelper* hint = level->_islandButtons.Get();
    auto shown = [&](size_t i) { return hint->buttons[i]->localScale().x > 0.5f; };
    ASSERT_TRUE(RunUntil([&] { return shown(4); }, 10)) << "the hint board shows nothing";
    bot->Seconds(2);
    for (size_t i = 0; i < hint->code.size(); ++i)
        EXPECT_EQ(shown(i), hint->code[i]) << "hint stone " << i;
    bot->Seconds(4);
    TakeCannon(Cannon(), "toCannonFromIsland");
    PuzzleButtonsLaser* board = level->_laserButtons.Get();
    for (size_t i = 0; i < board->code.size(); ++i) {
        if (!board->code[i]) continue;
        ShootAt(Cannon(), board->buttons[i].myTransform->position(), PuzzleButtonsLaser::StoneTag);
        ASSERT_TRUE(RunUntil([&] { return board->buttons[i].IsPressed(); }, 5))
            << "stone " << i + 1 << " is missed";
    }
    ASSERT_TRUE(RunUntil([&] { return Saved("laser_buttons"); }, 5));
    ASSERT_TRUE(RunUntil([&] { return level->_thirdTarnel->CurrentTier() == 0; }, 15))
        << "tower 3 does not rise";
}

TEST_F(Chapter6Playthrough, TowerThreeThenTheFloatingCubesShotInTheHintedOrderRaiseTheEndTowers) {
    StoreProgress(2, UpToShotBoard(), 7);
    EnterChapter();
    SolveTier(level->_thirdTarnel.Get(), 1, "toTower3");
    EXPECT_EQ(Stored().lastTarnelInteraction, 6);
    CubeSpawner* cubes = level->_floatingCubes.Get();
    ASSERT_TRUE(RunUntil([&] { return !cubes->_targets.empty(); }, 15)) << "no cubes come";
    // The hint display plays the order of the cubes' symbols; each cube is found by its symbol.
    const std::vector<int> order = cubes->GetSequence();
    TakeCannon(Cannon(), "toCannonFromTower3");
    for (int symbol : order) {
        const auto at = std::find(cubes->_spawnedSymbols.begin(), cubes->_spawnedSymbols.end(), symbol);
        ASSERT_NE(at, cubes->_spawnedSymbols.end());
        const size_t cube = static_cast<size_t>(at - cubes->_spawnedSymbols.begin());
        ShootAt(Cannon(), cubes->_targets[cube]->transform()->position(), "LaserTarget");
        ASSERT_TRUE(RunUntil([&] { return !cubes->_targets[cube]; }, 5)) << "cube " << cube << " is missed";
    }
    ASSERT_TRUE(RunUntil([&] { return Saved("floating_cubes"); }, 5));
    for (Tarnel* t : {level->_fourthTarnel.Get(), level->_fifthTarnel.Get(), level->_sixthTarnel.Get()})
        EXPECT_TRUE(RunUntil([&] { return t->CurrentTier() == 0; }, 20))
            << t->gameObject()->name << " stays down";
}

TEST_F(Chapter6Playthrough, TheThreeEndTowersFromTheirPanelsWakeTheSwappingPuzzle) {
    StoreProgress(3, UpToCubes(), 6);
    EnterChapter();
    for (Tarnel* t : {level->_fourthTarnel.Get(), level->_fifthTarnel.Get(), level->_sixthTarnel.Get()})
        EXPECT_EQ(t->CurrentTier(), 0) << "the end towers stand from the cubes' step";
    SolveTier(level->_fourthTarnel.Get(), 1, "toTower4");
    SolveTier(level->_fifthTarnel.Get(), 1, "toTower5");
    EXPECT_EQ(Stored().lastTarnelInteraction, 4);
    SolveTier(level->_sixthTarnel.Get(), 1, "toTower6");
    PuzzleConnect* connect = level->_connectPuzzle.Get();
    ASSERT_TRUE(RunUntil([&] { return Idle() && connect->interactableCollider->enabled(); }, 20))
        << "the swapping puzzle does not wake";
    EXPECT_EQ(Stored().lastTarnelInteraction, 8);
}

TEST_F(Chapter6Playthrough, FromTheEndTowersTheCrystalWakesTheTreeFallsAndChapter7Follows) {
    StoreProgress(6, UpToCubes(), 8);
    EnterChapter();
    PuzzleConnect* connect = level->_connectPuzzle.Get();
    ASSERT_TRUE(RunUntil([&] { return Idle() && connect->interactableCollider->enabled(); }, 20))
        << "the swapping puzzle does not wake";
    Enter(connect, "toConnect");
    SwapPoints(connect);
    WaitSolved(connect);
    ASSERT_TRUE(RunUntil([&] { return Saved("connect_puzzle"); }, 3));
    // The solved puzzle burns away.
    engine::Renderer* display = connect->puzzleDisplay->GetComponent<engine::Renderer>();
    ASSERT_TRUE(display && display->sharedMaterial());
    EXPECT_TRUE(RunUntil([&] { return display->sharedMaterial()->GetFloat("_DissolveAmount") >= 1; }, 5))
        << "the swapping puzzle stays after it is solved";

    // A fresh start after the crystal woke: the puzzle is gone and the cannon waits for the shot.
    EnterChapter();
    EXPECT_FALSE(level->_connectPuzzle->gameObject()->activeSelf());
    EXPECT_EQ(Stored().lastTarnelInteraction, 8);
    bot->Seconds(2);
    TakeCannon(Cannon(), "toCannon");
    engine::GameObject* tree = level->_treeOutro->_tree.Get();
    ShootAt(Cannon(), tree->transform()->position(), Level5::TreeTag);

    // The outro: the white-out sets the player down by the tree's shore and the ground piece falls.
    engine::Ref<engine::GameObject> ground(level->_treeOutro->_ground->gameObject());
    ASSERT_TRUE(RunUntil([&] { return !tree->activeSelf(); }, 15)) << "no white-out";
    EXPECT_TRUE(level->_endLevelTrigger->IsActive()) << "the end zone opens at the white-out";
    ASSERT_TRUE(RunUntil([&] { return !ground->activeSelf() && bot->ControlsOn(); }, 15))
        << "the ground does not fall away";

    Walk("toPitEdge");
    bot->Hold(SDL_SCANCODE_W, true);
    const bool finished = RunUntil([&] { return level->EndSequence().levelFinished; }, 5);
    bot->ReleaseAll();
    ASSERT_TRUE(finished) << "the fall into the hole does not end the chapter";
    EXPECT_TRUE(Stored().isCompleted);
    EXPECT_EQ(StoredRecord().currentLevel, 7);
    const auto& events = Analytics::Instance()->sentEvents;
    EXPECT_EQ(std::count(events.begin(), events.end(), "level6_8stones_finished"), 1);
    ASSERT_TRUE(RunUntil([&] { return InChapter("Chapter7"); }, 40)) << "chapter 7 does not follow";
}

} // namespace
