/*
 * Plays the planetarium chapter in sections, from the boat ride to the hand-off after the end. A
 * section usually loads the scene once, overwrites the record with the progress it needs and
 * restarts, so the restore code prepares what the test then plays. Checks look at both the scene
 * and the record, because a step has to show its effect and also survive a return. Waits carry a
 * time limit in seconds, so a step that does not come fails the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include "game/foundation/Colors.h"
#include "game/input/PlayerController.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/LaserUIController.h"
#include "tests/game/levels/PlanetariumFixture.h"

namespace {

TEST_F(PlanetariumTest, AFirstEntryRidesTheBoatAndTheLandingPutsThePlayerAshoreAtCheckpointOne) {
    Start();
    auto record = Record();
    EXPECT_TRUE(record->initialized);
    EXPECT_EQ(record->lastTarnelInteraction, -1);
    EXPECT_EQ(level6->MusicIndex(), 0) << "the intro music on the first run";
    harness.RunFrames(3);
    engine::Transform* body = PlayerController::Instance()->PlayerTransform();
    EXPECT_EQ(body->parent(), level6->_boatIntro->transform()) << "on the boat";
    // Placing the player in the landing trigger spares the ride. The landing must both store its
    // checkpoint and detach the body, which would otherwise go on moving with the boat.
    bot.Teleport(level6->_introTrigger->transform()->position());
    ASSERT_TRUE(bot.Wait([&] { return Record()->lastTarnelInteraction == Level6::LandingCheckpoint; }, 3));
    EXPECT_EQ(body->parent(), nullptr) << "ashore";
}

// Quitting on the boat leaves a record with no checkpoint; the next entry sets the player ashore.
TEST_F(PlanetariumTest, AReturnBeforeTheLandingStartsAshoreWithTheLevelMusic) {
    Start();
    // This overwrites what the first entry saved. The record counts as entered, so the restart
    // restores instead of playing the intro, but it names no checkpoint.
    Fresh(-1);
    Restart();
    EXPECT_EQ(level6->MusicIndex(), 1);
    const engine::Vector3 at = PlayerController::Instance()->PlayerTransform()->position();
    const engine::Vector3 landing = level6->playerCheckpoints[Level6::LandingCheckpoint]->position();
    EXPECT_NEAR(at.z, landing.z, 0.5f);
    // The restore writes the landing checkpoint in place of -1, so a further return finds a valid
    // index.
    EXPECT_EQ(Record()->lastTarnelInteraction, Level6::LandingCheckpoint);
}

TEST_F(PlanetariumTest, TheLockRaisesTowerOneWhoseFourthPuzzleWakesTheGateSymbolsAndTheGateOpensOnThem) {
    Start();
    Fresh(Level6::LandingCheckpoint);
    Restart();
    Tarnel* tower = level6->_firstTarnel.Get();
    bot.Solve(level6->_slotsPuzzle.Get());
    EXPECT_EQ(MilestoneForm("slots"), level6->_slotsPuzzle->GetCode());
    // The tier index is negative until the tower starts to rise. The five seconds after this give
    // it time to finish before the bot uses its panels.
    ASSERT_TRUE(bot.Wait([&] { return tower->CurrentTier() >= 0; }, 8)) << "tower 1 rises";
    harness.RunSeconds(5);
    SolveTower(tower);
    EXPECT_EQ(Record()->lastTarnelInteraction, Level6::Tower1Checkpoint);
    harness.RunSeconds(5);
    std::vector<PuzzleSymbol*> displays = {level6->_gateSymbolPuzzle1.Get(), level6->_gateSymbolPuzzle2.Get(),
                                           level6->_gateSymbolPuzzle3.Get()};
    // The symbols are drawn at run time, so the test reads them from the spawner instead of
    // expecting fixed ones. This is a copy and stays valid across the restart below, unlike the
    // pointers in displays.
    const std::vector<int> spawned = level6->_gateSymbols->SpawnedSymbols();
    ASSERT_EQ(spawned.size(), 3u);
    for (size_t i = 0; i < displays.size(); ++i) {
        EXPECT_EQ(displays[i]->_correctSymbolID, spawned[i]);
        EXPECT_FALSE(displays[i]->IsCorrect()) << "each starts on another symbol";
    }
    // Two right and the third left wrong: leaving saves nothing.
    for (size_t i = 0; i < 2; ++i)
        displays[i]->SetCurrentSymbol(spawned[i]);
    // The set is judged when a display is left, not when a symbol changes. That is why the first
    // two are set without an exit, and why leaving the third while it is wrong must store nothing.
    displays[2]->OnExitClickedCallback.Invoke();
    EXPECT_FALSE(HasMilestone("gate_symbols"));
    displays[2]->SetCurrentSymbol(spawned[2]);
    displays[2]->OnExitClickedCallback.Invoke();
    EXPECT_EQ(MilestoneForm("gate_symbols"), spawned);
    EXPECT_TRUE(bot.Wait([&] { return level6->_gate->IsOpened(); }, 8));

    Restart();
    EXPECT_TRUE(level6->_gate->IsOpened());
    EXPECT_TRUE(level6->_slotsPuzzle->IsCompleted());
    for (int i = 0; i < 3; ++i) {
        // The displays are looked up again because the restart replaced them. Their correct
        // symbols must equal the set drawn before it, which the gate_symbols milestone carried
        // over.
        PuzzleSymbol* d = i == 0   ? level6->_gateSymbolPuzzle1.Get()
                          : i == 1 ? level6->_gateSymbolPuzzle2.Get()
                                   : level6->_gateSymbolPuzzle3.Get();
        EXPECT_TRUE(d->IsCompleted());
        EXPECT_EQ(d->_correctSymbolID, spawned[static_cast<size_t>(i)]);
    }
}

// Tower 1 complete, gate still shut: the restore draws symbols again and wakes the displays.
TEST_F(PlanetariumTest, AReturnWithTowerOneCompleteAndTheGateShutWakesTheDisplaysWithNewSymbols) {
    Start();
    Fresh(Level6::Tower1Checkpoint);
    Milestone("slots", level6->_slotsPuzzle->GetCode());
    // All four puzzles of tower 1 are seeded but no gate_symbols milestone is. The restore
    // therefore has no stored set to bring back and must draw one.
    SeedTower(level6->_firstTarnel.Get(), 1, 4);
    Restart();
    const std::vector<int> spawned = level6->_gateSymbols->SpawnedSymbols();
    ASSERT_EQ(spawned.size(), 3u);
    EXPECT_EQ(level6->_gateSymbolPuzzle2->_correctSymbolID, spawned[1]);
    EXPECT_GE(level6->_gateSymbolPuzzle2->_availableSymbolIDs.size(), 3u);
    EXPECT_FALSE(level6->_gate->IsOpened());
}

// Each catcher answers only its own colour; the middle one stores checkpoint 3, the others 4.
TEST_F(PlanetariumTest, TheCatchersTakeOnlyTheirColoursAndBuildTheBridgeInTurn) {
    struct Case {
        Colors wrong, right;
        const char* key;
        int checkpoint;
    };
    // The rows run parallel to order[] below, right, left, middle, so the two must be changed
    // together. The sequence counts as well, since a finished catcher readies the next.
    const Case cases[] = {
        {Colors::Red, Colors::RedOrange, "catcher_right", Level6::CourtyardCheckpoint},
        {Colors::Blue, Colors::YellowGreen, "catcher_left", Level6::CourtyardCheckpoint},
        {Colors::Violet, Colors::BlueViolet, "catcher_middle", Level6::Tower2Checkpoint},
    };
    Start();
    Fresh(Level6::CourtyardCheckpoint);
    Milestone("switches");
    Milestone("courtyard1", SolvedForm(level6->_courtyardPuzzle1.Get()));
    Milestone("courtyard2", SolvedForm(level6->_courtyardPuzzle2.Get()));
    Restart();
    LaserCatcher* order[] = {level6->_laserCatcherRight.Get(), level6->_laserCatcherLeft.Get(),
                             level6->_laserCatcherMiddle.Get()};
    // The stone puzzles have to be shut now, or finding them open after the third catcher would
    // prove nothing.
    EXPECT_FALSE(level6->_stonePuzzle1->interactableCollider->enabled());
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.key);
        LaserCatcher* catcher = order[i];
        ASSERT_TRUE(bot.Wait([&] { return catcher->IsActive(); }, 4)) << "readied by the step before";
        // A wrong colour is tried and withdrawn first. The catcher must store nothing for it and
        // still accept the right colour afterwards.
        catcher->OnLaserHit(c.wrong);
        catcher->StopCatching();
        EXPECT_FALSE(HasMilestone(c.key));
        catcher->OnLaserHit(c.right);
        // The milestone's form is a list of one number, the caught colour.
        EXPECT_EQ(MilestoneForm(c.key), std::vector<int>{static_cast<int>(c.right)});
        // The record was seeded with the courtyard checkpoint, so the right and left catchers must
        // leave it as it is; the middle one moves it to that of tower 2.
        EXPECT_EQ(Record()->lastTarnelInteraction, c.checkpoint);
        EXPECT_TRUE(catcher->IsCompleted());
        harness.RunSeconds(3);
    }
    for (PuzzleStone* stones : {level6->_stonePuzzle1.Get(), level6->_stonePuzzle2.Get()})
        EXPECT_TRUE(stones->interactableCollider->enabled()) << "the stone puzzles wake";
    Restart();
    // The catchers are read from level6 again, since order[] still points into the scene that was
    // unloaded.
    for (LaserCatcher* c : {level6->_laserCatcherRight.Get(), level6->_laserCatcherLeft.Get(),
                            level6->_laserCatcherMiddle.Get()})
        EXPECT_TRUE(c->IsCompleted());
    EXPECT_TRUE(level6->_courtyardLaser->IsActive()) << "the laser stays on as in play";
}

// Each catcher's show takes the laser overlay away; it comes back for the relay in use, following its
// head and as visible as before the show, not faded out while it takes clicks.
TEST_F(PlanetariumTest, AfterEachCatchersShowTheLaserOverlayComesBackVisibleAtTheRelayInUse) {
    // The overlay sits in a scene of its own, so Restart, which unloads the level's scene alone,
    // does not take it away.
    ASSERT_NE(harness.LoadSceneJson(R"({"objects": [{"id": "o", "prefab": "prefabs/ui/LaserOverlay.json"}]})",
                                    "Overlays"),
              nullptr);
    // The shows are camera looks, whose ends bring the overlay back.
    Make("CameraDirector")->AddComponent<CameraDirector>();
    Start();
    Fresh(Level6::CourtyardCheckpoint);
    Milestone("switches");
    Milestone("courtyard1", SolvedForm(level6->_courtyardPuzzle1.Get()));
    Milestone("courtyard2", SolvedForm(level6->_courtyardPuzzle2.Get()));
    Restart();
    LaserUIController* overlay = LaserUIController::Instance();
    ASSERT_NE(overlay, nullptr);
    LaserCatcher* hub = level6->_courtyardLaserCatchers.front().Get();
    // A spot 1.5 units behind the relay along its forward axis, near enough for its close-up and
    // controls to open by themselves.
    bot.Teleport(hub->transform()->position() - hub->transform()->forward() * 1.5f);
    ASSERT_TRUE(bot.Wait([&] { return hub->ControlsActive(); }, 2)) << "the close-up does not open";
    harness.RunSeconds(1);
    // The alpha in the undisturbed close-up is the yardstick for the later checks. It must exceed
    // 0.2: with a tolerance of 0.05, an overlay faded to zero then cannot pass as unchanged.
    const float shown = overlay->_canvasGroup->alpha;
    ASSERT_GT(shown, 0.2f) << "the overlay does not show in the close-up";
    const std::pair<LaserCatcher*, Colors> catchers[] = {
        {level6->_laserCatcherRight.Get(), Colors::RedOrange},
        {level6->_laserCatcherLeft.Get(), Colors::YellowGreen},
        {level6->_laserCatcherMiddle.Get(), Colors::BlueViolet}};
    for (const auto& [catcher, colour] : catchers) {
        SCOPED_TRACE(catcher->gameObject()->name);
        ASSERT_TRUE(bot.Wait([&] { return catcher->IsActive(); }, 4));
        catcher->OnLaserHit(colour);
        EXPECT_FALSE(overlay->IsActive()) << "the overlay stays during the show";
        ASSERT_TRUE(bot.Wait([&] { return overlay->IsActive(); }, 12)) << "the overlay does not come back";
        harness.RunFrames(2);
        // The overlay must return to the relay the player is standing at, not to the catcher whose
        // show has just ended.
        EXPECT_EQ(overlay->_follow->ObjectToFollow(), hub->_uiPivot.Get());
        EXPECT_NEAR(overlay->_canvasGroup->alpha, shown, 0.05f) << "back, but faded out";
        EXPECT_TRUE(hub->ControlsActive());
    }
}

TEST_F(PlanetariumTest, TheTeleporterOpensOnlyAfterTheTowerPuzzleAndSavesTheRingTower) {
    Start();
    Fresh(Level6::Tower3Checkpoint);
    Restart();
    // The trigger exists before the puzzle is solved, so entering it early must have no effect.
    // Ten frames give it time to respond if it were going to.
    bot.Teleport(level6->_towerTrigger->transform()->position());
    harness.RunFrames(10);
    EXPECT_FALSE(HasMilestone("in_tower")) << "no way in before the puzzle";
    bot.Solve(level6->_towerPuzzle.Get());
    // Solving does not open the way at once. The teleporter is still off directly after it and has
    // to appear within four seconds.
    EXPECT_FALSE(level6->_towerTeleport->activeSelf());
    ASSERT_TRUE(bot.Wait([&] { return level6->_towerTeleport->activeSelf(); }, 4));
    bot.Teleport(level6->_towerTrigger->transform()->position());
    ASSERT_TRUE(bot.Wait([&] { return HasMilestone("in_tower"); }, 3));
    EXPECT_EQ(Record()->lastTarnelInteraction, Level6::RingTowerCheckpoint);
    harness.RunSeconds(1);
    // The milestone alone would not show that the player was moved, so the position is compared
    // with the arrival point as well.
    EXPECT_NEAR(PlayerController::Instance()->PlayerTransform()->position().z,
                level6->_teleportPosition->position().z, 0.5f);
    for (const auto& ring : level6->_ringsRotate)
        EXPECT_TRUE(ring->gameObject()->activeSelf());
}

// The k-th tower-4 puzzle stops ring k-1 whatever its slot; a return stops as many rings.
TEST_F(PlanetariumTest, TowerFourPuzzlesStopTheRingsInTurnAndAReturnKeepsThemStopped) {
    Start();
    Fresh(Level6::RingTowerCheckpoint);
    Milestone("tower", SolvedForm(level6->_towerPuzzle.Get()));
    Milestone("in_tower");
    Restart();
    EXPECT_EQ(level6->MusicIndex(), 2);
    Tarnel* tower = level6->_fourthTarnel.Get();
    // Slots 3 and 1 are solved, in that order, to separate the slot from the count. Two solved
    // puzzles must stop rings 0 and 1 and leave ring 2 turning; stopping by slot would pick
    // others.
    bot.Solve(tower->GetTier(1)[3]);
    bot.Solve(tower->GetTier(1)[1]);
    // A ring does not halt where it is when its puzzle is solved but turns on to its rest
    // position, so the test waits out the limit with six seconds to spare.
    harness.RunSeconds(Level6::RingRestLimit + 6);
    EXPECT_FALSE(level6->_ringsRotate[0]->_rotateAlways);
    EXPECT_FALSE(level6->_ringsRotate[1]->_rotateAlways);
    EXPECT_TRUE(level6->_ringsRotate[2]->_rotateAlways);
    EXPECT_LT(engine::QuatAngle(level6->_ringsRotate[0]->transform()->localRotation(),
                                engine::QuaternionIdentity()),
              0.5f)
        << "at rest";
    // After the return the rings can go by nothing but the two solved slots in the record, which
    // again must give rings 0 and 1.
    Restart();
    EXPECT_FALSE(level6->_ringsRotate[0]->_rotateAlways);
    EXPECT_FALSE(level6->_ringsRotate[1]->_rotateAlways);
    EXPECT_TRUE(level6->_ringsRotate[2]->_rotateAlways);
}

TEST_F(PlanetariumTest, TheStarsFallInTurnTheDomeGoesAndTheCrystalAndBoatEndTheGameOnce) {
    Start();
    Fresh(Level6::RingTowerCheckpoint);
    Milestone("tower", SolvedForm(level6->_towerPuzzle.Get()));
    Milestone("in_tower");
    // With all four puzzles of tower 4 solved in the record, the restore itself sets up the
    // cannon, ready for use and with its shots redirected at objects tagged LaserTarget.
    SeedTower(level6->_fourthTarnel.Get(), 4, 4);
    Restart();
    LaserCannon* cannon = level6->_laserCannon.Get();
    EXPECT_TRUE(cannon->_isInteractable);
    EXPECT_TRUE(cannon->_shouldInterceptFire);
    EXPECT_EQ(cannon->_interceptTargetTag, "LaserTarget");
    // n counts the stars fallen so far, so star n - 1 is the one to hit. It becomes active only
    // when its turn comes, hence the wait. After each hit the level's star index and the cannon's
    // projectile index both equal n, and the maze milestone appears with the third.
    for (int n = 1; n <= 3; ++n) {
        LaserTarget* star = level6->_stars[static_cast<size_t>(n - 1)].Get();
        ASSERT_TRUE(bot.Wait([&] { return star->gameObject()->activeInHierarchy(); }, 5));
        star->DestroyTarget();
        EXPECT_EQ(level6->CurrentStarIndex(), n);
        EXPECT_EQ(cannon->_projectileIndex, n);
        EXPECT_EQ(HasMilestone("maze"), n == 3);
    }
    EXPECT_EQ(Record()->lastTarnelInteraction, Level6::MazeCheckpoint);
    // Past the redirection the next shot at a star switches it off.
    cannon->OnInterceptFire();
    EXPECT_FALSE(cannon->_shouldInterceptFire);
    ASSERT_TRUE(bot.Wait([&] { return level6->IsMazeIntroPlaying(); }, 7));
    ASSERT_TRUE(bot.Wait([&] { return level6->_crystal->activeSelf(); }, 6));
    // The dome fades over several seconds, and the test lets the fade finish before it expects
    // zero.
    harness.RunSeconds(9);
    EXPECT_NEAR(level6->SkyboxProgress(), 0, 1e-4f) << "the dome is gone";
    bot.Teleport(level6->_crystalTrigger->transform()->position());
    ASSERT_TRUE(bot.Wait([&] { return level6->_boatOutro->activeSelf(); }, 14));
    // Three stages follow in order: the boat sets the end flag, the record is then marked
    // completed, and the hand-off comes last. They are awaited one by one, so a failure shows
    // which link broke.
    ASSERT_TRUE(bot.Wait([&] { return level6->IsEnded(); }, 3)) << "the boat reaches the end zone";
    ASSERT_TRUE(bot.Wait([&] { return Record()->isCompleted; }, 2));
    ASSERT_TRUE(bot.Wait([&] { return level6->EndSequence().handedOff; }, 6));
}

// After the third star the towers before the ring tower are not read again, tower 4 stays solved and
// the maze intro plays once more.
TEST_F(PlanetariumTest, AReturnAfterTheStarsReplaysTheMazeIntroAtCheckpointSeven) {
    Start();
    Fresh(Level6::RingTowerCheckpoint);
    // The maze milestone decides this return. The seeded checkpoint is still that of the ring
    // tower, and the restore has to move it on to the maze.
    Milestone("in_tower");
    Milestone("maze");
    SeedTower(level6->_thirdTarnel.Get(), 3, 2);
    SeedTower(level6->_fourthTarnel.Get(), 4, 4);
    Restart();
    EXPECT_EQ(level6->MusicIndex(), -1);
    EXPECT_EQ(Record()->lastTarnelInteraction, Level6::MazeCheckpoint);
    // Two puzzles of tower 3 are solved in the record, so a progress of zero means the restore
    // passed the tower by and not that there was nothing to read.
    EXPECT_EQ(level6->_thirdTarnel->GetTierProgress(0), 0) << "towers not read";
    // Tower 4's panels stand by the maze and must not open again.
    for (PuzzleBase* p : level6->_fourthTarnel->GetTier(1))
        EXPECT_TRUE(p->IsCompleted()) << p->gameObject()->name;
    EXPECT_FALSE(level6->_laserCannon->_isInteractable) << "the cannon is not set up again";
    // No time has run since the restart, so the dome must be gone from the start here instead of
    // fading as it does in play.
    EXPECT_NEAR(level6->SkyboxProgress(), 0, 1e-6f);
    for (const auto& star : level6->_stars)
        EXPECT_FALSE(star->gameObject()->activeSelf());
    // The crystal comes from the replayed intro, so it is awaited and not expected at once.
    // Without it the player could not reach the ending after a return.
    EXPECT_TRUE(bot.Wait([&] { return level6->_crystal->activeSelf(); }, 8));
}

} // namespace
