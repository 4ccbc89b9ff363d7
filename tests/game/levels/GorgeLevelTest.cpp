/*
 * Plays the gorge chapter with a bot and checks its steps: which hints are offered, what goes into
 * the record, and which gates, towers, lasers and stones respond. A case enters with Start, and
 * most then jump ahead with SeedAndRestart, which writes the record of a play up to a milestone
 * and loads the chapter again. Each load replaces the scene, so pointers taken from gorge before a
 * restart have to be fetched again after it. Progress is read from Record, and slow effects are
 * awaited with bot.Wait under a limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/physics/PhysicsComponents.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/effects/MaterialSlots.h"
#include "tests/game/levels/GorgeFixture.h"

namespace {

using Hints = std::vector<bool>;

TEST_F(GorgeTest, FirstEntrySavesAFreshRecordAndOffersTheCaveHint) {
    Start();
    auto stored = Record();
    EXPECT_TRUE(stored->initialized);
    EXPECT_EQ(stored->triggerStates, std::vector<bool>(2, false));
    EXPECT_EQ(stored->puzzleBoxesStates, std::vector<bool>(2, false));
    // No checkpoint has been reached yet, which the record marks with -1.
    EXPECT_EQ(stored->lastTarnelInteraction, -1);
    EXPECT_EQ(Available(), (Hints{true, false, false, false, false, false}));
    EXPECT_TRUE(gorge->bridgeTarnel1->GetTier(1)[0]->gameObject()->activeSelf()) << "the bridge tower stands";
    std::string shown;
    // Each shown digit is read from its object's name, as the sixth character; joined in list
    // order they have to spell the lock's code.
    for (const auto& digit : gorge->puzzleSlotsGate3->hints.at(0)->CodeTransforms())
        shown += digit->gameObject()->name.substr(5, 1);
    EXPECT_EQ(shown, gorge->puzzleSlotsGate3->code) << "gate 3's board shows the lock's code";
}

TEST_F(GorgeTest, TheCaveStonesOpenTheCrystalGateAndTheCrystalGlowsBeforeItDims) {
    Start();
    MeshColorLerp* crystal = gorge->caveCrystalWhite.Get();
    bot.Solve(gorge->caveButtonsPuzzle.Get());
    auto record = Record();
    // Stops here if the entry is missing, because the next line goes through the optional and its
    // map lookup would add an empty "cave" itself.
    ASSERT_TRUE(record->levelPuzzles && record->levelPuzzles->count("cave"));
    EXPECT_EQ((*record->levelPuzzles)["cave"]->matrix, std::vector<int>{}) << "an empty form";
    EXPECT_TRUE(gorge->hints[0]->IsCompleted);
    for (const auto& memory : gorge->caveFLPuzzles)
        EXPECT_TRUE(memory->IsCompleted());
    // The glow runs to its end before the dim starts.
    float brightest = 0;
    // The condition returns false every time on purpose, so the wait runs to its full limit and
    // brightest keeps the highest red value seen on the way. The two checks below then compare
    // that peak with the value at the end.
    bot.Wait(
        [&] {
            brightest = std::max(brightest, MaterialSlots::GetColor(crystal->_renderer.Get(), 0, "_Color").r);
            return false;
        },
        6);
    EXPECT_GT(brightest, 0.95f);
    EXPECT_LT(MaterialSlots::GetColor(crystal->_renderer.Get(), 0, "_Color").r, 0.65f) << "dimmed again";
    EXPECT_TRUE(gorge->caveCrystalGate->IsOpened());
}

// Any order of the three gate-3 puzzles: the relay arms at the first, gate 3 opens after the third;
// the stones first offer the wheels' hint, the wheels first leave the stones' hint offered.
TEST_F(GorgeTest, Gate3PuzzlesInAnyOrderArmTheRelayAtTheFirstAndOpenTheGateAtTheThird) {
    // The values double as indexes into the puzzles array below, and the trace prints them as
    // digits, such as 012 for the first order.
    enum P { Wheels, Stones, Memory };
    const std::array<std::array<P, 3>, 6> orders = {{{Wheels, Stones, Memory},
                                                     {Wheels, Memory, Stones},
                                                     {Stones, Wheels, Memory},
                                                     {Stones, Memory, Wheels},
                                                     {Memory, Wheels, Stones},
                                                     {Memory, Stones, Wheels}}};
    // SeedAndRestart reads the towers and the solved forms from gorge, which is null until the
    // chapter has been entered once.
    Start();
    for (const auto& order : orders) {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        // Writes the whole record anew, so nothing solved in the previous order carries over.
        SeedAndRestart(Reached::StonesLifted, Level3::StonesCheckpoint);
        EXPECT_EQ(Available(), (Hints{false, false, false, false, true, false}));
        // Fetched inside the loop because the restart has just replaced the scene and its puzzles.
        PuzzleBase* puzzles[] = {gorge->puzzleSlotsGate3.Get(), gorge->puzzleButtonsGate3.Get(),
                                 gorge->puzzleFLGate3.Get()};
        for (int n = 0; n < 3; ++n) {
            bot.Solve(puzzles[order[static_cast<size_t>(n)]]);
            EXPECT_EQ(gorge->Gate3PuzzlesCompleted(), n + 1);
            if (n == 0) {
                EXPECT_TRUE(gorge->gate3LaserShooter->_isInteracting) << "the relay rises at the first";
                // Hint 4 belongs to the stones and hint 5 to the wheels. Solving the stones first
                // moves the offer on to 5; with the wheels or the memory first, the stones are
                // still to do and 4 stays.
                const Hints afterFirst = order[0] == Stones ? Hints{false, false, false, false, false, true}
                                         : order[0] == Wheels
                                             ? Hints{false, false, false, false, true, false}
                                             : Hints{false, false, false, false, true, false};
                EXPECT_EQ(Available(), afterFirst);
            }
            if (n < 2) {
                EXPECT_FALSE(gorge->gate3->IsOpened());
            }
        }
        // The checkpoint is saved as soon as the third puzzle is solved, while the gate opens
        // later and has to be waited for.
        EXPECT_EQ(Record()->lastTarnelInteraction, Level3::Gate3Checkpoint);
        EXPECT_TRUE(bot.Wait([&] { return gorge->gate3->IsOpened(); }, 10));
        EXPECT_TRUE(gorge->gate3LaserShooter->_connectedLasers[0]->IsActive()) << "the relay fired";
    }
}

TEST_F(GorgeTest, TheBridgeTowerTurnsAfterEachPuzzleAndSinksAtTheFourthAndAResumeKeepsTheTurns) {
    Start();
    SeedAndRestart(Reached::Gate3Open, Level3::Gate3Checkpoint);
    Tarnel* tower = gorge->bridgeTarnel1.Get();
    const engine::Quaternion start = tower->model->localRotation();
    for (int k = 0; k < 3; ++k) {
        bot.Solve(tower->GetTier(1)[static_cast<size_t>(k)]);
        // Half a second beyond the turn's length, so that one turn is over before the next puzzle
        // or the measurement below.
        harness.RunSeconds(Tarnel::RotateDuration + 0.5);
        EXPECT_EQ(Record()->lastTarnelInteraction, Level3::BridgeCheckpoint);
    }
    const engine::Quaternion turned = tower->model->localRotation();
    // Three quarter turns are 270 degrees, which leaves the model 90 degrees from its start by the
    // shorter way, well above the limit of 45.
    EXPECT_GT(engine::QuatAngle(start, turned), 45) << "three quarter turns";
    Restart();
    // The old tower went with the unloaded scene.
    tower = gorge->bridgeTarnel1.Get();
    // No time is run between the restart and this check: the model has to stand turned already,
    // not turn into place.
    EXPECT_LT(engine::QuatAngle(tower->model->localRotation(), turned), 1) << "the turns come back at once";
    bot.Solve(tower->GetTier(1)[3]);
    EXPECT_EQ(Record()->lastTarnelInteraction, Level3::BridgeTowerDoneCheckpoint);
    EXPECT_TRUE(bot.Wait([&] { return !tower->gameObject()->activeSelf(); }, 12)) << "the tower sinks away";
}

TEST_F(GorgeTest, TheAbyssDoorOpensOnlyWhenBothSideTowersHaveBothPuzzlesInAnyOrder) {
    // Each pair is a side tower, 1 or 2, and the index of a puzzle on it, 0 or 1. The orders
    // finish one tower first, mix the two, or do one tower in the middle.
    const std::vector<std::vector<std::pair<int, int>>> orders = {
        {{1, 0}, {1, 1}, {2, 0}, {2, 1}}, {{2, 1}, {1, 0}, {2, 0}, {1, 1}}, {{1, 1}, {2, 0}, {2, 1}, {1, 0}}};
    Start();
    for (const auto& order : orders) {
        SeedAndRestart(Reached::AbyssIntro, Level3::BridgeTowerDoneCheckpoint);
        for (size_t n = 0; n < order.size(); ++n) {
            const auto [side, k] = order[n];
            Tarnel* tower = side == 1 ? gorge->abyssTarnel1.Get() : gorge->abyssTarnel2.Get();
            bot.Solve(tower->GetTier(1)[static_cast<size_t>(k)]);
            // The first tower's puzzles drive lasers 0 and 1, the second's lasers 2 and 3; the
            // pair {2, 1} gives 1 + 2 = 3.
            const int laser = k + (side == 1 ? 0 : 2);
            EXPECT_TRUE(
                bot.Wait([&] { return gorge->abyssLasers[static_cast<size_t>(laser)]->IsActive(); }, 3));
            if (n < 3) {
                // Until the last puzzle the checkpoint follows the tower just used, even if the
                // other one was finished before.
                EXPECT_EQ(Record()->lastTarnelInteraction,
                          side == 1 ? Level3::AbyssTower1Checkpoint : Level3::AbyssTower2Checkpoint);
                // Time enough for a door that was wrongly set off to show it. The part counts as
                // shut above x -3.5 and as open below -8.5.
                harness.RunSeconds(8);
                EXPECT_GT(gorge->abyssDoor->_slidingParts[0]->transform()->position().x, -3.5f)
                    << "still shut";
            }
        }
        EXPECT_EQ(Record()->lastTarnelInteraction, Level3::AbyssDoorCheckpoint);
        // Its parts slide apart.
        auto open = [&] { return gorge->abyssDoor->_slidingParts[0]->transform()->position().x < -8.5f; };
        EXPECT_TRUE(bot.Wait(open, 20));
        // The open check reads gorge when it is called, so after this it looks at the new scene's
        // door, and it does so without waiting.
        Restart();
        EXPECT_TRUE(open()) << "restored open";
    }
}

// The plate's flag is saved only by a later save (here the pause menu's); after such a resume the
// fourth tier-1 puzzle still raises tier 2.
TEST_F(GorgeTest, AResumedPlateKeepsTheTowerAtTierOneSoItsFourthPuzzleRaisesTierTwo) {
    Start();
    bot.Teleport(gorge->gateTarnel1Trigger->transform()->position());
    // The flag is in the record in memory at this point; SaveAll below stores it before the
    // chapter is left.
    ASSERT_TRUE(bot.Wait([&] { return (*Record()->triggerStates)[0]; }, 3));
    settings->SaveAll();
    Restart();
    Tarnel* tower = gorge->gateTarnel1.Get();
    EXPECT_TRUE(gorge->gateTarnel1Trigger->IsCompleted());
    EXPECT_EQ(gorge->GateTarnelTier(), 1);
    for (PuzzleBase* puzzle : tower->GetTier(1))
        bot.Solve(puzzle);
    // CurrentTier counts from 0 while GetTier counts from 1, so the 1 here is the second tier.
    EXPECT_TRUE(bot.Wait([&] { return tower->CurrentTier() == 1; }, 10)) << "tier 2 rises";
}

TEST_F(GorgeTest, TheCatchersRouteTheBeamTheThirdLiftsTheStonesOnceAndAResumeKeepsThemUp) {
    Start();
    SeedAndRestart(Reached::GateTowerDone, Level3::GateTowerCheckpoint);
    EXPECT_EQ(Available(), (Hints{false, true, false, false, false, false}));
    // A reference into the scene loaded now. After the restart at the end of this case the
    // catchers are read from gorge again.
    auto& c = gorge->gateLaserCatchers;
    // The second catcher has to be up before the first one's beam can be routed to it.
    bot.StandAt(c[1].Get());
    ASSERT_TRUE(bot.Wait([&] { return c[1]->IsActive(); }, 8)) << "the second catcher rises";
    bot.Leave(c[1].Get());
    bot.Route(c[0].Get(), c[1].Get());
    EXPECT_TRUE(gorge->hints[1]->IsCompleted && gorge->hints[2]->IsCompleted);
    // Turned away and back, the second catcher reports again; its step does not run twice.
    const int cursor = gorge->_currentHintIndex;
    bot.Teleport({-4, 0, 44});
    bot.StandAt(c[0].Get());
    // The catcher can be turned only once its controls are on and the camera move has ended.
    ASSERT_TRUE(bot.Wait([&] { return c[0]->ControlsActive() && !c[0]->_isPanning; }, 3));
    LaserShooter* beam = c[0]->_connectedLasers[0].Get();
    // Keeps turning one way: the beam first leaves the second catcher and then, coming round,
    // finds it again. The longer second limit allows for the way round.
    c[0]->StartRotateRight();
    EXPECT_TRUE(bot.Wait([&] { return beam->LastHitCatcher() != c[1].Get(); }, 5));
    EXPECT_TRUE(bot.Wait([&] { return beam->LastHitCatcher() == c[1].Get(); }, 20));
    c[0]->StopRotate();
    bot.Leave(c[0].Get());
    // A step run twice would have moved the hint cursor on.
    EXPECT_EQ(gorge->_currentHintIndex, cursor);
    bot.Route(c[1].Get(), c[2].Get());
    // The beam reaching the third catcher sets the first stones flag; the checkpoint, the hints
    // and the fixed catchers are checked after it.
    ASSERT_TRUE(bot.Wait([&] { return (*Record()->puzzleBoxesStates)[0]; }, 2));
    EXPECT_EQ(Record()->lastTarnelInteraction, Level3::StonesCheckpoint);
    EXPECT_EQ(Completed(), (Hints{true, true, true, true, false, false}));
    EXPECT_TRUE(c[0]->_isPermanent && c[1]->_isPermanent && c[2]->_isPermanent)
        << "all three stay as they stand";
    ASSERT_TRUE(bot.Wait([&] { return gorge->hints[4]->IsAvailable(); }, 12))
        << "offered at the end of the show";
    EXPECT_EQ(gorge->stonesAnimator->GetCurrentStateName(), "Lifted");

    Restart();
    // The resume has to leave the way free as well: colliders off, catchers complete and the same
    // hint offered as before leaving.
    for (const auto& stone : gorge->stoneColliders)
        EXPECT_FALSE(stone->enabled());
    EXPECT_TRUE(gorge->gateLaserCatchers[0]->IsCompleted());
    EXPECT_EQ(Available(), (Hints{false, false, false, false, true, false}));
    harness.RunFrames(2);
    EXPECT_EQ(gorge->stonesAnimator->GetCurrentStateName(), "Lifted");
}

TEST_F(GorgeTest, TheFinalDoorFingerFollowsTheSwipesAndNeverReturnsOnceThePuzzleWasLeftUnsolved) {
    Start();
    PuzzleSlide* door = gorge->finalDoorPuzzle.Get();
    engine::GameObject* first = gorge->fingerTutorial1.Get();
    engine::GameObject* second = gorge->fingerTutorial2.Get();
    // Only approaches the door, so that the click below starts the clock for the finger at a known
    // moment.
    ASSERT_TRUE(bot.Approach(door));
    door->OnPuzzleClicked();
    // Checked at 0.3 s and 0.6 s, on either side of the half second the finger waits.
    harness.RunSeconds(0.3);
    EXPECT_FALSE(first->activeSelf()) << "half a second first";
    harness.RunSeconds(0.3);
    EXPECT_TRUE(first->activeSelf());
    door->RequestSlide(Direction::right);
    harness.RunSeconds(0.1);
    EXPECT_FALSE(first->activeSelf()) << "the swipe hides it";
    // With the 0.1 s above this is 0.7 s after the swipe, past another half second.
    harness.RunSeconds(0.6);
    EXPECT_TRUE(second->activeSelf()) << "and the second gesture follows";
    door->OnExitClicked();
    harness.RunSeconds(0.6);
    EXPECT_FALSE(first->activeSelf() || second->activeSelf());
    // Entered again with the puzzle still unsolved. A swipe and 1.5 s, three times the finger's
    // delay, must not bring back any of the three.
    ASSERT_TRUE(bot.Enter(door));
    door->RequestSlide(Direction::down);
    harness.RunSeconds(1.5);
    EXPECT_FALSE(first->activeSelf() || second->activeSelf() || gorge->fingerTutorial3->activeSelf());
}

// The stones come back lifted on every return; their sound only where the player restarts at them.
TEST_F(GorgeTest, ReturningWithTheStonesLiftedPlaysTheirSoundOnlyAtTheStonesCheckpoint) {
    // Loaded as a scene of its own before the chapter, so the audio objects stay while the
    // restarts unload and reload the level.
    harness.LoadSceneJson(R"({"objects": [
        {"id": "audio", "name": "Audio", "components": [{"type": "AudioGame", "bank": ""},
          {"type": "AudioManager", "effectsSource": {"ref": "effects/SoundSource"}}]},
        {"id": "effects", "name": "Effects", "parent": "audio", "components": [{"type": "SoundSource", "output": "Sound"}]}
    ]})",
                          "Audio", engine::LoadSceneMode::Additive);
    // The clip gets a name that the counter below can look for.
    AudioGame::Instance()->liftStones.clip = Clip("liftStones");
    // Counts the lift sounds now playing, on the main effects source and on the pooled ones, both
    // as a source's own clip and as one-shots, so the result does not depend on how the sound was
    // started.
    auto lifts = [] {
        AudioManager* audio = AudioManager::Instance();
        std::vector<SoundSource*> sources{audio->effectsSource.Get()};
        for (const auto& pooled : audio->EffectsBuffer())
            sources.push_back(pooled.Get());
        int n = 0;
        for (SoundSource* source : sources)
            if (source) {
                // The condition adds 1 when it holds and 0 otherwise; the clip is tested for null
                // before its name is read.
                n += source->Source().IsPlaying() && source->Source().Clip() &&
                     source->Source().Clip()->Name() == "liftStones";
                for (const auto& shot : source->Source().OneShots())
                    n += shot.clip->Name() == "liftStones";
            }
        return n;
    };
    Start();
    for (const auto& [checkpoint, sounds] :
         {std::pair{Level3::StonesCheckpoint, 1}, {Level3::Gate3Checkpoint, 0}}) {
        SCOPED_TRACE(checkpoint);
        // Taken before the restart, because a sound from an earlier entry may still be playing;
        // only the difference counts.
        const int before = lifts();
        SeedAndRestart(Reached::StonesLifted, checkpoint);
        harness.RunFrames(2);
        EXPECT_EQ(lifts() - before, sounds);
        // Checked for both checkpoints: the missing sound at gate 3 must not mean that the stones
        // stayed down.
        for (const auto& stone : gorge->stoneColliders)
            EXPECT_FALSE(stone->enabled());
        EXPECT_EQ(gorge->stonesAnimator->GetCurrentStateName(), "Lifted");
    }
}

} // namespace
