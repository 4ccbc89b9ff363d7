/*
 * Drives the chapter as a chain of completions. The entry buttons open the gate, the ground
 * trigger unlocks the tower's first tier, the slots unlock the second, and finishing that one
 * completes the tower and wakes the final door, whose completion starts the ending. Start
 * subscribes the handlers, then Init restores saved progress or begins afresh. Handlers save
 * progress as they go, and Restore puts the same objects into the matching states without the
 * camera moves. Both paths share the tier counters.
 */
#include "game/levels/Level0.h"

#include "engine/time/Clock.h"
#include "game/effects/AudioManager.h"
#include "game/foundation/GameSettings.h"
#include "game/input/InputManager.h"
#include "game/levels/ChapterCalls.h"
#include "game/puzzles/PuzzleManager.h"
#include "game/ui/GameGUI.h"

TARNEL_REGISTER(Level0, LevelBase) {
    t.Field("firstTarnel", &Level0::firstTarnel)
        .Field("entryPuzzleButtons", &Level0::entryPuzzleButtons)
        .Field("finalDoorPuzzle", &Level0::finalDoorPuzzle)
        .Field("groundTriggerFirstTarnel", &Level0::groundTriggerFirstTarnel)
        .Field("finalDoorCameraLook", &Level0::finalDoorCameraLook)
        .Field("firstTarnelBox", &Level0::firstTarnelBox)
        .Field("firstTarnelSlots", &Level0::firstTarnelSlots)
        .Field("endLevelDoor", &Level0::endLevelDoor)
        .Field("entryGate", &Level0::entryGate)
        .Field("puzzle1", &Level0::puzzle1)
        .Field("puzzle2", &Level0::puzzle2)
        .Field("puzzle3", &Level0::puzzle3)
        .Field("puzzle4", &Level0::puzzle4)
        .Field("fingerTutorial1", &Level0::fingerTutorial1)
        .Field("fingerTutorial2", &Level0::fingerTutorial2)
        .Field("fingerTutorial3", &Level0::fingerTutorial3)
        .Field("fingerTutorial4", &Level0::fingerTutorial4)
        .Field("fingerTutorialFinalDoor", &Level0::fingerTutorialFinalDoor);
}

using namespace ChapterCalls;

void Level0::Start() {
    LevelBase::Start();
    if (InputManager* input = InputManager::Instance())
        input->OnInputChanged.Add(this, &Level0::HandleInputChanged);
    if (PuzzleButtons* stones = entryPuzzleButtons.Get())
        stones->afterCompletionAction.Add(this, &Level0::OnEntryButtonsCompleted);
    if (Trigger* plate = groundTriggerFirstTarnel.Get())
        plate->TriggerAction.Add(this, &Level0::OnGroundTriggerFirstTarnel);
    if (Tarnel* tower = firstTarnel.Get()) {
        const std::vector<PuzzleBase*> tier1 = tower->GetTier(1);
        const std::vector<PuzzleBase*> tier2 = tower->GetTier(2);
        // The tier handlers capture a weak reference instead of this, so a puzzle that completes
        // after the level is gone finds null and does nothing.
        engine::Ref<Level0> self(this);
        // The index is captured by value because it is the puzzle's place in the tier, under which
        // its result is saved. Empty places are skipped without shifting the others.
        for (int k = 0; k < 4 && k < static_cast<int>(tier1.size()); ++k)
            if (tier1[k])
                tier1[k]->afterCompletionAction.Add([self, k] {
                    if (Level0* level = self.Get()) level->OnTier1PuzzleCompleted(k);
                });
        // Only line puzzles have this event, so the cast filters out other kinds in both tiers.
        for (const auto* tier : {&tier1, &tier2})
            for (PuzzleBase* puzzle : *tier)
                if (auto* lines = dynamic_cast<PuzzleLines*>(puzzle))
                    lines->OnLinkedPointsCompleted.Add([](int) { LogEvent("first_level_lines_completed"); });
        for (int k = 0; k < 4 && k < static_cast<int>(tier2.size()); ++k)
            if (tier2[k])
                tier2[k]->afterCompletionAction.Add([self, k] {
                    if (Level0* level = self.Get()) level->OnTier2PuzzleCompleted(k);
                });
    }
    if (PuzzleSlots* wheels = firstTarnelSlots.Get()) {
        wheels->InitCode();
        wheels->afterCompletionAction.Add(this, &Level0::OnSlotsCompleted);
    }
    if (PuzzleButtons* stones = entryPuzzleButtons.Get())
        stones->OnButtonPressed.Add([] { LogEvent("first_level_buttons_tapped"); });
    if (PuzzleBase* door = finalDoorPuzzle.Get()) {
        // The door stays inactive until the tower is complete.
        door->SetInactiveState(true, false, 0);
        door->afterCompletionAction.Add(this, &Level0::OnFinalDoorCompleted);
    }
    if (PuzzleBox* box = firstTarnelBox.Get()) box->SetAlwaysPeek(false);
    if (PuzzleBase* door = finalDoorPuzzle.Get()) {
        door->OnPuzzleClickedCallback.Add(this, &Level0::OnFinalDoorEntered);
        door->OnExitClickedCallback.Add([this] { _finger.Stop(); });
    }
    WireFinger(puzzle1.Get(), fingerTutorial1, FingerTutorial::Gestures::One);
    WireFinger(puzzle2.Get(), fingerTutorial2, FingerTutorial::Gestures::One);
    WireFinger(puzzle3.Get(), fingerTutorial3, FingerTutorial::Gestures::One);
    WireFinger(puzzle4.Get(), fingerTutorial4, FingerTutorial::Gestures::Two);
    // Has to come after the door was made inactive above, because Restore may make it active
    // again.
    Init();
}

void Level0::WireFinger(PuzzleLines* puzzle, const engine::Ref<engine::GameObject>& finger,
                        FingerTutorial::Gestures gestures) {
    if (!puzzle) return;
    engine::Ref<PuzzleLines> lines(puzzle);
    // The finger arrives by reference but is captured as a copy of the weak reference. Both it and
    // the puzzle are resolved at the click, and FingerTutorial::Start ignores the call if either
    // is gone.
    puzzle->OnPuzzleClickedCallback.Add([this, lines, finger, gestures] {
        // Coaching only for a first-timer on the first tier who is not on the gamepad.
        if (_firstTarnelTier1CompletedPuzzles > 0 || GamepadActive()) return;
        _finger.Start(this, lines.Get(), finger.Get(), gestures, FingerTutorial::HideOn::LinkedLine);
    });
    puzzle->OnExitClickedCallback.Add([this] { _finger.Stop(); });
}

void Level0::OnFinalDoorEntered() {
    // Unlike the tier fingers, this one also starts on the gamepad, where it is shown transparent,
    // and HandleInputChanged reveals it if the player changes input. It hides on completion, an
    // event that any PuzzleBase has, whereas linked lines exist only on line puzzles.
    _finger.Start(this, finalDoorPuzzle.Get(), fingerTutorialFinalDoor.Get(), FingerTutorial::Gestures::Two,
                  FingerTutorial::HideOn::Completion);
}

void Level0::OnDestroy() {
    // Unhooks the finger's handler from the puzzle, which would otherwise keep a raw pointer into
    // this level.
    _finger.Stop();
    if (InputManager::IsCreated())
        if (InputManager* input = InputManager::Instance())
            input->OnInputChanged.Remove(this, &Level0::HandleInputChanged);
    LevelBase::OnDestroy();
}

void Level0::Update() {
    LevelBase::Update();
    // Feeds the ending its time in scaled seconds, so it stands still while the time scale is
    // zero.
    _end.Update(engine::Time::DeltaTime());
}

void Level0::Init() {
    LevelBase::Init();
    _end.finishAfter = FinishAfter;
    _end.handOffAfter = HandOffAfter;
    // The ending calls back into Finish through this step, which is why OnFinalDoorCompleted does
    // not call Finish itself.
    _end.finishStep = [this] { Finish(); };
    if (HasProgressToRestore()) {
        Restore();
    } else {
        StartFreshProgress(TriggerCount, BoxCount);
        // A new game offers the first hint at once; a restored one gets its first open hint at the
        // end of Restore.
        if (!hints.empty() && hints[0]) hints[0]->IsAvailable(true);
    }
    // Runs on both paths, after the flag lists have been created or padded.
    SaveProgress();
}

void Level0::Restore() {
    // Padding comes before the reads: the fixed indices below would run past the end of a shorter
    // saved list.
    PadFlagLists(TriggerCount, BoxCount);
    auto progress = Progress();
    const std::vector<bool>& triggers = *progress->triggerStates;
    const std::vector<bool>& boxes = *progress->puzzleBoxesStates;
    Tarnel* tower = firstTarnel.Get();

    if (Trigger* plate = groundTriggerFirstTarnel.Get()) plate->SetTriggerCompleted(triggers[0]);
    // The plate alone is enough for tier 1, even when none of its puzzles has been solved yet. The
    // tiers are then restored from low to high, so the last SetUnlockedTier call carries the
    // highest one.
    if (triggers[0]) {
        if (_firstTarnelCurrentTier == 0) _firstTarnelCurrentTier = 1;
        if (tower) tower->SetUnlockedTier(1);
    }
    // A negative count skips the whole block, while zero still unlocks the tier.
    if (int count = RestoreTarnelTier(tower, Tower, 1); count >= 0) {
        // The live handler goes on from this number. With 2 restored, the next completion reads 2,
        // and the one after it reads 3 and finishes the tier.
        _firstTarnelTier1CompletedPuzzles = count;
        _firstTarnelCurrentTier = 1;
        if (tower) tower->SetUnlockedTier(1);
        if (PuzzleBox* box = firstTarnelBox.Get()) box->SetPuzzlesCompleted(count, false);
        if (count == LevelProgress::TierSize) {
            // In play the box reveals the wheels at the fourth puzzle; here they are switched on
            // directly.
            if (PuzzleSlots* wheels = firstTarnelSlots.Get()) wheels->gameObject()->SetActive(true);
            MarkHintCompleted(1);
        }
    }
    if (int count = RestoreTarnelTier(tower, Tower, 2); count >= 0) {
        _firstTarnelTier2CompletedPuzzles = count;
        if (tower) tower->SetUnlockedTier(2);
        if (count == LevelProgress::TierSize) {
            // Lifts the inactive state set in Start, as OnFirstTarnelCompleted does in play.
            if (PuzzleBase* door = finalDoorPuzzle.Get()) door->SetInactiveState(false, false, 0);
            MarkHintCompleted(3);
        }
    }
    // Box 0 is the entry buttons and box 1 the slots, the same indices the completion handlers
    // save under.
    if (boxes[0]) {
        if (PuzzleButtons* stones = entryPuzzleButtons.Get()) stones->SetCompleted();
        if (Gate* gate = entryGate.Get()) gate->SetOpened();
        MarkHintCompleted(0);
    }
    if (boxes[1]) {
        if (PuzzleSlots* wheels = firstTarnelSlots.Get()) wheels->SetCompleted();
        // Solved slots mean tier 2 is open, even if no puzzle of that tier was saved.
        if (tower) tower->SetUnlockedTier(2);
        MarkHintCompleted(2);
    }
    // Comes after the completed hints have been marked, since it looks for the first one still
    // open.
    MakeFirstOpenHintAvailable();
    PlaceAtSavedCheckpoint();
}

void Level0::OnEntryButtonsCompleted() {
    if (GameSettings* settings = GameSettings::Instance()) {
        // Saved before the gate starts to open, so the result does not depend on the animation
        // finishing.
        settings->SavePuzzleBoxState(LEVEL_ID, 0, true);
        settings->SaveTarnelInteraction(LEVEL_ID, 0);
    }
    LogEvent("first_level_buttons_completed");
    SetHintCompleted(0);
    HideHintButton(false, false);
    if (Gate* gate = entryGate.Get()) gate->Open(0.73f, 0.7f, nullptr, true, 1.2f);
}

void Level0::OnGroundTriggerFirstTarnel() {
    auto progress = Progress();
    // Makes sure element 0 exists before the next line writes to it.
    PadFlagLists(TriggerCount, BoxCount);
    (*progress->triggerStates)[0] = true;
    // This save writes the flag too.
    if (GameSettings* settings = GameSettings::Instance()) settings->SaveTarnelInteraction(LEVEL_ID, 1);
    Tarnel* tower = firstTarnel.Get();
    if (!tower) return;
    // Subscribed before Unlock, so the end of this rise cannot be missed. The handler stays on
    // until OnSlotsCompleted removes it.
    tower->AfterUnlockAction().Add(this, &Level0::OnFirstTarnelUnlocked);
    _firstTarnelCurrentTier = 1;
    tower->Unlock(_firstTarnelCurrentTier, 0, true);
    // Lowers the music to a quarter during the rise; OnFirstTarnelUnlocked brings it back to full.
    FadeMusic(0.25f, 1);
}

void Level0::OnFirstTarnelUnlocked() {
    GoToFPSCamera();
    FadeMusic(1, 1);
}

void Level0::OnTier1PuzzleCompleted(int index) {
    // The index was bounded by the tier's size in Start, so this lookup relies on the tier keeping
    // its puzzles.
    PuzzleBase* puzzle = firstTarnel ? firstTarnel->GetTier(1)[static_cast<size_t>(index)] : nullptr;
    // A missing puzzle counts as not perfect, because the null test comes before IsPerfect.
    PuzzleManager::SavePuzzle(puzzle, LEVEL_ID, Tower, 1, index, puzzle && puzzle->IsPerfect());
    if (GameSettings* settings = GameSettings::Instance()) settings->SaveTarnelInteraction(LEVEL_ID, 1);
    // The box, lit by the puzzles themselves, reveals the wheels at the fourth.
    if (_firstTarnelTier1CompletedPuzzles++ == 3) SetHintCompleted(1);
}

void Level0::OnSlotsCompleted() {
    if (GameSettings* settings = GameSettings::Instance()) settings->SavePuzzleBoxState(LEVEL_ID, 1, true);
    SetHintCompleted(2);
    HideHintButton(false, false);
    Tarnel* tower = firstTarnel.Get();
    // By now the slots are saved and the hint is done, so a missing tower only skips the rise and
    // the camera move.
    if (!tower) return;
    // This rise keeps the camera on the tower instead of going back to the player.
    tower->AfterUnlockAction().Remove(this, &Level0::OnFirstTarnelUnlocked);
    _firstTarnelCurrentTier = 2;
    tower->Unlock(_firstTarnelCurrentTier, 0, true);
    LookAt(tower->completionCameraTarget.Get(), 6.1f, 0.8f, 0.71f, true);
}

void Level0::OnTier2PuzzleCompleted(int index) {
    PuzzleBase* puzzle = firstTarnel ? firstTarnel->GetTier(2)[static_cast<size_t>(index)] : nullptr;
    PuzzleManager::SavePuzzle(puzzle, LEVEL_ID, Tower, 2, index, puzzle && puzzle->IsPerfect());
    if (GameSettings* settings = GameSettings::Instance()) settings->SaveTarnelInteraction(LEVEL_ID, 1);
    // The old value is compared before the increment: the first three completions read 0, 1 and 2
    // and leave here, and the fourth reads 3 and completes the tower.
    if (_firstTarnelTier2CompletedPuzzles++ != 3) return;
    if (Tarnel* tower = firstTarnel.Get()) {
        // Subscribed before CompleteTarnel, so a completion raised during that call is still
        // heard.
        tower->CompleteAction().Add(this, &Level0::OnFirstTarnelCompleted);
        tower->CompleteTarnel(true);
    }
}

void Level0::OnFirstTarnelCompleted() {
    // The handler takes itself off, so the look at the door and the hint happen once.
    if (Tarnel* tower = firstTarnel.Get())
        tower->CompleteAction().Remove(this, &Level0::OnFirstTarnelCompleted);
    LookAt(finalDoorCameraLook.Get(), 2.5f, 0.8f, 1.6f, true);
    SetHintCompleted(3);
    if (PuzzleBase* door = finalDoorPuzzle.Get()) door->SetInactiveState(false, true, 3.1f);
}

void Level0::OnFinalDoorCompleted() {
    HideHintButton(true, false);
    doorPuzzleCompleted = true;
    // Only starts the ending; the door, the save and the fade wait for Finish.
    _end.End();
}

void Level0::Finish() {
    if (Door* door = endLevelDoor.Get()) door->Open(0);
    LogEvent("level1_finished");
    // Does not depend on the exit door or the interface, so the level is recorded as complete even
    // if either is missing.
    if (GameSettings* settings = GameSettings::Instance()) settings->CompleteLevel(LEVEL_ID);
    if (GameGUI* gui = GameGUI::Instance()) gui->Fade(2, true, false);
    if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(1);
    PanCameraOutro();
    CheckAchievements();
}

void Level0::HandleInputChanged(InputTypes input) {
    PuzzleBase* door = finalDoorPuzzle.Get();
    // Input changes matter here only while the player is at the final door; at other times neither
    // the help nor the finger is touched.
    if (!door || !door->IsActive()) return;
    SetHelpVisible(static_cast<int>(PuzzleType::slide), input);
    _finger.SetInputAlpha(input);
}
