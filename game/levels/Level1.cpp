/*
 * Drives the chapter as a chain of callbacks: Start hangs the steps on plates, boxes, puzzles and
 * towers, then Init either rebuilds saved progress or starts fresh. Live steps save a solve, count
 * it and unlock what comes next, while Restore sets the same states directly without playing the
 * steps. Both routes share the tier and solve counters, so what Restore writes there has to be
 * what the next live step expects. The ending runs through the end sequence, which Update ticks
 * and which calls Finish.
 */
#include "game/levels/Level1.h"

#include "engine/time/Clock.h"
#include "game/effects/AudioManager.h"
#include "game/foundation/Analytics.h"
#include "game/foundation/GameSettings.h"
#include "game/input/InputManager.h"
#include "game/levels/ChapterCalls.h"
#include "game/puzzles/PuzzleLines.h"
#include "game/puzzles/PuzzleManager.h"
#include "game/ui/GameGUI.h"

// Ties each reference to a name in the type registry. The string is independent of the member, so
// renaming a member does not change the name, and changing a string must be matched wherever that
// name is used.
TARNEL_REGISTER(Level1, LevelBase) {
    t.Field("groundTriggerFirstTarnel", &Level1::groundTriggerFirstTarnel)
        .Field("groundTriggerSecondTarnel", &Level1::groundTriggerSecondTarnel)
        .Field("firstTarnel", &Level1::firstTarnel)
        .Field("secondTarnel", &Level1::secondTarnel)
        .Field("mainTarnel", &Level1::mainTarnel)
        .Field("firstTarnelButtons", &Level1::firstTarnelButtons)
        .Field("secondTarnelSlots", &Level1::secondTarnelSlots)
        .Field("finalDoorPuzzle", &Level1::finalDoorPuzzle)
        .Field("firstTarnelBox", &Level1::firstTarnelBox)
        .Field("secondTarnelBox", &Level1::secondTarnelBox)
        .Field("firstTarnelLookAt", &Level1::firstTarnelLookAt)
        .Field("endLevelDoor", &Level1::endLevelDoor)
        .Field("whiteGate", &Level1::whiteGate)
        .Field("fingerTutorialFinalDoor", &Level1::fingerTutorialFinalDoor);
    t.Method("ActivateMainTarnelRoots", &Level1::ActivateMainTarnelRoots);
}

using namespace ChapterCalls;

namespace {

// Each of the tier's four puzzles calls the step with its index.
void WireTier(Level1* level, Tarnel* tower, int tier, void (Level1::*step)(int)) {
    if (!tower) return;
    const std::vector<PuzzleBase*> puzzles = tower->GetTier(tier);
    // The listeners keep a Ref and ask it again when they fire, so a solve reported after the
    // level has gone is dropped.
    engine::Ref<Level1> self(level);
    // The step receives the puzzle's place in the tier, 0 to 3. The size test keeps a shorter tier
    // in range, and a null entry is skipped without shifting the rest: with entry 1 missing, the
    // others still report 0, 2 and 3.
    for (int k = 0; k < 4 && k < static_cast<int>(puzzles.size()); ++k) {
        PuzzleBase* puzzle = puzzles[static_cast<size_t>(k)];
        if (!puzzle) continue;
        puzzle->afterCompletionAction.Add([self, step, k] {
            if (Level1* l = self.Get()) (l->*step)(k);
        });
        // The cast gives null for other puzzle types, which then get the completion listener
        // alone.
        if (auto* lines = dynamic_cast<PuzzleLines*>(puzzle))
            lines->OnLinkedPointsCompleted.Add([](int index) {
                if (Analytics* analytics = Analytics::Instance())
                    analytics->LogSecondLevelLinesCompleted(index);
            });
    }
}

} // namespace

// Init has to stay the last call: Restore then works on puzzles that are already wired and on
// wheels whose code has already been set up.
void Level1::Start() {
    LevelBase::Start();
    if (InputManager* input = InputManager::Instance())
        input->OnInputChanged.Add(this, &Level1::HandleInputChanged);
    if (Trigger* plate = groundTriggerFirstTarnel.Get())
        plate->TriggerAction.Add(this, &Level1::OnGroundTriggerFirstTarnel);
    if (Trigger* plate = groundTriggerSecondTarnel.Get())
        plate->TriggerAction.Add(this, &Level1::OnGroundTriggerSecondTarnel);
    if (PuzzleButtons* stones = firstTarnelButtons.Get())
        stones->afterCompletionAction.Add(this, &Level1::OnFirstTarnelButtonsCompleted);
    if (PuzzleSlots* wheels = secondTarnelSlots.Get()) {
        wheels->afterCompletionAction.Add(this, &Level1::OnSecondTarnelSlotsCompleted);
        wheels->InitCode();
    }
    if (PuzzleBox* box = firstTarnelBox.Get()) box->OnCompleted.Add(this, &Level1::OnFirstTarnelBoxCompleted);
    if (PuzzleBox* box = secondTarnelBox.Get())
        box->OnCompleted.Add(this, &Level1::OnSecondTarnelBoxCompleted);
    for (PuzzleBox* box : {firstTarnelBox.Get(), secondTarnelBox.Get()})
        if (box) box->SetAlwaysPeek(false);
    WireTier(this, firstTarnel.Get(), 1, &Level1::OnFirstTarnelTier1Completed);
    WireTier(this, firstTarnel.Get(), 2, &Level1::OnFirstTarnelTier2Completed);
    WireTier(this, secondTarnel.Get(), 1, &Level1::OnSecondTarnelTier1Completed);
    WireTier(this, secondTarnel.Get(), 2, &Level1::OnSecondTarnelTier2Completed);
    WireTier(this, mainTarnel.Get(), 1, &Level1::OnMainTarnelPuzzleCompleted);
    if (Tarnel* main = mainTarnel.Get()) main->CompleteAction().Add(this, &Level1::OnMainTarnelCompleted);
    if (PuzzleBase* door = finalDoorPuzzle.Get()) {
        door->afterCompletionAction.Add(this, &Level1::OnFinalDoorCompleted);
        // The finger hint follows the door puzzle: a click on the puzzle starts it and the exit
        // click stops it, with completion passed as the moment to hide.
        door->OnPuzzleClickedCallback.Add([this] {
            _finger.Start(this, finalDoorPuzzle.Get(), fingerTutorialFinalDoor.Get(),
                          FingerTutorial::Gestures::One, FingerTutorial::HideOn::Completion);
        });
        door->OnExitClickedCallback.Add([this] { _finger.Stop(); });
    }
    Init();
}

void Level1::OnDestroy() {
    _finger.Stop();
    // The manager is asked for only if it exists, so teardown does not reach for one that was
    // never made or has already gone. Removing the handler keeps a manager that outlives this
    // level from calling a destroyed object.
    if (InputManager::IsCreated())
        if (InputManager* input = InputManager::Instance())
            input->OnInputChanged.Remove(this, &Level1::HandleInputChanged);
    LevelBase::OnDestroy();
}

void Level1::Update() {
    LevelBase::Update();
    // The sequence gets its time from here, so the delays set in Init count frame time and stand
    // still if this call is left out.
    _end.Update(engine::Time::DeltaTime());
}

void Level1::Init() {
    LevelBase::Init();
    _end.finishAfter = FinishAfter;
    _end.handOffAfter = HandOffAfter;
    _end.finishStep = [this] { Finish(); };
    // The first run offers no hint: the first one comes with the first plate.
    if (HasProgressToRestore())
        Restore();
    else
        StartFreshProgress(TriggerCount, BoxCount);
    // Runs on both paths, so a fresh start is on record at once and a restored run is written back
    // with its padded flag lists.
    SaveProgress();
}

// Rebuilds the chapter in play order from plate flags, puzzle records per tier and box flags.
// Later blocks may raise a tower above what an earlier one showed, so the order matters: a set
// stones flag lifts the first tower to tier 2 even if no tier 2 puzzle is recorded.
void Level1::Restore() {
    PadFlagLists(TriggerCount, BoxCount);
    auto progress = Progress();
    // The padding above makes indices 0 and 1 valid in both lists, even when the saved lists were
    // shorter.
    const std::vector<bool> triggers = *progress->triggerStates;
    const std::vector<bool> boxes = *progress->puzzleBoxesStates;
    Tarnel* first = firstTarnel.Get();
    Tarnel* second = secondTarnel.Get();
    Tarnel* main = mainTarnel.Get();
    auto showTier = [](Tarnel* tower, int tier) {
        if (tower) tower->SetUnlockedTier(tier);
    };

    // 1. Both plates.
    if (Trigger* plate = groundTriggerFirstTarnel.Get()) plate->SetTriggerCompleted(triggers[0]);
    if (Trigger* plate = groundTriggerSecondTarnel.Get()) plate->SetTriggerCompleted(triggers[1]);
    if (triggers[0]) {
        // A pressed plate means tier 1 stands, even with none of its puzzles solved. The next live
        // unlock then counts from 1 to 2.
        _firstTarnelCurrentTier = std::max(_firstTarnelCurrentTier, 1);
        showTier(first, 1);
    }
    if (triggers[1]) {
        _secondTarnelCurrentTier = std::max(_secondTarnelCurrentTier, 1);
        showTier(second, 1);
    }
    // 2, 3. The first tower's tiers.
    bool firstDone = false, secondDone = false;
    // A negative count skips the block; 0 still shows the tier, with nothing solved in it.
    if (int count = RestoreTarnelTier(first, FirstTower, 1); count >= 0) {
        _firstTarnelCurrentTier = 1;
        showTier(first, 1);
        if (PuzzleBox* box = firstTarnelBox.Get()) box->SetPuzzlesCompleted(count, false);
        if (count == LevelProgress::TierSize) {
            if (PuzzleButtons* stones = firstTarnelButtons.Get()) stones->gameObject()->SetActive(true);
            // Hint numbers follow the chapter: 0 to 2 for the first tower (tier 1, stones, tier
            // 2), 3 to 6 for the second (plate, tier 1, wheels, tier 2) and 7 for the main tower.
            MarkHintCompleted(0);
        }
    }
    if (int count = RestoreTarnelTier(first, FirstTower, 2); count >= 0) {
        // Goes into the live counter so that play resumes where it stopped: with 3 restored, the
        // next solve reads 3 in OnFirstTarnelTier2Completed and completes the tower.
        _firstTarnelTier2CompletedPuzzles = count;
        showTier(first, 2);
        if (count == LevelProgress::TierSize) {
            // Lights the roots directly, as the end of the completion show does in live play.
            if (main) main->ActivateTarnelRoots(0);
            MarkHintCompleted(2);
            firstDone = true;
        }
    }
    // 4 to 6. The second plate and tower.
    if (triggers[1]) {
        showTier(second, 1);
        MarkHintCompleted(3);
    }
    if (int count = RestoreTarnelTier(second, SecondTower, 1); count >= 0) {
        _secondTarnelCurrentTier = 1;
        showTier(second, 1);
        if (PuzzleBox* box = secondTarnelBox.Get()) box->SetPuzzlesCompleted(count, false);
        if (count == LevelProgress::TierSize) {
            if (PuzzleSlots* wheels = secondTarnelSlots.Get()) wheels->gameObject()->SetActive(true);
            MarkHintCompleted(4);
        }
    }
    if (int count = RestoreTarnelTier(second, SecondTower, 2); count >= 0) {
        _secondTarnelTier2CompletedPuzzles = count;
        showTier(second, 2);
        if (count == LevelProgress::TierSize) {
            if (main) main->ActivateTarnelRoots(1);
            MarkHintCompleted(6);
            secondDone = true;
        }
    }
    // 7, 8. The boxes' hidden puzzles.
    if (boxes[0]) {
        // The flag is saved by the step that also raises tier 2, so the solved stones and the
        // raised tier come back together.
        if (PuzzleButtons* stones = firstTarnelButtons.Get()) stones->SetCompleted();
        showTier(first, 2);
        MarkHintCompleted(1);
    }
    if (boxes[1]) {
        if (PuzzleSlots* wheels = secondTarnelSlots.Get()) wheels->SetCompleted();
        showTier(second, 2);
        MarkHintCompleted(5);
    }
    // 9, 10. The main tower.
    if (firstDone && secondDone) showTier(main, 1);
    // The tower may already stand from the line above with no solves of its own. A full count sets
    // the gate open at once instead of playing its opening.
    if (int count = RestoreTarnelTier(main, MainTower, 1); count >= 0) {
        _mainTarnelCompletedPuzzles = count;
        showTier(main, 1);
        if (count == LevelProgress::TierSize) {
            if (Gate* gate = whiteGate.Get()) gate->SetOpened();
            MarkHintCompleted(7);
        }
    }
    // Placement and the choice of a hint come last, when the towers stand and the finished hints
    // are marked.
    PlaceAtSavedCheckpoint();
    MakeFirstOpenHintAvailable();
}

void Level1::SaveTowerPuzzle(Tarnel* tower, int towerNumber, int tier, int index, int checkpoint) {
    // The index is used without a range test. WireTier keeps it valid by passing only places it
    // found in the tier. Without a tower the puzzle is null, and the test below keeps IsPerfect
    // from being called on it.
    PuzzleBase* puzzle = tower ? tower->GetTier(tier)[static_cast<size_t>(index)] : nullptr;
    PuzzleManager::SavePuzzle(puzzle, LEVEL_ID, towerNumber, tier, index, puzzle && puzzle->IsPerfect());
    // The checkpoint is numbered apart from the tower: towers 1, 2 and 3 save 0, 1 and 2.
    if (GameSettings* settings = GameSettings::Instance())
        settings->SaveTarnelInteraction(LEVEL_ID, checkpoint);
}

void Level1::OnGroundTriggerFirstTarnel() {
    PadFlagLists(TriggerCount, BoxCount);
    // Set without a save of its own: the next save writes it.
    (*Progress()->triggerStates)[0] = true;
    Tarnel* tower = firstTarnel.Get();
    if (!tower) return;
    tower->AfterUnlockAction().Add(this, &Level1::OnSideTarnelUnlocked);
    if (!hints.empty() && hints[0]) hints[0]->IsAvailable(true);
    // The counter picks the tier: 0 becomes 1 here, and the stones later make it 2. This relies on
    // the plate reporting once.
    tower->Unlock(++_firstTarnelCurrentTier, 0, true);
}

void Level1::OnGroundTriggerSecondTarnel() {
    if (Analytics* analytics = Analytics::Instance()) analytics->LogSecondLevelSecondTriggerStepped();
    PadFlagLists(TriggerCount, BoxCount);
    (*Progress()->triggerStates)[1] = true;
    // Comes after the flag is set, so a save made by this call can already carry the pressed
    // plate.
    if (GameSettings* settings = GameSettings::Instance()) settings->SaveTarnelInteraction(LEVEL_ID, 1);
    Tarnel* tower = secondTarnel.Get();
    if (!tower) return;
    tower->AfterUnlockAction().Add(this, &Level1::OnSideTarnelUnlocked);
    SetHintCompleted(3);
    tower->Unlock(++_secondTarnelCurrentTier, 0, true);
}

void Level1::OnSideTarnelUnlocked() {
    GoToFPSCamera();
}

// Keeps no count, because what follows a full tier 1 starts from the box's OnCompleted, not from
// here.
void Level1::OnFirstTarnelTier1Completed(int index) {
    SaveTowerPuzzle(firstTarnel.Get(), FirstTower, 1, index, 0);
}

void Level1::OnFirstTarnelBoxCompleted() {
    SetHintCompleted(0);
}

void Level1::OnFirstTarnelButtonsCompleted() {
    // Saved before the tower is looked up, so the solved stones are kept whether or not a rise
    // follows.
    if (GameSettings* settings = GameSettings::Instance()) settings->SavePuzzleBoxState(LEVEL_ID, 0, true);
    Tarnel* tower = firstTarnel.Get();
    if (!tower) return;
    // This rise keeps the camera look below instead of going back to the player.
    tower->AfterUnlockAction().Remove(this, &Level1::OnSideTarnelUnlocked);
    tower->Unlock(++_firstTarnelCurrentTier, 0, true);
    LookAt(firstTarnelLookAt.Get(), 2.5f, 0.8f, 0.71f, true);
    SetHintCompleted(1);
}

void Level1::OnFirstTarnelTier2Completed(int index) {
    SaveTowerPuzzle(firstTarnel.Get(), FirstTower, 2, index, 0);
    // Compares the count before this solve: 0, 1 and 2 stop here, 3 goes on and leaves the counter
    // at 4, which OnSecondTarnelCompleted tests.
    if (_firstTarnelTier2CompletedPuzzles++ != 3) return;
    SetHintCompleted(2);
    if (Tarnel* tower = firstTarnel.Get()) {
        // Added before the show starts, so its end cannot be missed; the handler takes itself off
        // again.
        tower->CompleteAction().Add(this, &Level1::OnFirstTarnelCompleted);
        tower->CompleteTarnel(true);
    }
}

void Level1::OnSecondTarnelTier1Completed(int index) {
    SaveTowerPuzzle(secondTarnel.Get(), SecondTower, 1, index, 1);
}

void Level1::OnSecondTarnelBoxCompleted() {
    SetHintCompleted(4);
}

void Level1::OnSecondTarnelSlotsCompleted() {
    if (GameSettings* settings = GameSettings::Instance()) settings->SavePuzzleBoxState(LEVEL_ID, 1, true);
    Tarnel* tower = secondTarnel.Get();
    if (!tower) return;
    // As with the stones, the camera handler of the tier 1 rise must be off before this rise, or
    // it would end the look below.
    tower->AfterUnlockAction().Remove(this, &Level1::OnSideTarnelUnlocked);
    tower->Unlock(++_secondTarnelCurrentTier, 0, true);
    LookAt(tower->completionCameraTarget.Get(), 2.5f, 0.8f, 0.7f, true);
    SetHintCompleted(5);
}

void Level1::OnSecondTarnelTier2Completed(int index) {
    SaveTowerPuzzle(secondTarnel.Get(), SecondTower, 2, index, 1);
    if (_secondTarnelTier2CompletedPuzzles++ != 3) return;
    SetHintCompleted(6);
    if (Tarnel* tower = secondTarnel.Get()) {
        tower->CompleteAction().Add(this, &Level1::OnSecondTarnelCompleted);
        tower->CompleteTarnel(true);
    }
}

void Level1::OnFirstTarnelCompleted() {
    if (Tarnel* tower = firstTarnel.Get())
        tower->CompleteAction().Remove(this, &Level1::OnFirstTarnelCompleted);
    ActivateMainTarnelRoots(0);
    // Whichever tower is still unfinished holds the main tower back. With the first at 4 and the
    // second at 2 nothing rises; when the second completes, its handler finds the first at 4 and
    // raises it.
    if (_secondTarnelTier2CompletedPuzzles == LevelProgress::TierSize) RaiseMainTarnel();
}

void Level1::OnSecondTarnelCompleted() {
    if (Tarnel* tower = secondTarnel.Get())
        tower->CompleteAction().Remove(this, &Level1::OnSecondTarnelCompleted);
    ActivateMainTarnelRoots(1);
    if (_firstTarnelTier2CompletedPuzzles == LevelProgress::TierSize) RaiseMainTarnel();
}

// Touches no counter and saves nothing, so calling it from outside lights roots without moving the
// chapter on.
void Level1::ActivateMainTarnelRoots(int index) {
    if (Tarnel* main = mainTarnel.Get()) main->ActivateTarnelRoots(index);
}

void Level1::RaiseMainTarnel() {
    // The rise itself has no flag. Restore derives it from the two full second tiers, so leaving
    // during the show loses nothing.
    if (GameSettings* settings = GameSettings::Instance()) settings->SaveTarnelInteraction(LEVEL_ID, 2);
    Tarnel* main = mainTarnel.Get();
    if (!main) return;
    main->Unlock(1, 0, true);
    LookAt(main->completionCameraTarget.Get(), 4.5f, 0.8f, 2.9f, true);
}

void Level1::OnMainTarnelPuzzleCompleted(int index) {
    SaveTowerPuzzle(mainTarnel.Get(), MainTower, 1, index, 2);
    // Same count as on the side towers, but the completion handler was already added in Start.
    if (_mainTarnelCompletedPuzzles++ != 3) return;
    if (Tarnel* main = mainTarnel.Get()) main->CompleteTarnel(true);
}

void Level1::OnMainTarnelCompleted() {
    if (Gate* gate = whiteGate.Get()) gate->Open(2.2f, 0.7f, nullptr, true, 1.2f);
    SetHintCompleted(7);
}

void Level1::OnFinalDoorCompleted() {
    // Only unlocks the door. It opens in Finish, once the end sequence reaches its finish step.
    if (Door* door = endLevelDoor.Get()) door->Unlock(0);
    doorPuzzleCompleted = true;
    HideHintButton(true, false);
    _end.End();
}

void Level1::Finish() {
    LogEvent("level2_finished");
    if (Door* door = endLevelDoor.Get()) door->Open(0);
    if (GameSettings* settings = GameSettings::Instance()) settings->CompleteLevel(LEVEL_ID);
    if (GameGUI* gui = GameGUI::Instance()) gui->Fade(2, true, false);
    if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(1);
    PanCameraOutro();
    CheckAchievements();
}

void Level1::HandleInputChanged(InputTypes input) {
    PuzzleBase* door = finalDoorPuzzle.Get();
    // Input changes are ignored unless the door puzzle is active, as the help and the finger shown
    // here belong to it.
    if (!door || !door->IsActive()) return;
    SetHelpVisible(static_cast<int>(PuzzleType::slide), input);
    _finger.SetInputAlpha(input);
}
