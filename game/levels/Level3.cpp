/*
 * Runs the chapter as a chain of solved puzzles: completion handlers record the step, then open
 * gates, raise towers or start a timed camera show that leads on to the next step. Start first
 * hooks the handlers to the scene objects, then Init either replays the saved steps at once or
 * begins a fresh record. The counters of solved puzzles are shared by both ways in, so a restore
 * has to leave them exactly where live play would, or the next threshold is missed. The end zone
 * hands over to an end sequence that Update advances and that calls FinishLevel.
 */
#include "game/levels/Level3.h"

#include <algorithm>

#include "engine/time/Clock.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/foundation/Analytics.h"
#include "game/foundation/GameSettings.h"
#include "game/input/InputManager.h"
#include "game/levels/FingerGestures.h"
#include "game/puzzles/PuzzleManager.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"
#include "game/ui/GamepadUIController.h"
#include "game/ui/LaserUIController.h"
#include "game/ui/UIAlpha.h"
#include "game/ui/UIState.h"
#include "game/ui/UITransform.h"

TARNEL_REGISTER(Level3, LevelBase) {
    t.Field("caveCrystalWhite", &Level3::caveCrystalWhite)
        .Field("caveCrystalGate", &Level3::caveCrystalGate)
        .Field("caveFLPuzzles", &Level3::caveFLPuzzles)
        .Field("caveButtonsPuzzle", &Level3::caveButtonsPuzzle)
        .Field("animatedGateStonePulse", &Level3::animatedGateStonePulse)
        .Field("animatedGateStoneKey", &Level3::animatedGateStoneKey)
        .Field("animatedGate", &Level3::animatedGate)
        .Field("animatedGatePuzzle1", &Level3::animatedGatePuzzle1)
        .Field("animatedGatePuzzle2", &Level3::animatedGatePuzzle2)
        .Field("gateTarnel1", &Level3::gateTarnel1)
        .Field("gateTarnel1Trigger", &Level3::gateTarnel1Trigger)
        .Field("gateLaserBase", &Level3::gateLaserBase)
        .Field("gateLaser", &Level3::gateLaser)
        .Field("gateLaserCatchers", &Level3::gateLaserCatchers)
        .Field("lookAtLaserGenerator", &Level3::lookAtLaserGenerator)
        .Field("lookAtLaserCatcher1", &Level3::lookAtLaserCatcher1)
        .Field("lookAtLaserCatcher2", &Level3::lookAtLaserCatcher2)
        .Field("lookAtLaserCatcher3", &Level3::lookAtLaserCatcher3)
        .Field("lookAtStones", &Level3::lookAtStones)
        .Field("stonesAnimator", &Level3::stonesAnimator)
        .Field("stoneColliders", &Level3::stoneColliders)
        .Field("puzzleSlotsGate3", &Level3::puzzleSlotsGate3)
        .Field("puzzleButtonsGate3", &Level3::puzzleButtonsGate3)
        .Field("puzzleFLGate3", &Level3::puzzleFLGate3)
        .Field("gate3", &Level3::gate3)
        .Field("lookAtGate3Catcher", &Level3::lookAtGate3Catcher)
        .Field("lookAtLaserShoot", &Level3::lookAtLaserShoot)
        .Field("gate3LaserShooter", &Level3::gate3LaserShooter)
        .Field("gate3LaserCatcher", &Level3::gate3LaserCatcher)
        .Field("bridgeTarnel1", &Level3::bridgeTarnel1)
        .Field("puzzleSequenceBridge", &Level3::puzzleSequenceBridge)
        .Field("bridgeLowerParts", &Level3::bridgeLowerParts)
        .Field("bridgeUpperPart", &Level3::bridgeUpperPart)
        .Field("bridgeUpperPartAnimator", &Level3::bridgeUpperPartAnimator)
        .Field("bridgeCollider", &Level3::bridgeCollider)
        .Field("lookAtBridge", &Level3::lookAtBridge)
        .Field("abyssPuzzleOneLine", &Level3::abyssPuzzleOneLine)
        .Field("abyssTarnel1", &Level3::abyssTarnel1)
        .Field("abyssTarnel2", &Level3::abyssTarnel2)
        .Field("abyssCenterTarnel", &Level3::abyssCenterTarnel)
        .Field("abyssLasersBase", &Level3::abyssLasersBase)
        .Field("abyssLasers", &Level3::abyssLasers)
        .Field("abyssLasersCameraTransforms", &Level3::abyssLasersCameraTransforms)
        .Field("abyssDoor", &Level3::abyssDoor)
        .Field("finalDoorPuzzle", &Level3::finalDoorPuzzle)
        .Field("finalDoor", &Level3::finalDoor)
        .Field("fingerTutorial1", &Level3::fingerTutorial1)
        .Field("fingerTutorial2", &Level3::fingerTutorial2)
        .Field("fingerTutorial3", &Level3::fingerTutorial3)
        .Field("_endLevelTrigger", &Level3::_endLevelTrigger);
}

namespace {

// Shared by the cave panel and the final door's panel, in play and on restore, so both fall the
// same way.
const engine::Vector3 PanelFallTorque{0, -10, -10};

AudioManager* Audio() {
    return AudioManager::Instance();
}

// Takes a pointer to member so a caller can name a sound without first checking that the bank
// exists. The result points into the bank and is null when there is none.
const AudioItem* Bank(AudioItem AudioGame::*item) {
    AudioGame* bank = AudioGame::Instance();
    return bank ? &(bank->*item) : nullptr;
}

// Gives null for an index outside the list as well as for an empty reference, so the fixed indexes
// used below stay harmless when the scene lists fewer objects. With four entries, index 4 gives
// null.
template <class T> T* At(const std::vector<engine::Ref<T>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].Get()
                                                               : nullptr;
}

// Null means that nothing was saved for this tower and tier. The result points into the record, so
// the caller has to keep the record alive while using it.
const LevelProgress::TierSlots* TierRecord(const LevelProgress& progress, int tower, int tier) {
    if (!progress.tierPuzzles) return nullptr;
    auto it = progress.tierPuzzles->find(GameSettings::TierKey(tower, tier));
    return it == progress.tierPuzzles->end() ? nullptr : &it->second;
}

// Null in three cases: no milestones at all, an unknown id, or an id whose entry is empty. A
// result that isn't null therefore means the step was done, even if it carries no form.
const PuzzleProgress* Milestone(const LevelProgress& progress, const std::string& id) {
    if (!progress.levelPuzzles) return nullptr;
    auto it = progress.levelPuzzles->find(id);
    return it == progress.levelPuzzles->end() || !it->second ? nullptr : &*it->second;
}

// A missing record and a record without a form both give an empty form.
std::vector<int> FormOf(const PuzzleProgress* record) {
    return record && record->matrix ? *record->matrix : std::vector<int>{};
}

// The slots of a tier record that hold a saved form, by index.
std::vector<int> SavedSlots(const LevelProgress::TierSlots* slots) {
    std::vector<int> out;
    // No record gives an empty list. Otherwise the indexes come out in rising order: forms in
    // slots 0 and 2 give {0, 2}, and slots from TierSize on are ignored.
    if (!slots) return out;
    for (size_t i = 0; i < slots->size() && i < static_cast<size_t>(LevelProgress::TierSize); ++i)
        if ((*slots)[i] && (*slots)[i]->matrix) out.push_back(static_cast<int>(i));
    return out;
}

// Reads the slot's form without checking it, so the index must come from SavedSlots on the same
// record. An index beyond the tower's own puzzles is skipped.
void Replay(Tarnel* tower, int tier, int index, const LevelProgress::TierSlots& slots) {
    if (!tower) return;
    std::vector<PuzzleBase*> puzzles = tower->GetTier(tier);
    if (index < static_cast<int>(puzzles.size()))
        PuzzleManager::SetPuzzleCompleted(puzzles[static_cast<size_t>(index)],
                                          *slots[static_cast<size_t>(index)]->matrix);
}

} // namespace

// ---- Start-up ----

void Level3::Start() {
    LevelBase::Start();
    if (InputManager* input = InputManager::Instance()) {
        input->OnInputChanged.Add(this, &Level3::HandleInputChanged);
        // Remembered so that OnDestroy removes the handler only if it was really added.
        _inputHooked = true;
    }
    // Wiring also sets starting states, such as the code of the gate 3 wheels, so it has to run
    // before Init, whose restore puts the saved ones in their place.
    Wire();
    Init();
    StartCoroutine(IE_Music());
}

void Level3::OnDestroy() {
    // IsCreated is asked first so that teardown doesn't reach for an input manager that is already
    // gone.
    if (_inputHooked && InputManager::IsCreated())
        InputManager::Instance()->OnInputChanged.Remove(this, &Level3::HandleInputChanged);
    LevelBase::OnDestroy();
}

// A reference left empty in the scene skips its own hooks and nothing else.
void Level3::Wire() {
    if (caveButtonsPuzzle) caveButtonsPuzzle->afterCompletionAction.Add(this, &Level3::OnCaveCompleted);
    // The number becomes part of the milestone id, so 1 and 2 must match the "gate_1" and "gate_2"
    // that Restore looks up.
    if (animatedGatePuzzle1)
        animatedGatePuzzle1->afterCompletionAction.Add([this] { OnAnimatedGatePuzzleCompleted(1); });
    if (animatedGatePuzzle2)
        animatedGatePuzzle2->afterCompletionAction.Add([this] { OnAnimatedGatePuzzleCompleted(2); });
    if (animatedGateStoneKey) animatedGateStoneKey->ResetToStart();
    if (gateTarnel1Trigger) gateTarnel1Trigger->TriggerAction.Add(this, &Level3::OnGateTarnelTriggered);
    if (gateTarnel1) {
        // Tier callbacks get the index of the solved puzzle within its tier, which the handlers
        // also use as its slot in the saved record.
        gateTarnel1->SetTierPuzzlesCompletedAction(1, [this](int k) { OnGateTarnelTier1Completed(k); });
        gateTarnel1->SetTierPuzzlesCompletedAction(2, [this](int k) { OnGateTarnelTier2Completed(k); });
    }
    if (LaserCatcher* c = At(gateLaserCatchers, 0)) c->OnLaserCatched.Add(this, &Level3::OnCatcher1Caught);
    if (LaserCatcher* c = At(gateLaserCatchers, 1)) c->OnLaserCatched.Add(this, &Level3::OnCatcher2Caught);
    if (LaserCatcher* c = At(gateLaserCatchers, 2)) c->OnLaserCatched.Add(this, &Level3::OnCatcher3Caught);
    if (puzzleSlotsGate3) {
        puzzleSlotsGate3->afterCompletionAction.Add(this, &Level3::OnGate3WheelsCompleted);
        puzzleSlotsGate3->InitCode();
    }
    if (puzzleButtonsGate3)
        puzzleButtonsGate3->afterCompletionAction.Add(this, &Level3::OnGate3StonesCompleted);
    if (puzzleFLGate3) puzzleFLGate3->afterCompletionAction.Add(this, &Level3::OnGate3MemoryCompleted);
    if (puzzleSequenceBridge)
        puzzleSequenceBridge->afterCompletionAction.Add(this, &Level3::OnBridgeSequenceCompleted);
    if (bridgeTarnel1) {
        bridgeTarnel1->SetTierPuzzlesCompletedAction(1, [this](int k) { OnBridgeTarnelCompleted(k); });
        // Its first tier stands from the start.
        bridgeTarnel1->SetUnlockedTier(1);
    }
    if (abyssPuzzleOneLine)
        abyssPuzzleOneLine->afterCompletionAction.Add(this, &Level3::OnAbyssIntroCompleted);
    // The side, 1 or 2, chooses the tower, its saved number (3 or 4) and its pair of lasers.
    if (abyssTarnel1)
        abyssTarnel1->SetTierPuzzlesCompletedAction(1, [this](int k) { OnAbyssTarnelCompleted(1, k); });
    if (abyssTarnel2)
        abyssTarnel2->SetTierPuzzlesCompletedAction(1, [this](int k) { OnAbyssTarnelCompleted(2, k); });
    if (finalDoorPuzzle) {
        finalDoorPuzzle->afterCompletionAction.Add(this, &Level3::OnFinalDoorCompleted);
        // These three hooks drive the finger tutorial only. The swipe hook is replaced as the
        // tutorial moves on, and leaving the puzzle removes it for good.
        finalDoorPuzzle->OnPuzzleClickedCallback.Add(this, &Level3::OnFinalDoorEntered);
        finalDoorPuzzle->OnExitClickedCallback.Add(this, &Level3::OnFinalDoorExited);
        finalDoorPuzzle->OnSwipeCompleted.Add(this, &Level3::OnFinalDoorFirstSwipe);
    }
    if (_endLevelTrigger) {
        _endLevelTrigger->SetActive(true);
        _endLevelTrigger->OnTriggerEnterAction.Add(this, &Level3::OnEndZoneEntered);
    }
    // Both waits and the finish step must be set before Update starts to advance the end sequence.
    _end.finishAfter = FinishAfter;
    _end.handOffAfter = HandOffAfter;
    _end.finishStep = [this] { FinishLevel(); };
}

void Level3::Update() {
    LevelBase::Update();
    // The end sequence moves on by the frame time handed to it here, so its waits run only while
    // this level is updated.
    _end.Update(engine::Time::DeltaTime());
}

void Level3::Init() {
    LevelBase::Init();
    if (HasProgressToRestore()) {
        // Restore reads the first trigger flag and the first box flag without a size check, so the
        // lists are filled up to their full length before it runs.
        PadFlagLists(TriggerCount, BoxCount);
        Restore();
    } else {
        StartFresh();
    }
    // Done on both paths, so a fresh chapter also has its record saved before any puzzle is
    // solved.
    SaveProgress();
}

void Level3::StartFresh() {
    StartFreshProgress(TriggerCount, BoxCount);
    MakeHintAvailable(CaveHint);
}

// ---- Restore: every saved step at once, in the chapter's order ----

void Level3::Restore() {
    // Held for the whole method, because record and the pointers from Milestone and TierRecord all
    // point into it. It isn't checked for null: Init comes here only when there is progress to
    // restore.
    auto progress = Progress();
    const LevelProgress& record = *progress;

    if (record.levelPuzzles) {
        if (Milestone(record, "cave")) {
            if (caveButtonsPuzzle) {
                // The end state of OnCaveCompleted without its show: the panel falls with delay 0
                // instead of 2.2 and the gate is set open rather than opened.
                caveButtonsPuzzle->SetCompleted();
                caveButtonsPuzzle->ActivateRigidbody(0, PanelFallTorque);
                caveButtonsPuzzle->SetInactiveState(true, false, 0);
            }
            if (caveCrystalGate) caveCrystalGate->SetOpened();
            MarkHintCompleted(CaveHint);
            for (const auto& p : caveFLPuzzles)
                if (p) p->SetCompleted();
        }
        if (const PuzzleProgress* gate1 = Milestone(record, "gate_1")) {
            (void)gate1;
            // The first puzzle is saved with an empty form and so is replayed with one; only the
            // second keeps its grid.
            PuzzleManager::SetPuzzleCompleted(animatedGatePuzzle1.Get(), {});
            ++_animatedGateCompletedPuzzles;
        }
        if (const PuzzleProgress* gate2 = Milestone(record, "gate_2")) {
            PuzzleManager::SetPuzzleCompleted(animatedGatePuzzle2.Get(), FormOf(gate2));
            ++_animatedGateCompletedPuzzles;
        }
        // With one puzzle restored the count stays at 1, so solving the other one live brings it
        // to 2 and opens the gate in OnAnimatedGatePuzzleCompleted.
        if (_animatedGateCompletedPuzzles >= 2) {
            if (animatedGateStonePulse) animatedGateStonePulse->SetEnabled(false);
            if (animatedGate) animatedGate->SetOpened();
        }
    }
    // The plate's flag reaches storage with whatever save comes next; with it the tower stands at
    // tier 1, so the fourth tier-1 puzzle raises tier 2.
    if ((*record.triggerStates)[0]) {
        if (gateTarnel1Trigger) gateTarnel1Trigger->SetTriggerCompleted(true);
        if (gateTarnel1) gateTarnel1->SetUnlockedTier(1);
        _gateTarnelTier = std::max(_gateTarnelTier, 1);
    }
    if (record.levelPuzzles) {
        if (const PuzzleProgress* wheels = Milestone(record, "puzzle1_gate3")) {
            SetHintCompleted(Gate3WheelsHint);
            HideHintButton(false);
            if (puzzleSlotsGate3) {
                // The saved code goes in before the completion, replacing the one InitCode set up,
                // so the solved wheels show the player's combination.
                puzzleSlotsGate3->SetCode(FormOf(wheels));
                puzzleSlotsGate3->SetCompleted();
            }
            ++_gate3PuzzlesCompleted;
        }
        if (Milestone(record, "puzzle2_gate3")) {
            SetHintCompleted(Gate3StonesHint);
            HideHintButton(false);
            if (puzzleButtonsGate3) puzzleButtonsGate3->SetCompleted();
            ++_gate3PuzzlesCompleted;
        }
        if (Milestone(record, "puzzle3_gate3")) {
            if (puzzleFLGate3) puzzleFLGate3->SetCompleted();
            ++_gate3PuzzlesCompleted;
        }
        // Matches the live steps in CheckGate3: the first solved puzzle starts the shooter, the
        // second changes nothing and the third opens the gate. With two restored, the next live
        // one raises the count to 3 and runs the show.
        if (_gate3PuzzlesCompleted >= 1 && gate3LaserShooter) gate3LaserShooter->ActivateBase(0, true);
        if (_gate3PuzzlesCompleted > 2) {
            if (gate3LaserCatcher) gate3LaserCatcher->ActivateBase(0, true);
            if (gate3LaserShooter) gate3LaserShooter->SetConnectedLasersActive(true, true);
            if (gate3) gate3->SetOpened();
        }
        if (Milestone(record, "sequence_bridge")) {
            if (puzzleSequenceBridge) puzzleSequenceBridge->SetCompleted();
            for (const auto& part : bridgeLowerParts)
                if (part) part->Reset(true);
            if (bridgeUpperPart) bridgeUpperPart->Reset(true);
            // Switched off as in IE_Bridge, so that the animator and the mover don't both drive
            // the upper part.
            if (bridgeUpperPartAnimator) bridgeUpperPartAnimator->SetEnabled(false);
            if (bridgeCollider) bridgeCollider->SetActive(false);
        }
        if (Milestone(record, "abyss_intro")) {
            PuzzleManager::SetPuzzleCompleted(abyssPuzzleOneLine.Get(), {});
            if (abyssCenterTarnel) abyssCenterTarnel->SetVisible(true, 0, true, false);
            // Both towers stand at once. In play they rise one after the other through the
            // callbacks that start in OnAbyssIntroCompleted, and none of those are needed here.
            if (abyssTarnel1) abyssTarnel1->SetUnlockedTier(1);
            if (abyssTarnel2) abyssTarnel2->SetUnlockedTier(1);
            _abyssTarnel1Tier = _abyssTarnel2Tier = 1;
        }
        if (Milestone(record, "abyss_final")) {
            PuzzleManager::SetPuzzleCompleted(finalDoorPuzzle.Get(), {});
            if (finalDoorPuzzle) {
                finalDoorPuzzle->ActivateRigidbody(0, PanelFallTorque);
                finalDoorPuzzle->SetInactiveState(true, false, 0);
            }
            if (finalDoor) finalDoor->SetOpened();
        }
    }

    if (const auto* tier1 = TierRecord(record, 1, 1)) {
        // The call returns how many puzzles it restored. With three, the next live solve finds 3
        // in OnGateTarnelTier1Completed and raises tier 2; with a full tier no further solve will
        // come, so tier 2 has to be raised here.
        _gateTier1Completed += PuzzleManager::SetTarnelTierPuzzles(gateTarnel1.Get(), 1, *tier1);
        // The maximum keeps a tier already set by the plate's flag from being lowered.
        _gateTarnelTier = std::max(_gateTarnelTier, 1);
        if (gateTarnel1) gateTarnel1->SetUnlockedTier(1);
        if (_gateTier1Completed >= LevelProgress::TierSize) {
            _gateTarnelTier = 2;
            if (gateTarnel1) gateTarnel1->SetUnlockedTier(2);
        }
    }
    if (const auto* tier2 = TierRecord(record, 1, 2)) {
        _gateTier2Completed += PuzzleManager::SetTarnelTierPuzzles(gateTarnel1.Get(), 2, *tier2);
        // A tier 2 record is written only by puzzles that stand on tier 2, so the tower goes there
        // whatever the count for tier 1 says.
        _gateTarnelTier = 2;
        if (gateTarnel1) gateTarnel1->SetUnlockedTier(2);
        if (_gateTier2Completed >= LevelProgress::TierSize) {
            if (gateLaserBase) {
                gateLaserBase->SetMute(true);
                gateLaserBase->SetInteractable(true);
                gateLaserBase->SetActive(true);
            }
            if (gateLaser) gateLaser->SetActive(true, 0, true);
            // This flag is set by OnCatcher3Caught and stands for all three catchers being done
            // and the stones lifted.
            if ((*record.puzzleBoxesStates)[0]) {
                for (const auto& collider : stoneColliders)
                    if (collider) collider->SetEnabled(false);
                // Stops one short of the end: of three catchers, 0 and 1 are completed here, and
                // the last is handled below because its outgoing beams must be lit too.
                for (int i = 0; i + 1 < static_cast<int>(gateLaserCatchers.size()); ++i)
                    if (LaserCatcher* c = At(gateLaserCatchers, i)) c->SetCompleted();
                if (LaserCatcher* last = At(gateLaserCatchers, 2)) {
                    last->ActivateBase(0, false);
                    last->SetConnectedLasersActive(true, true);
                }
                if (stonesAnimator) stonesAnimator->SetTrigger("PlayForward");
                // The lifting sound plays only when the stones were the last checkpoint, that is
                // when the player comes back at that very place.
                if (record.lastTarnelInteraction == StonesCheckpoint)
                    if (const AudioItem* lift = Bank(&AudioGame::liftStones); lift && Audio())
                        Audio()->PlayEffect(*lift);
                MarkHintCompleted(Catcher1Hint);
                MarkHintCompleted(Catcher2Hint);
                MarkHintCompleted(Catcher3Hint);
            } else {
                // The tower is done but the catchers aren't, so this leaves what the end of
                // IE_LaserIntro leaves: the first hint open, the catchers ready to use and the
                // third one switched on.
                MakeHintAvailable(Catcher1Hint);
                for (const auto& c : gateLaserCatchers)
                    if (c) c->SetInteractable(true);
                if (LaserCatcher* last = At(gateLaserCatchers, 2)) last->SetActive(true);
            }
        }
    }
    if (const auto* bridge = TierRecord(record, 2, 1)) {
        for (int index : SavedSlots(bridge)) {
            Replay(bridgeTarnel1.Get(), 1, index, *bridge);
            // One turn for each restored puzzle, since the tower turns after a solve in play; two
            // saved puzzles leave it turned twice.
            if (bridgeTarnel1) bridgeTarnel1->Rotate(true);
        }
        if (bridgeTarnel1) {
            bridgeTarnel1->SetUnlockedTier(1);
            // A full tier hides the tower, as the last live solve does in OnBridgeTarnelCompleted.
            if (bridgeTarnel1->GetTierProgress(0) >= LevelProgress::TierSize)
                bridgeTarnel1->SetVisible(false, 0, true, false);
        }
    }
    // Counts over both towers and is needed only here, because the live check in CheckAbyss asks
    // the towers for their progress.
    int abyssSolved = 0;
    for (int side = 1; side <= 2; ++side) {
        Tarnel* tower = side == 1 ? abyssTarnel1.Get() : abyssTarnel2.Get();
        // The abyss towers are saved as towers 3 and 4, after the gate tower (1) and the bridge
        // tower (2).
        const auto* slots = TierRecord(record, side + 2, 1);
        if (!slots) continue;
        for (int index : SavedSlots(slots)) {
            Replay(tower, 1, index, *slots);
            // Side 1 uses lasers 0 and 1, side 2 uses 2 and 3: the second puzzle of side 2 has
            // index 1 and gives laser 3.
            const int laser = index + (side == 1 ? 0 : 2);
            if (LaserCatcher* base = At(abyssLasersBase, laser)) base->ActivateBase(0, false);
            if (LaserShooter* beam = At(abyssLasers, laser)) beam->SetActive(true, 0, true);
            ++abyssSolved;
        }
        if (tower) tower->SetUnlockedTier(1);
        (side == 1 ? _abyssTarnel1Tier : _abyssTarnel2Tier) = 1;
    }
    // Four is two puzzles on each side, the same condition as in CheckAbyss.
    if (abyssSolved >= 4 && abyssDoor) abyssDoor->SetOpened();

    // The player is placed only after gates, bridge and towers are in their restored state. The
    // hint comes last, since it depends on which hints were marked completed above.
    PlaceAtSavedCheckpoint();
    MakeFirstOpenHintAvailable();
}

// ---- Steps ----

void Level3::OnCaveCompleted() {
    // Saved before the show begins, so leaving the game during it still brings the cave back as
    // solved.
    SaveMilestone("cave", std::vector<int>{}, false);
    SetHintCompleted(CaveHint);
    HideHintButton(false);
    StartCoroutine(IE_CrystalGlow());
    if (caveCrystalGate) caveCrystalGate->Open(0.7f, 0.7f, Bank(&AudioGame::crystalVanish), true, 1.2f);
    if (caveButtonsPuzzle) {
        caveButtonsPuzzle->ActivateRigidbody(2.2f, PanelFallTorque);
        caveButtonsPuzzle->SetInactiveState(true, true, 0);
    }
    // The buttons puzzle alone decides the cave; the other cave puzzles are completed along with
    // it, solved or not.
    for (const auto& p : caveFLPuzzles)
        if (p) p->SetCompleted();
}

void Level3::OnAnimatedGatePuzzleCompleted(int number) {
    PuzzleBase* puzzle = number == 1 ? animatedGatePuzzle1.Get() : animatedGatePuzzle2.Get();
    const bool perfect = puzzle && puzzle->IsPerfect();
    // The first puzzle saves an empty form. The second saves its grid, which may also turn out to
    // be no form at all.
    std::optional<std::vector<int>> form = std::vector<int>{};
    if (number == 2 && puzzle) form = puzzle->GetGridMatrix();
    SaveMilestone("gate_" + std::to_string(number), std::move(form), perfect);
    SaveCheckpoint(AnimatedGateCheckpoint);
    // Counts before comparing, so the order of the two puzzles doesn't matter: the first brings 1
    // and returns, the second brings 2 and opens the gate.
    if (++_animatedGateCompletedPuzzles != 2) return;
    if (animatedGateStonePulse) animatedGateStonePulse->SetEnabled(false);
    if (animatedGate) animatedGate->Open(0.7f);
}

void Level3::OnGateTarnelTriggered() {
    if (auto progress = Progress()) (*progress->triggerStates)[0] = true;
    FadeMusic(0.25f, 1);
    // The camera stays cinematic while the tower rises; OnGateTarnelAfterUnlock gives it back and
    // turns the music up again.
    if (CameraDirector* director = CameraDirector::Instance()) director->IsCameraCinematic(true);
    if (!gateTarnel1) return;
    // Added before Unlock, so that the end of the rise can't be missed.
    gateTarnel1->AfterUnlockAction().Add(this, &Level3::OnGateTarnelAfterUnlock);
    ++_gateTarnelTier;
    gateTarnel1->Unlock(1, 0, true);
}

void Level3::OnGateTarnelAfterUnlock() {
    if (CameraDirector* director = CameraDirector::Instance()) director->GoToFPSCamera();
    FadeMusic(1, 1);
}

void Level3::OnGateTarnelTier1Completed(int index) {
    // The index isn't checked against the tier, so this must be called only with one the tower
    // itself reported.
    PuzzleBase* puzzle = gateTarnel1 ? gateTarnel1->GetTier(1)[static_cast<size_t>(index)] : nullptr;
    PuzzleManager::SavePuzzle(puzzle, LEVEL_ID, 1, 1, index, puzzle && puzzle->IsPerfect());
    SaveCheckpoint(GateTowerCheckpoint);
    // Compares the count from before the increment: the fourth solve finds 3 and goes on, the
    // first three return here.
    if (_gateTier1Completed++ != 3 || !gateTarnel1) return;
    // Taken off before the second rise, which would otherwise send the camera back and fade the
    // music once more when it ends.
    gateTarnel1->AfterUnlockAction().Remove(this, &Level3::OnGateTarnelAfterUnlock);
    _gateTarnelTier = 2;
    gateTarnel1->Unlock(2, 1, true);
}

void Level3::OnGateTarnelTier2Completed(int index) {
    PuzzleBase* puzzle = gateTarnel1 ? gateTarnel1->GetTier(2)[static_cast<size_t>(index)] : nullptr;
    PuzzleManager::SavePuzzle(puzzle, LEVEL_ID, 1, 2, index, puzzle && puzzle->IsPerfect());
    SaveCheckpoint(GateTowerCheckpoint);
    // As in tier 1, the fourth solve finds 3, so the laser show starts once.
    if (_gateTier2Completed++ == 3) StartCoroutine(IE_LaserIntro());
}

// A catcher that loses its beam and gets it back reports again; its step runs once.
void Level3::OnCatcher1Caught() {
    // The completed flag on the hint is what makes this run once, so the hint must be in the list
    // for that to work.
    if (HintBase* hint = At(hints, Catcher1Hint); hint && hint->IsCompleted) return;
    SetHintCompleted(Catcher1Hint);
    HideHintButton(false);
}

void Level3::OnCatcher2Caught() {
    if (HintBase* hint = At(hints, Catcher2Hint); hint && hint->IsCompleted) return;
    SetHintCompleted(Catcher2Hint);
    HideHintButton(false);
}

void Level3::OnCatcher3Caught() {
    auto progress = Progress();
    // The saved box flag guards this step rather than the hint, because Restore also relies on it
    // to tell whether the catchers are done.
    if (!progress || (*progress->puzzleBoxesStates)[0]) return;
    (*progress->puzzleBoxesStates)[0] = true;
    // Restore reads this checkpoint next to the flag: the flag fixes the catchers, the checkpoint
    // decides whether the stones are heard again.
    SaveCheckpoint(StonesCheckpoint);
    // Completed without moving the cursor: hint 4 comes at the end of the stones' show.
    MarkHintCompleted(Catcher3Hint);
    HideHintButton(false);
    // The last one is fixed too, as a restore leaves it: turned, its beam would sweep over gate 3's relay
    // and put out the beam that opens gate 3.
    for (const auto& catcher : gateLaserCatchers)
        if (LaserCatcher* c = catcher.Get()) c->SetPermanent();
    // The overlay may still be steering a catcher that has just been fixed, so it is closed before
    // the show takes the camera.
    if (LaserUIController* overlay = LaserUIController::Instance()) overlay->SetActive(false, nullptr);
    StartCoroutine(IE_Stones());
}

void Level3::OnGate3WheelsCompleted() {
    // The code is saved with the step so that Restore can put the wheels back to it.
    SaveMilestone("puzzle1_gate3", puzzleSlotsGate3 ? puzzleSlotsGate3->GetCode() : std::vector<int>{},
                  false);
    SetHintCompleted(Gate3WheelsHint);
    HideHintButton(false);
    CheckGate3();
}

void Level3::OnGate3StonesCompleted() {
    SaveMilestone("puzzle2_gate3", std::vector<int>{}, false);
    SetHintCompleted(Gate3StonesHint);
    HideHintButton(false);
    CheckGate3();
}

void Level3::OnGate3MemoryCompleted() {
    SaveMilestone("puzzle3_gate3", std::vector<int>{}, puzzleFLGate3 && puzzleFLGate3->IsPerfect());
    CheckGate3();
}

// The three puzzles may be solved in any order, since only their number counts. The first starts
// the shooter, the second does nothing and the third opens the gate.
void Level3::CheckGate3() {
    ++_gate3PuzzlesCompleted;
    if (_gate3PuzzlesCompleted == 1) {
        Look(lookAtLaserShoot.Get(), 2.3f, 0.7f, 0.7f, true);
        if (gate3LaserShooter) {
            // The callback holds a reference instead of a raw pointer and looks it up again, so it
            // does nothing if the object is gone when the interaction ends.
            engine::Ref<LaserCatcher> relay(gate3LaserShooter.Get());
            gate3LaserShooter->PlayInteract(1, [relay] {
                if (LaserCatcher* r = relay.Get()) r->ActivateBase(0, false);
            });
        }
    } else if (_gate3PuzzlesCompleted == 3) {
        SaveCheckpoint(Gate3Checkpoint);
        StartCoroutine(IE_Gate3());
    }
}

void Level3::OnBridgeTarnelCompleted(int index) {
    PuzzleBase* puzzle = bridgeTarnel1 ? bridgeTarnel1->GetTier(1)[static_cast<size_t>(index)] : nullptr;
    PuzzleManager::SavePuzzle(puzzle, LEVEL_ID, 2, 1, index, puzzle && puzzle->IsPerfect());
    SaveCheckpoint(BridgeCheckpoint);
    if (!bridgeTarnel1) return;
    // Tiers are counted from 0 here but from 1 in GetTier, so 0 is the tier whose puzzle was just
    // saved. While puzzles remain the tower turns to the next; after the last one it disappears
    // instead.
    if (bridgeTarnel1->GetTierProgress(0) < LevelProgress::TierSize) {
        bridgeTarnel1->Rotate(false);
        return;
    }
    // Takes the place of the checkpoint saved just above, since the record keeps only the last
    // one.
    SaveCheckpoint(BridgeTowerDoneCheckpoint);
    bridgeTarnel1->SetVisible(false, 0, false, false);
}

void Level3::OnBridgeSequenceCompleted() {
    SaveMilestone("sequence_bridge", std::vector<int>{}, false);
    SaveCheckpoint(BridgeCheckpoint);
    StartCoroutine(IE_Bridge());
}

void Level3::OnAbyssIntroCompleted() {
    SaveMilestone("abyss_intro", abyssPuzzleOneLine ? abyssPuzzleOneLine->GetGridMatrix() : std::nullopt,
                  abyssPuzzleOneLine && abyssPuzzleOneLine->IsPerfect());
    // Entry 4 follows the four views of the single lasers, 0 to 3. The camera isn't sent back to
    // the player here, because the callbacks below carry it on to both towers and only the last
    // look returns it.
    Look(At(abyssLasersCameraTransforms, 4), 3.2f, 0.8f, 0.7f, false);
    if (!abyssCenterTarnel) return;
    // Starts a chain in which each link waits for the one before: the centre appears, then the
    // first tower rises, then the second. The callback is added before the centre is shown so that
    // the chain can't stall.
    abyssCenterTarnel->AfterVisibleAction().Add(this, &Level3::OnAbyssCenterVisible);
    abyssCenterTarnel->SetVisible(true, 0, false, false);
}

void Level3::OnAbyssCenterVisible() {
    // Removes itself, so that a later showing of the centre can't raise the first tower again.
    if (abyssCenterTarnel)
        abyssCenterTarnel->AfterVisibleAction().Remove(this, &Level3::OnAbyssCenterVisible);
    if (!abyssTarnel1) return;
    ++_abyssTarnel1Tier;
    abyssTarnel1->AfterUnlockAction().Add(this, &Level3::OnAbyssTarnel1AfterUnlock);
    abyssTarnel1->Unlock(1, 0, true);
    Look(abyssTarnel1->completionCameraTarget.Get(), 3.5f, 0.8f, 0.2f, false);
}

void Level3::OnAbyssTarnel1AfterUnlock() {
    // Removed for the same reason: the second tower should follow only this first rise.
    if (abyssTarnel1) abyssTarnel1->AfterUnlockAction().Remove(this, &Level3::OnAbyssTarnel1AfterUnlock);
    if (!abyssTarnel2) return;
    ++_abyssTarnel2Tier;
    abyssTarnel2->Unlock(1, 0, true);
    Look(abyssTarnel2->completionCameraTarget.Get(), 3.2f, 0.8f, 0.2f, true);
}

void Level3::OnAbyssTarnelCompleted(int side, int index) {
    Tarnel* tower = side == 1 ? abyssTarnel1.Get() : abyssTarnel2.Get();
    PuzzleBase* puzzle = tower ? tower->GetTier(1)[static_cast<size_t>(index)] : nullptr;
    PuzzleManager::SavePuzzle(puzzle, LEVEL_ID, side + 2, 1, index, puzzle && puzzle->IsPerfect());
    SaveCheckpoint(side == 1 ? AbyssTower1Checkpoint : AbyssTower2Checkpoint);
    const int laser = index + (side == 1 ? 0 : 2);
    Look(At(abyssLasersCameraTransforms, laser), 2.7f, 0.8f, 0.7f, true);
    // The camera waits 0.7 and travels for 0.8, arriving after 1.5 seconds, so base and beam come
    // on at 1.7 with the laser already in view.
    if (LaserCatcher* base = At(abyssLasersBase, laser)) base->ActivateBase(1.7f, false);
    if (LaserShooter* beam = At(abyssLasers, laser)) beam->SetActive(true, 1.7f, false);
    CheckAbyss();
}

void Level3::CheckAbyss() {
    if (!abyssTarnel1 || !abyssTarnel2) return;
    // Runs after every abyss solve and needs both towers at exactly 2. With 2 and 1 it returns;
    // the solve that makes it 2 and 2 starts the door.
    if (abyssTarnel1->GetTierProgress(0) != 2 || abyssTarnel2->GetTierProgress(0) != 2) return;
    SaveCheckpoint(AbyssDoorCheckpoint);
    StartCoroutine(IE_AbyssDoor());
}

void Level3::OnFinalDoorCompleted() {
    // Saved without a form: Restore only asks whether this milestone exists.
    SaveMilestone("abyss_final", std::nullopt, finalDoorPuzzle && finalDoorPuzzle->IsPerfect());
    if (_fingerRoutine) StopCoroutine(_fingerRoutine);
    HideFingers();
    if (finalDoorPuzzle) finalDoorPuzzle->ActivateRigidbody(2.2f, PanelFallTorque);
    if (finalDoor) finalDoor->Open(0.71f, 0.7f, nullptr, true, 1.2f);
}

void Level3::OnEndZoneEntered() {
    // Walking into the zone again while the sequence runs must not start it a second time.
    if (_end.IsEnded()) return;
    HideHintButton(true);
    _end.End();
}

void Level3::FinishLevel() {
    if (Analytics* analytics = Analytics::Instance()) analytics->LogEvent("level4_gorge_finished");
    if (GameSettings* settings = GameSettings::Instance()) settings->CompleteLevel(LEVEL_ID);
    if (GameGUI* gui = GameGUI::Instance()) gui->Fade(0, true, false);
    if (AudioManager* audio = Audio()) audio->StopMusic(1);
    // Comes after CompleteLevel, so the check can already count this chapter as finished.
    CheckAchievements();
}

// ---- Timed shows ----

// The dim waits for the glow: started together, the dim would cancel the glow's delayed start.
engine::Routine Level3::IE_CrystalGlow() {
    if (!caveCrystalWhite) co_return;
    caveCrystalWhite->LerpColor(true, 1.3f, false, true);
    // Waits for the start delay plus the fade itself: a duration of 1 makes it 2.3 seconds.
    co_await engine::WaitForSeconds(1.3f + caveCrystalWhite->_duration);
    // Checked again, since the crystal may have been destroyed during the wait.
    if (caveCrystalWhite) caveCrystalWhite->LerpColor(false, 2, false, true);
}

engine::Routine Level3::IE_LaserIntro() {
    FadeMusic(0.25f, 1);
    Look(lookAtLaserGenerator.Get(), 2.3f, 0.7f, 0.7f, true);
    // The camera arrives after 0.7 + 0.7 = 1.4 seconds, so the laser starts 0.4 seconds after the
    // generator comes into view.
    co_await engine::WaitForSeconds(1.8f);
    if (gateLaserBase) gateLaserBase->ActivateBase(0, false);
    if (gateLaser) gateLaser->SetActive(true, 0, false);
    co_await engine::WaitForSeconds(1);
    const engine::Ref<engine::Transform> targets[] = {lookAtLaserCatcher1, lookAtLaserCatcher2,
                                                      lookAtLaserCatcher3};
    // Each look lasts 1.8, but the next begins after 0.7 + 0.9 = 1.6 seconds, so the camera goes
    // from catcher to catcher before it would return to the player. Each catcher becomes usable as
    // the camera reaches it.
    for (int i = 0; i < 3; ++i) {
        Look(targets[i].Get(), 1.8f, 0.7f, 0, true);
        co_await engine::WaitForSeconds(0.7f);
        if (LaserCatcher* c = At(gateLaserCatchers, i)) {
            c->SetInteractable(true);
            if (i == 2) c->SetActive(true);
        }
        if (i < 2) co_await engine::WaitForSeconds(0.9f);
    }
    // The hint opens only after the tour, when the player has seen all three catchers.
    MakeHintAvailable(Catcher1Hint);
    co_await engine::WaitForSeconds(1);
    FadeMusic(1, 1);
}

engine::Routine Level3::IE_Stones() {
    Look(lookAtLaserCatcher3.Get(), 2.3f, 0.7f, 0.7f, true);
    co_await engine::WaitForSeconds(1.8f);
    FadeMusic(0.25f, 1);
    co_await engine::WaitForSeconds(1);
    // The callback captures this copy rather than the level and checks it when it runs, as the
    // look may end after the target is gone.
    engine::Ref<engine::Transform> stones = lookAtStones;
    // With no return to the player asked for, the callback is what moves the camera on when the
    // look ends, by peeking at the stones.
    Look(stones.Get(), 4.2f, 0.7f, 0, false, [stones] {
        if (CameraDirector* director = CameraDirector::Instance(); director && stones)
            director->PeekAtTarget(stones.Get(), 0, 0);
    });
    // The move to the stones takes 0.7, so they start to lift 0.3 seconds after the camera
    // arrives.
    co_await engine::WaitForSeconds(1);
    if (stonesAnimator) stonesAnimator->SetTrigger("PlayForward");
    if (const AudioItem* lift = Bank(&AudioGame::liftStones); lift && Audio()) Audio()->PlayEffect(*lift);
    co_await engine::WaitForSeconds(2);
    FadeMusic(1, 1);
    MakeHintAvailable(Gate3StonesHint);
}

engine::Routine Level3::IE_Gate3() {
    // The old track ends here and gorge2 starts at the end of this show. IE_Music makes the same
    // choice after a restore by asking whether the gate is open.
    if (AudioManager* audio = Audio()) audio->StopMusic(2);
    Look(lookAtGate3Catcher.Get(), 1.8f, 0.7f, 0.7f, false);
    if (gate3LaserCatcher) gate3LaserCatcher->PlayInteract(0.7f);
    co_await engine::WaitForSeconds(4);
    if (gate3LaserCatcher) gate3LaserCatcher->SetInteractable(true);
    co_await engine::WaitForSeconds(1.3f);
    // The beam comes on 0.3 seconds before the gate moves, so the gate is seen to open because of
    // it.
    if (gate3LaserShooter) gate3LaserShooter->SetConnectedLasersActive(true, false);
    co_await engine::WaitForSeconds(0.3f);
    if (gate3) gate3->Open(0.7f, 0.7f, nullptr, true, 1.2f);
    co_await engine::WaitForSeconds(3.5f);
    if (const AudioItem* music = Bank(&AudioGame::gorge2); music && Audio()) Audio()->PlayMusic(*music, 2);
}

engine::Routine Level3::IE_Bridge() {
    Look(lookAtBridge.Get(), 3, 0.7f, 0.7f, true);
    co_await engine::WaitForSeconds(1);
    FadeMusic(0.25f, 1);
    // Part 1 goes first and part 0 follows two seconds later, so the order of the list in the
    // scene matters.
    if (MovingObject* part = At(bridgeLowerParts, 1)) part->Play(5, 0, 0, 0);
    co_await engine::WaitForSeconds(2);
    if (MovingObject* part = At(bridgeLowerParts, 0)) part->Play(5, 0, 0, 0);
    co_await engine::WaitForSeconds(2.2f);
    // The animator is off before the part is played, so that the two don't move it at the same
    // time.
    if (bridgeUpperPartAnimator) bridgeUpperPartAnimator->SetEnabled(false);
    if (bridgeUpperPart) bridgeUpperPart->Play(6, 0, 4.1f, 4.1f);
    co_await engine::WaitForSeconds(4.5f);
    FadeMusic(1, 1);
    // Goes last, 4.5 seconds after the upper part starts, and Restore leaves it off in the same
    // way.
    if (bridgeCollider) bridgeCollider->SetActive(false);
}

engine::Routine Level3::IE_AbyssDoor() {
    // As long as the look at the last laser started in OnAbyssTarnelCompleted, so that view is
    // over before the centre tower reacts.
    co_await engine::WaitForSeconds(2.7f);
    if (abyssCenterTarnel) abyssCenterTarnel->CompleteTarnel(false);
    co_await engine::WaitForSeconds(3.3f);
    if (abyssDoor) abyssDoor->Open(0, 0.8f, false);
    co_await engine::WaitForSeconds(0.4f);
    // Beam 4 belongs to no puzzle: it shines for 1.2 seconds as the door opens and goes out again,
    // so Restore doesn't light it.
    if (LaserShooter* last = At(abyssLasers, 4)) last->SetActive(true, 0, false);
    co_await engine::WaitForSeconds(1.2f);
    if (LaserShooter* last = At(abyssLasers, 4)) last->SetActive(false, 0, false);
}

engine::Routine Level3::IE_Music() {
    co_await engine::WaitForSeconds(MusicWait);
    // Read after the wait, when the restore has long finished, so a chapter saved with gate 3 open
    // starts with the later track.
    const bool gateOpen = gate3 && gate3->IsOpened();
    if (const AudioItem* music = Bank(gateOpen ? &AudioGame::gorge2 : &AudioGame::gorge); music && Audio())
        Audio()->PlayMusic(*music, 0.5f);
}

// ---- The final door's finger tutorial ----

void Level3::OnFinalDoorEntered() {
    // The fingers follow the swipes: the first is shown on entry, the second after one swipe, and
    // the first again after the next.
    StartFinger(fingerTutorial1.Get());
}

void Level3::OnFinalDoorFirstSwipe() {
    if (finalDoorPuzzle) {
        // Handing the event to the next handler is what counts the swipes; left in place, this one
        // would show the second finger each time.
        finalDoorPuzzle->OnSwipeCompleted.Remove(this, &Level3::OnFinalDoorFirstSwipe);
        finalDoorPuzzle->OnSwipeCompleted.Add(this, &Level3::OnFinalDoorSecondSwipe);
    }
    StartFinger(fingerTutorial2.Get());
}

void Level3::OnFinalDoorSecondSwipe() {
    // Nothing takes its place, so later swipes only hide the finger and never bring up a new one.
    if (finalDoorPuzzle) finalDoorPuzzle->OnSwipeCompleted.Remove(this, &Level3::OnFinalDoorSecondSwipe);
    StartFinger(fingerTutorial1.Get());
}

// Once left unsolved, the fingers never come back: the swipes lose their handlers with the entry.
void Level3::OnFinalDoorExited() {
    // Stopped before hiding, because a routine still in its wait would bring its finger up after
    // the puzzle was left.
    if (_fingerRoutine) StopCoroutine(_fingerRoutine);
    HideFingers();
    RemoveFingerHandlers();
}

void Level3::RemoveFingerHandlers() {
    if (!finalDoorPuzzle) return;
    finalDoorPuzzle->OnPuzzleClickedCallback.Remove(this, &Level3::OnFinalDoorEntered);
    // Depending on how far the player got, either swipe handler may be the one attached, so both
    // are removed.
    finalDoorPuzzle->OnSwipeCompleted.Remove(this, &Level3::OnFinalDoorFirstSwipe);
    finalDoorPuzzle->OnSwipeCompleted.Remove(this, &Level3::OnFinalDoorSecondSwipe);
}

void Level3::StartFinger(engine::GameObject* finger) {
    // Only one finger may be pending: a quick second swipe cancels the wait begun by the first,
    // and only the later finger appears.
    if (_fingerRoutine) StopCoroutine(_fingerRoutine);
    _fingerRoutine = StartCoroutine(IE_Finger(engine::Ref<engine::GameObject>(finger)));
}

// Besides hiding the fingers this takes off the handler that IE_Finger adds, so showing a finger
// again doesn't leave two of them on the event.
void Level3::HideFingers() {
    for (const auto* finger : {&fingerTutorial1, &fingerTutorial2, &fingerTutorial3})
        if (engine::GameObject* f = finger->Get()) f->SetActive(false);
    if (finalDoorPuzzle) finalDoorPuzzle->OnSwipeCompleted.Remove(this, &Level3::OnFingerProgress);
}

void Level3::OnFingerProgress() {
    HideFingers();
}

// The group sits on the finger's parent. Hiding it there lets a change of input hide the hint
// without touching the finger's own active state or its loops.
engine::CanvasGroup* Level3::FingerGroup(engine::GameObject* finger) const {
    engine::Transform* parent = finger ? finger->transform()->parent() : nullptr;
    return parent ? parent->gameObject()->GetComponent<engine::CanvasGroup>() : nullptr;
}

engine::Routine Level3::IE_Finger(engine::Ref<engine::GameObject> finger) {
    co_await engine::WaitForSeconds(FingerWait);
    // Looked at again after the wait, in which the puzzle may have been solved or the finger
    // destroyed.
    if (!finalDoorPuzzle || finalDoorPuzzle->IsCompleted()) co_return;
    engine::GameObject* f = finger.Get();
    if (!f) co_return;
    // Clears an earlier finger and its handler before this one is set up, so that one finger is
    // visible at a time.
    HideFingers();
    f->SetActive(true);
    FixFingerSprite(f);
    _fingerCanvasGroup = FingerGroup(f);
    // The finger is set up on a gamepad too, with only its group hidden, so that
    // HandleInputChanged can reveal it when the player changes input.
    if (engine::CanvasGroup* group = _fingerCanvasGroup.Get()) group->gameObject()->SetActive(!IsGamepad());
    // Put back to its start first, since a finger shown for the second time would otherwise begin
    // its loop from where the last one stopped.
    if (auto* alpha = f->GetComponent<UIAlpha>()) alpha->ResetToStart();
    FingerGestures::PlayLoop(f->GetComponent<UITransform>());
    FingerGestures::PlayLoop(f->GetComponent<UIAlpha>());
    FingerGestures::PlayLoop(f->GetComponent<UIState>());
    // Added last, after HideFingers has cleared the old one, so the player's next swipe hides this
    // finger.
    finalDoorPuzzle->OnSwipeCompleted.Add(this, &Level3::OnFingerProgress);
}

void Level3::HandleInputChanged(InputTypes input) {
    // Only an open final door puzzle shows the help and the finger; IE_Finger asks for the current
    // input by itself when it shows one later.
    if (!finalDoorPuzzle || !finalDoorPuzzle->IsActive()) return;
    if (GamepadUIController* overlay = GamepadUIController::Instance())
        overlay->SetHelpVisibleState(static_cast<int>(finalDoorPuzzle->puzzleType),
                                     input == InputTypes::Gamepad);
    // Empty until a first finger has been shown, in which case there is nothing to switch.
    if (engine::CanvasGroup* group = _fingerCanvasGroup.Get())
        group->gameObject()->SetActive(input != InputTypes::Gamepad);
}

// ---- Helpers ----

void Level3::SaveMilestone(const std::string& id, std::optional<std::vector<int>> form, bool perfect) {
    // Without settings nothing is saved and play goes on; the step is then missing from the next
    // restore.
    if (GameSettings* settings = GameSettings::Instance())
        settings->SaveLevelPuzzle(LEVEL_ID, id, std::move(form), perfect);
}

void Level3::SaveCheckpoint(int checkpoint) {
    if (GameSettings* settings = GameSettings::Instance())
        settings->SaveTarnelInteraction(LEVEL_ID, checkpoint);
}

// Only sets the flags on the hint and, unlike SetHintCompleted, doesn't move on to the next one.
// Restore and the third catcher need this, as they decide later which hint opens.
void Level3::MarkHintCompleted(int index) {
    if (HintBase* hint = At(hints, index)) {
        hint->IsAvailable(false);
        hint->IsCompleted = true;
    }
}

void Level3::MakeHintAvailable(int index) {
    if (HintBase* hint = At(hints, index)) hint->IsAvailable(true);
}

void Level3::HideHintButton(bool instant) {
    if (GameGUI* gui = GameGUI::Instance()) gui->HideHintButton(instant, false);
}

// Without a director or a target nothing happens and afterLook is never called, so a step the
// chapter depends on must not be put there. The callback goes before goBackToFPS in the director's
// own call.
void Level3::Look(engine::Transform* target, float look, float transition, float delay, bool goBackToFPS,
                  std::function<void()> afterLook) {
    CameraDirector* director = CameraDirector::Instance();
    if (director && target)
        director->LookAtTarget(target, look, transition, delay, std::move(afterLook), goBackToFPS);
}

void Level3::FadeMusic(float volume, float transition) {
    // Touches the music source alone, so effects keep their volume while a show turns the music
    // down.
    if (AudioManager* audio = Audio())
        audio->FadeSource(AudioManager::SourceType::music, volume, transition, 0);
}

bool Level3::IsGamepad() const {
    InputManager* input = InputManager::Instance();
    // No input manager counts as no gamepad, which leaves the finger visible.
    return input && input->CurrentInput() == InputTypes::Gamepad;
}
