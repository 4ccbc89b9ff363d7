/*
 * Drives the third chapter as a chain of callbacks, from a plate and two sequence puzzles through
 * two towers, three linked boxes, wood gates, a code tower and a crystal to a pair of portals.
 * Start wires the steps, draws a random layout and calls Init, which restores saved progress or
 * starts fresh. Tower solves meet in OnTarnelPuzzleCompleted, where the fourth solve of a tier
 * lights the linked boxes. Live steps and Restore share the tables of solves and tiers, indexed by
 * tower minus one, so both must keep them in step.
 */
#include "game/levels/Level2.h"

#include <algorithm>
#include <set>

#include "engine/core/Engine.h"
#include "engine/math/Random.h"
#include "engine/scene/Instantiate.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/foundation/Analytics.h"
#include "game/foundation/GameSettings.h"
#include "game/puzzles/PuzzleBox.h"
#include "game/puzzles/PuzzleLines.h"
#include "game/puzzles/PuzzleManager.h"
#include "game/puzzles/PuzzleSequence.h"
#include "game/puzzles/PuzzleSlots.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"
#include "game/ui/HintButton.h"
#include "game/world/ActionTrigger.h"
#include "game/world/CrystalBox.h"
#include "game/world/Gate.h"
#include "game/world/LinkedPortals.h"
#include "game/world/RotatingTarnel.h"
#include "game/world/Tarnel.h"
#include "game/world/Trigger.h"
#include "game/world/WoodGate.h"

// Ties each reference to a name in the type registry. The names with a leading underscore are
// spelled that way in the strings too, so a renamed member does not rename its entry.
TARNEL_REGISTER(Level2, LevelBase) {
    t.Field("lookAtBoxes", &Level2::lookAtBoxes)
        .Field("groundTriggerBoxes", &Level2::groundTriggerBoxes)
        .Field("firstTarnel", &Level2::firstTarnel)
        .Field("secondTarnel", &Level2::secondTarnel)
        .Field("codeTarnel", &Level2::codeTarnel)
        .Field("firstPuzzleBox1", &Level2::firstPuzzleBox1)
        .Field("firstPuzzleBox2", &Level2::firstPuzzleBox2)
        .Field("firstPuzzleSequence1", &Level2::firstPuzzleSequence1)
        .Field("firstPuzzleSequence2", &Level2::firstPuzzleSequence2)
        .Field("secondPuzzleSequence1", &Level2::secondPuzzleSequence1)
        .Field("secondPuzzleSequence2", &Level2::secondPuzzleSequence2)
        .Field("secondPuzzleSequence3", &Level2::secondPuzzleSequence3)
        .Field("secondPuzzleBox1", &Level2::secondPuzzleBox1)
        .Field("secondPuzzleBox2", &Level2::secondPuzzleBox2)
        .Field("secondPuzzleBox3", &Level2::secondPuzzleBox3)
        .Field("crystalBoxTrigger", &Level2::crystalBoxTrigger)
        .Field("crystalBoxSpawn", &Level2::crystalBoxSpawn)
        .Field("crystalBoxPrefab", &Level2::crystalBoxPrefab)
        .Field("crystalBoxLookAt", &Level2::crystalBoxLookAt)
        .Field("_woodGate1", &Level2::_woodGate1)
        .Field("_woodGate2", &Level2::_woodGate2)
        .Field("_woodGate3", &Level2::_woodGate3)
        .Field("_whiteGate", &Level2::_whiteGate)
        .Field("_actionTriggerSpawnCrystal", &Level2::_actionTriggerSpawnCrystal)
        .Field("_entryGateSlots", &Level2::_entryGateSlots)
        .Field("_puzzleLinesTeleport", &Level2::_puzzleLinesTeleport)
        .Field("_boxHints1", &Level2::_boxHints1)
        .Field("_boxHints2", &Level2::_boxHints2)
        .Field("_secondBoxPuzzleHintPositions", &Level2::_secondBoxPuzzleHintPositions)
        .Field("_portal", &Level2::_portal)
        .Field("_portalATrigger", &Level2::_portalATrigger)
        .Field("_portalBTrigger", &Level2::_portalBTrigger)
        .Field("_portalACollider", &Level2::_portalACollider)
        .Field("_endLevelTrigger", &Level2::_endLevelTrigger);
}

namespace {

// Callers put the next step of the chapter into afterLook, so it has to run exactly here or
// through the director, never be dropped. A null target counts as no show and runs it at once.
void Look(engine::Transform* target, float look, float transition, float delay,
          CameraDirector::Callback afterLook, bool backToFPS) {
    CameraDirector* director = CameraDirector::Instance();
    if (director && target) {
        director->LookAtTarget(target, look, transition, delay, std::move(afterLook), backToFPS);
        return;
    }
    // Without a camera show the chain still goes on.
    if (afterLook) afterLook();
}

void BackToFPS() {
    if (CameraDirector* director = CameraDirector::Instance()) director->GoToFPSCamera();
}

void HideHint(bool instant) {
    if (HintButton* button = HintButton::Instance()) button->HideHintButton(instant, false);
}

void FadeMusic(float volume, float transition) {
    if (AudioManager* audio = AudioManager::Instance())
        audio->FadeSource(AudioManager::SourceType::music, volume, transition, 0);
}

// Takes a pointer to member instead of an item, so callers can name a track without checking that
// the sound bank exists; it is read only when both bank and manager are there.
void PlayMusic(AudioItem AudioGame::*item, float fade) {
    AudioManager* audio = AudioManager::Instance();
    AudioGame* bank = AudioGame::Instance();
    if (audio && bank) audio->PlayMusic(bank->*item, fade);
}

void StopMusic(float fade) {
    if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(fade);
}

GameSettings* Settings() {
    return GameSettings::Instance();
}

} // namespace

// Turns an index of 0 to 2 into one of the three separate references. An index outside that range
// gives null, as does an empty reference, so callers need a single test.
PuzzleSequence* Level2::SecondSequence(int i) const {
    const engine::Ref<PuzzleSequence>* all[] = {&secondPuzzleSequence1, &secondPuzzleSequence2,
                                                &secondPuzzleSequence3};
    return i >= 0 && i < 3 ? all[i]->Get() : nullptr;
}

PuzzleBox* Level2::LinkedBox(int i) const {
    const engine::Ref<PuzzleBox>* all[] = {&secondPuzzleBox1, &secondPuzzleBox2, &secondPuzzleBox3};
    return i >= 0 && i < 3 ? all[i]->Get() : nullptr;
}

WoodGate* Level2::GateOf(int i) const {
    const engine::Ref<WoodGate>* all[] = {&_woodGate1, &_woodGate2, &_woodGate3};
    return i >= 0 && i < 3 ? all[i]->Get() : nullptr;
}

// Towers are numbered from 1, as in the save keys, while the tables use tower minus one. Other
// numbers give null, which stops callers before they index a table.
Tarnel* Level2::TowerOf(int tower) const {
    return tower == 1 ? firstTarnel.Get() : tower == 2 ? secondTarnel.Get() : nullptr;
}

void Level2::Start() {
    LevelBase::Start();
    if (Trigger* trigger = groundTriggerBoxes.Get())
        trigger->TriggerAction.Add(this, &Level2::OnGroundTriggerBoxes);
    // Both sequences lead to the same step, so solving either one is enough to raise the towers.
    for (PuzzleSequence* first : {firstPuzzleSequence1.Get(), firstPuzzleSequence2.Get()})
        if (first) first->afterCompletionAction.Add(this, &Level2::OnFirstSequenceCompleted);
    engine::Ref<Level2> self(this);
    for (int tower = 1; tower <= 2; ++tower)
        if (Tarnel* t = TowerOf(tower))
            for (int tier = 1; tier <= 2; ++tier)
                t->SetTierPuzzlesCompletedAction(tier, [self, tower, tier](int index) {
                    if (self) self->OnTarnelPuzzleCompleted(tower, tier, index);
                });
    // A new layout is drawn on each start and Restore does not read an earlier one, so the real
    // sequence may differ between runs. It has to be applied before Init, because Restore may mark
    // the sequences as completed.
    ApplyLayout(engine::Random::Range(0, Level2Layout::DrawCount));
    if (PuzzleSlots* slots = _entryGateSlots.Get()) {
        slots->InitCode();
        slots->afterCompletionAction.Add(this, &Level2::OnEntryGateSlotsCompleted);
    }
    if (PuzzleLines* lines = _puzzleLinesTeleport.Get())
        lines->afterCompletionAction.Add(this, &Level2::OnPuzzleLinesTeleportCompleted);
    // Hidden before Init, since Restore may show the tower again; hiding it afterwards would undo
    // that.
    if (RotatingTarnel* code = codeTarnel.Get()) code->SetVisible(false, 0, true);
    if (Trigger* plate = crystalBoxTrigger.Get()) plate->TriggerAction.Add(this, &Level2::OnCrystalPlate);
    if (ActionTrigger* end = _endLevelTrigger.Get()) {
        end->SetActive(true);
        end->OnTriggerEnterAction.Add(this, &Level2::OnEndLevelTrigger);
    }
    // Hint 0 belongs to the first sequences and hints 3 to 5 to the second ones. Hints 1 and 2,
    // for the second tiers of the two towers, have no marks to show.
    if (!hints.empty() && hints[0]) hints[0]->OnShow.Add(this, &Level2::OnFirstHintShown);
    for (size_t i = 3; i < 6 && i < hints.size(); ++i)
        if (hints[i]) hints[i]->OnShow.Add(this, &Level2::OnSecondSequenceHintShown);
    // The two zones choose the direction: entering A activates the portals with true, entering B
    // with false, and leaving either one deactivates them.
    if (ActionTrigger* a = _portalATrigger.Get())
        a->OnTriggerEnterAction.Set([self] {
            if (self && self->_portal) self->_portal->Activate(true);
        });
    if (ActionTrigger* b = _portalBTrigger.Get())
        b->OnTriggerEnterAction.Set([self] {
            if (self && self->_portal) self->_portal->Activate(false);
        });
    for (ActionTrigger* zone : {_portalATrigger.Get(), _portalBTrigger.Get()})
        if (zone)
            zone->OnTriggerExitAction.Set([self] {
                if (self && self->_portal) self->_portal->Deactivate();
            });
    // Started before Init so that a restored run past the second sequences can replace it with the
    // later track.
    PlayMusic(&AudioGame::maze, 0.5f);
    _end.finishAfter = 0.6f;
    _end.handOffAfter = 4.5f;
    // Set before Init, so the sequence is complete by the time the end trigger can start it.
    _end.finishStep = [this] { FinishChapter(); };
    Init();
}

// Applies one draw in three parts: new button ids, places for the hint marks and the choice of the
// real sequence. Null references and places outside the lists are skipped, so an incomplete setup
// gets as much of the draw as it can hold.
void Level2::ApplyLayout(int draw) {
    const Level2Layout::SecondSequences layout = Level2Layout::ForDraw(draw);
    _realSequence = layout.real;
    std::set<int> changed;
    for (const auto& change : layout.ids)
        if (PuzzleSequence* sequence = SecondSequence(change.sequence);
            sequence && !sequence->buttonIDs.empty()) {
            // Only the first id is replaced. The sequence number goes into a set, so two changes
            // to the same sequence still lead to one InitButtons call, after the last id is in.
            sequence->buttonIDs[0] = change.id;
            changed.insert(change.sequence);
        }
    for (int i : changed)
        SecondSequence(i)->InitButtons();
    for (const auto& move : layout.marks) {
        const size_t mark = static_cast<size_t>(move.mark), place = static_cast<size_t>(move.place);
        // A negative number turns into a huge one in the cast to size_t, so this single comparison
        // rejects it as well.
        if (mark >= _boxHints2.size() || place >= _secondBoxPuzzleHintPositions.size()) continue;
        engine::GameObject* hint = _boxHints2[mark].Get();
        engine::Transform* at = _secondBoxPuzzleHintPositions[place].Get();
        if (!hint || !at) continue;
        // The mark takes the place as its parent and then has its local offset and turn cleared,
        // so it sits exactly on the place whatever position it had before.
        hint->transform()->SetParent(at, false);
        hint->transform()->SetLocalPosition(engine::Vector3(0));
        hint->transform()->SetLocalRotation(engine::QuaternionIdentity());
    }
    // Only the drawn sequence gets the listener. Solving one of the other two starts no step here.
    if (PuzzleSequence* real = SecondSequence(_realSequence))
        real->afterCompletionAction.Add(this, &Level2::OnRealSequenceCompleted);
}

void Level2::Update() {
    LevelBase::Update();
    _end.Update(engine::Engine::Current().clock().deltaTime);
}

void Level2::Init() {
    LevelBase::Init();
    if (HasProgressToRestore()) {
        // Restore reads the plate flag and box flags 0 to 2 by index without testing sizes, so the
        // lists must be padded first.
        PadFlagLists(TriggerCount, BoxCount);
        Restore();
    } else {
        StartFreshProgress(TriggerCount, BoxCount);
    }
    // Runs on both paths, so a fresh start is on record at once.
    SaveProgress();
}

// Restores one tier of one tower and, if it is full, what its completion had led to. A tier
// without a record leaves the tower as it is. Tier 1 has to be restored before tier 2, as the
// calls in Restore do, so that the tower is built up in play order.
void Level2::RestoreTier(int tower, int tier) {
    auto progress = Progress();
    Tarnel* t = TowerOf(tower);
    const auto found = progress->tierPuzzles->find(GameSettings::TierKey(tower, tier));
    if (!t || found == progress->tierPuzzles->end()) return;
    const int i = tower - 1;
    // The restored solves go into the live table, so play continues the count: with one solve
    // missing, the next one in OnTarnelPuzzleCompleted finishes the tier.
    _solved[i][tier - 1] += PuzzleManager::SetTarnelTierPuzzles(t, tier, found->second);
    // The larger value wins, so a tier already reached through an earlier record or flag is not
    // lowered.
    _currentTier[i] = std::max(_currentTier[i], tier);
    t->SetUnlockedTier(tier);
    if (_solved[i][tier - 1] < LevelProgress::TierSize) return;
    // A full first tier had already raised the second, so that one is shown even without a record
    // of its own. A full second tier completes the tower's hint instead, number 1 for the first
    // tower and 2 for the second.
    if (tier == 1) {
        _currentTier[i] = 2;
        t->SetUnlockedTier(2);
    } else if (HintBase* hint = tower == 1 ? (hints.size() > 1 ? hints[1].Get() : nullptr)
                                           : (hints.size() > 2 ? hints[2].Get() : nullptr)) {
        hint->IsCompleted = true;
    }
    // Each full tier stands for one ornament on the linked boxes. The call sets a total instead of
    // adding, so three full tiers pass 1, 2 and then 3 and leave the boxes at 3.
    ++_linkedBoxesCompletedPuzzles;
    for (int box = 0; box < 3; ++box)
        if (PuzzleBox* linked = LinkedBox(box))
            linked->SetPuzzlesCompleted(_linkedBoxesCompletedPuzzles, false);
}

// Rebuilds the chapter step by step in play order, and later steps rely on that order. The code
// tower, for example, is switched on in step 3, off again in step 4 and hidden in step 10, so it
// ends in the state of the last step reached.
void Level2::Restore() {
    auto progress = Progress();
    const std::vector<bool>& boxes = *progress->puzzleBoxesStates;
    // Tests the index as well as the reference, so a level with fewer hints is restored without
    // them.
    auto completeHint = [this](size_t i) {
        if (i < hints.size() && hints[i]) hints[i]->IsCompleted = true;
    };
    // 1. The boxes' plate.
    const bool plate = (*progress->triggerStates)[0];
    if (Trigger* trigger = groundTriggerBoxes.Get()) trigger->SetTriggerCompleted(plate);
    if (plate) {
        // The plate opens these boxes in live play; here they are filled without the animation.
        for (PuzzleBox* box : {firstPuzzleBox1.Get(), firstPuzzleBox2.Get()})
            if (box) box->SetPuzzlesCompleted(PuzzleBox::OrnamentCount, false);
        for (PuzzleSequence* first : {firstPuzzleSequence1.Get(), firstPuzzleSequence2.Get()})
            if (first) first->SetInactiveState(false, false, 0);
    }
    // 2. The first sequences: both towers stand.
    if (boxes[0]) {
        for (int tower = 1; tower <= 2; ++tower)
            if (Tarnel* t = TowerOf(tower)) {
                // The first sequences raise both towers one after the other in live play. The flag
                // is saved as soon as the first rise begins, so both are put up here even if the
                // player left between the two.
                _currentTier[tower - 1] = std::max(_currentTier[tower - 1], 1);
                t->SetUnlockedTier(1);
            }
        for (PuzzleSequence* first : {firstPuzzleSequence1.Get(), firstPuzzleSequence2.Get()})
            if (first) first->SetCompleted();
        completeHint(0);
    }
    // 3. The second sequences: gates down, the code tower up.
    if (boxes[1]) {
        for (int i = 0; i < 3; ++i) {
            // The three gates are treated alike, because the live step also opens the gates of the
            // sequences that were not the real one. This makes the new draw harmless to a restored
            // run.
            if (WoodGate* gate = GateOf(i)) gate->SetOpened();
            if (PuzzleBox* box = LinkedBox(i)) box->SetPuzzlesCompleted(PuzzleBox::OrnamentCount, false);
            if (PuzzleSequence* sequence = SecondSequence(i)) sequence->SetCompleted();
        }
        if (RotatingTarnel* code = codeTarnel.Get()) {
            code->SetActive(true);
            code->SetVisible(true, 0, true);
        }
        for (size_t i = 3; i < 6; ++i)
            completeHint(i);
        PlayMusic(&AudioGame::lvl_03_middle, 0.5f);
    }
    // 4. The entry wheels; the code tower no longer follows, as after the live solve.
    if (boxes[2]) {
        if (Gate* gate = _whiteGate.Get()) gate->SetOpened();
        if (PuzzleSlots* slots = _entryGateSlots.Get()) slots->SetCompleted();
        if (RotatingTarnel* code = codeTarnel.Get()) code->SetActive(false);
    }
    // 5. to 8. The towers' tiers.
    RestoreTier(1, 1);
    RestoreTier(1, 2);
    RestoreTier(2, 1);
    RestoreTier(2, 2);
    // 9. Both towers done, the real sequence still to find.
    if (_solved[0][1] >= LevelProgress::TierSize && _solved[1][1] >= LevelProgress::TierSize && !boxes[1])
        for (size_t i = 3; i < 6; ++i)
            if (i < hints.size() && hints[i]) hints[i]->IsAvailable(true);
    // 10. The teleport lines: the crystal comes when the player walks back in.
    if (progress->levelPuzzles) {
        // This puzzle belongs to no tower, so it is looked up by its own id, and the list of such
        // puzzles may be null. Its grid is put back only when a matrix was saved; the steps below
        // depend on the entry alone.
        const auto found = progress->levelPuzzles->find(TeleportLinesID);
        if (found != progress->levelPuzzles->end()) {
            if (PuzzleLines* lines = _puzzleLinesTeleport.Get();
                lines && found->second && found->second->matrix)
                PuzzleManager::SetPuzzleCompleted(lines, *found->second->matrix);
            if (RotatingTarnel* code = codeTarnel.Get()) code->SetVisible(false, 0, true);
            if (ActionTrigger* spawn = _actionTriggerSpawnCrystal.Get()) {
                // In live play the crystal comes at the end of a camera look. Here a zone stands
                // in for it and is set to switch off when triggered, so walking through again does
                // not call for another crystal.
                spawn->SetActive(true);
                spawn->DisableOnTrigger = true;
                spawn->OnTriggerEnterAction.Add(this, &Level2::SpawnCrystal);
            }
        }
    }
    // 11. The checkpoint; behind the wood gates the code tower faces the way back.
    PlaceAtSavedCheckpoint();
    // Checkpoint 2 is the one OnRealSequenceCompleted saves; the towers save 0 and 1.
    if (progress->lastTarnelInteraction == 2)
        if (RotatingTarnel* code = codeTarnel.Get()) code->SetPivotRotation(engine::Vector3(0, 180, 0));
    // 12.
    MakeFirstOpenHintAvailable();
}

// The flag is set and saved before the shows start, so leaving while the lids rise still restores
// the boxes as open.
void Level2::OnGroundTriggerBoxes() {
    auto progress = Progress();
    PadFlagLists(TriggerCount, BoxCount);
    (*progress->triggerStates)[0] = true;
    if (GameSettings* settings = Settings()) settings->SaveAll();
    for (PuzzleBox* box : {firstPuzzleBox1.Get(), firstPuzzleBox2.Get()})
        if (box) box->SetPuzzlesCompleted(PuzzleBox::OrnamentCount, true);
    Look(lookAtBoxes.Get(), 3, 0.8f, 0, nullptr, true);
    if (!hints.empty() && hints[0]) hints[0]->IsAvailable(true);
}

// Starts a chain of two rises: the first tower now, the second from OnFirstTarnelRisen and the
// camera's return after that. The look therefore does not go back to the player by itself, and the
// music stays low until OnSecondTarnelRisen raises it to 1.
void Level2::OnFirstSequenceCompleted() {
    if (Tarnel* t = firstTarnel.Get()) {
        Look(t->completionCameraTarget.Get(), 5.5f, 0.8f, 0.7f, nullptr, false);
        FadeMusic(0.25f, 2);
        _currentTier[0] += 1;
        t->Unlock(1, 0, true);
        t->AfterUnlockAction().Add(this, &Level2::OnFirstTarnelRisen);
    }
    // The sequence that was not solved is closed too, as the step is already done.
    for (PuzzleSequence* first : {firstPuzzleSequence1.Get(), firstPuzzleSequence2.Get()})
        if (first) first->SetCompleted();
    SetHintCompleted(0);
    HideHint(false);
    // Saved after the shows have started.
    if (GameSettings* settings = Settings()) settings->SavePuzzleBoxState(LEVEL_ID, 0, true);
}

void Level2::OnFirstTarnelRisen() {
    // The handler takes itself off, because the first tower rises again for its tier 2 and would
    // otherwise start the second tower's first rise once more.
    if (Tarnel* first = firstTarnel.Get())
        first->AfterUnlockAction().Remove(this, &Level2::OnFirstTarnelRisen);
    Tarnel* second = secondTarnel.Get();
    if (!second) return;
    // Stays on until the second tower's first tier is full; OnTarnelPuzzleCompleted then removes
    // it.
    second->AfterUnlockAction().Add(this, &Level2::OnSecondTarnelRisen);
    _currentTier[1] += 1;
    second->Unlock(1, 0, true);
    Look(second->completionCameraTarget.Get(), 4.5f, 0.8f, 0.7f, nullptr, true);
}

void Level2::OnSecondTarnelRisen() {
    BackToFPS();
    FadeMusic(1, 2);
}

// Single entry point for solves on both towers: it saves the puzzle, counts it and, on the last
// one of a tier, picks one of four follow-ups. The expected ranges are 1 and 2 for tower and tier,
// and 0 and up for the index; an index past the tier's end saves with a null puzzle.
void Level2::OnTarnelPuzzleCompleted(int tower, int tier, int index) {
    Tarnel* t = TowerOf(tower);
    if (!t) return;
    const std::vector<PuzzleBase*> puzzles = t->GetTier(tier);
    PuzzleBase* puzzle =
        index < static_cast<int>(puzzles.size()) ? puzzles[static_cast<size_t>(index)] : nullptr;
    PuzzleManager::SavePuzzle(puzzle, LEVEL_ID, tower, tier, index, puzzle && puzzle->IsPerfect());
    if (GameSettings* settings = Settings()) settings->SaveTarnelInteraction(LEVEL_ID, tower - 1);
    // Holds the count before this solve. With four puzzles in a tier, 0, 1 and 2 stop below, while
    // 3 goes on and leaves 4 in the table.
    const int before = _solved[tower - 1][tier - 1]++;
    if (before != LevelProgress::TierSize - 1) return;
    using Level2Layout::Tier;
    if (tower == 1 && tier == 1) {
        LightLinkedBoxes(Tier::FirstTower1);
        _currentTier[0] += 1;
        // A full first tier lights the boxes and raises tier 2 of the same tower.
        t->Unlock(2, 4, true);
    } else if (tower == 1) {
        SetHintCompleted(1);
        HideHint(false);
        LightLinkedBoxes(Tier::FirstTower2);
    } else if (tier == 1) {
        LightLinkedBoxes(Tier::SecondTower1);
        // Must come before the unlock below: left in place, the handler would also run after this
        // rise and send the camera back to the player, whatever look the linked boxes had started.
        t->AfterUnlockAction().Remove(this, &Level2::OnSecondTarnelRisen);
        _currentTier[1] += 1;
        t->Unlock(2, 4, true);
    } else {
        SetHintCompleted(2);
        HideHint(false);
        for (size_t i = 4; i < 6 && i < hints.size(); ++i)
            if (hints[i]) hints[i]->IsAvailable(true);
        LightLinkedBoxes(Tier::SecondTower2);
    }
}

// Adds the ornament that a finished tier earns on the three linked boxes. The tiers can be
// finished in different orders, so the number already lit decides between a plain step and the
// opening, not the tier itself.
void Level2::LightLinkedBoxes(Level2Layout::Tier tier) {
    std::vector<int> chain = Level2Layout::OpeningChain(tier);
    if (!chain.empty())
        if (PuzzleBox* own = LinkedBox(chain.front());
            own && own->PuzzlesCompleted() == PuzzleBox::OrnamentCount - 1) {
            OpenLinkedBox(std::move(chain));
            return;
        }
    const auto row = Level2Layout::Row(tier);
    // The row holds a set of camera and peek flags for each box, so one finished tier can show the
    // boxes differently while adding one to each.
    for (int i = 0; i < 3; ++i)
        if (PuzzleBox* box = LinkedBox(i))
            box->PuzzleCompleted(row[static_cast<size_t>(i)].lookAtOpening,
                                 row[static_cast<size_t>(i)].dontPeek, row[static_cast<size_t>(i)].lookPeek);
}

// Opens the first box of the chain and hands the rest on. For a chain of 1, 0, 2, box 1 opens with
// 0 and 2 waiting, then box 0 with 2 waiting, and box 2 opens last without a listener. The chain
// is taken by value because each call removes its own front entry.
void Level2::OpenLinkedBox(std::vector<int> chain) {
    if (chain.empty()) return;
    PuzzleBox* box = LinkedBox(chain.front());
    chain.erase(chain.begin());
    // A missing box is passed over, so the boxes after it still open.
    if (!box) return OpenLinkedBox(std::move(chain));
    if (!chain.empty()) {
        // Only boxes with a successor lose the return to the player; the last one keeps it and
        // ends the show.
        box->SetGoToFPS(false);
        // The next box opens once this lid is up.
        auto id = std::make_shared<engine::Action::ListenerId>();
        engine::Ref<Level2> self(this);
        engine::Ref<PuzzleBox> opened(box);
        *id = box->AfterCompletedAnimation.Add([self, opened, id, chain] {
            // The id is known only after Add has returned, so it sits in shared memory that the
            // listener reads later. Removing it here keeps a further animation of this box from
            // opening the rest of the chain again.
            if (opened) opened->AfterCompletedAnimation.Remove(*id);
            if (self) self->OpenLinkedBox(chain);
        });
    }
    // Comes after the listener is added, so the end of the animation cannot be missed.
    box->PuzzleCompleted(true, false, false);
}

// Saves first, then settles the sequences that were not real at once and leaves only the real gate
// to play its opening. What follows waits for that gate in OnRealGateOpened, whereas Restore needs
// just the saved flag to bring back the finished state.
void Level2::OnRealSequenceCompleted() {
    if (GameSettings* settings = Settings()) {
        settings->SaveTarnelInteraction(LEVEL_ID, 2);
        settings->SavePuzzleBoxState(LEVEL_ID, 1, true);
    }
    for (int i = 0; i < 3; ++i) {
        if (i == _realSequence) continue;
        if (PuzzleSequence* other = SecondSequence(i)) other->SetCompleted();
        if (WoodGate* gate = GateOf(i)) gate->SetOpened();
    }
    if (WoodGate* gate = GateOf(_realSequence)) {
        // Added before Open, since the rest of the show hangs on this callback.
        gate->OnAfterOpen.Add(this, &Level2::OnRealGateOpened);
        gate->Open(0.7f);
    }
    SetHintCompleted(3);
    SetHintCompleted(4);
    SetHintCompleted(5);
    // Fades the maze track out while the gate opens; the next track starts in OnRealGateOpened.
    FadeMusic(0, 1.2f);
}

void Level2::OnRealGateOpened() {
    RotatingTarnel* code = codeTarnel.Get();
    if (code) {
        code->SetVisible(true, 0.8f, false);
        code->RotateAwayFromCamera(3, 6);
    }
    // The look outlasts this call, so its callback holds a Ref and tests it again. Without a tower
    // the target is null, Look runs the callback at once and it returns without doing anything.
    engine::Ref<RotatingTarnel> codeRef(code);
    Look(
        code ? code->hideCameraTarget.Get() : nullptr, 8.5f, 0.8f, 0.7f,
        [codeRef] {
            if (!codeRef) return;
            // The tower is shown and turned during the look, but switched on only after it, when
            // the camera goes back to the player.
            codeRef->RotateAwayFromCamera(0, 0);
            codeRef->SetActive(true);
        },
        true);
    if (PuzzleSlots* slots = _entryGateSlots.Get(); slots && !slots->hints.empty() && slots->hints[0])
        slots->hints[0]->SpinCode(10);
    PlayMusic(&AudioGame::lvl_03_middle, 0.5f);
}

void Level2::OnEntryGateSlotsCompleted() {
    // Flag 2 is what Restore reads to open the white gate and switch the code tower off again.
    if (GameSettings* settings = Settings()) settings->SavePuzzleBoxState(LEVEL_ID, 2, true);
    if (RotatingTarnel* code = codeTarnel.Get()) code->SetActive(false);
    if (Gate* gate = _whiteGate.Get()) gate->Open(0.73f, 0.7f, nullptr, true, 1.2f);
}

void Level2::OnPuzzleLinesTeleportCompleted() {
    PuzzleLines* lines = _puzzleLinesTeleport.Get();
    // Saves the drawn grid along with the solve, so that a restored run can show the same lines.
    if (GameSettings* settings = Settings(); settings && lines)
        settings->SaveLevelPuzzle(LEVEL_ID, TeleportLinesID, lines->GetGridMatrix(), lines->IsPerfect());
    RotatingTarnel* code = codeTarnel.Get();
    engine::Ref<Level2> self(this);
    Look(
        code ? code->hideCameraTarget.Get() : nullptr, 4.5f, 0.8f, 0.7f,
        [self] {
            // The crystal appears when the look ends. The look does not return to the player by
            // itself, because SpawnCrystal starts one of its own that does. If there is no tower
            // to look at, the crystal comes at once.
            if (self) self->SpawnCrystal();
        },
        false);
    if (code) code->SetVisible(false, 0.8f, false);
}

void Level2::SpawnCrystal() {
    // Comes before the tests below, so the camera still gets its look with a way back to the
    // player when no crystal can be made.
    Look(crystalBoxLookAt.Get(), 3, 0.8f, 0, nullptr, true);
    engine::Transform* spawn = crystalBoxSpawn.Get();
    if (!crystalBoxPrefab || !spawn) return;
    engine::GameObject* copy =
        engine::Instantiate(*crystalBoxPrefab, spawn->position(), engine::QuaternionIdentity());
    CrystalBox* box = copy ? copy->GetComponentInChildren<CrystalBox>(true) : nullptr;
    // A copy without a CrystalBox in it stays in the scene but is not remembered and brings no
    // successor.
    if (!box) return;
    _crystal = box;
    // The box reports after it has gone; by then the chapter may have gone too.
    engine::Ref<Level2> self(this);
    // Keeps a crystal in play: each new box gets its own listener, so when one is destroyed the
    // next is spawned in the same place, and so on while the chapter lives.
    box->OnDestroyed.Add([self] {
        if (self) self->SpawnCrystal();
    });
}

void Level2::OnCrystalPlate() {
    // Holds the camera in its cinematic state until IE_Portals hands it back, after both of its
    // waits.
    if (CameraDirector* director = CameraDirector::Instance()) director->IsCameraCinematic(true);
    StartCoroutine(IE_Portals());
    StopMusic(1);
}

// Opens the portals in two stages: zones, portals and passage after the first wait, the camera and
// the ready state after the second. The references are read after the waits, so an object that
// went away in between is skipped.
engine::Routine Level2::IE_Portals() {
    co_await engine::WaitForSeconds(PortalOpenWait);
    for (ActionTrigger* zone : {_portalATrigger.Get(), _portalBTrigger.Get()})
        if (zone) zone->SetActive(true);
    if (LinkedPortals* portals = _portal.Get()) portals->Activate(true);
    // Clears the way only after the portals are active, so the player cannot walk in before they
    // work.
    if (engine::GameObject* blocker = _portalACollider.Get()) blocker->SetActive(false);
    co_await engine::WaitForSeconds(PortalReadyWait);
    BackToFPS();
    if (LinkedPortals* portals = _portal.Get()) portals->SetReady(true, 0);
}

void Level2::OnEndLevelTrigger() {
    HideHint(true);
    // Only starts the ending; FinishChapter runs later as its finish step, with the time that
    // Update passes on.
    _end.End();
}

void Level2::FinishChapter() {
    if (Analytics* analytics = Analytics::Instance()) analytics->LogEvent("level3_finished");
    // Marks the chapter as complete before the achievements are checked at the end, so the check
    // can count it.
    if (GameSettings* settings = Settings()) settings->CompleteLevel(LEVEL_ID);
    if (GameGUI* gui = GameGUI::Instance()) gui->Fade(0, true, false);
    StopMusic(1);
    CheckAchievements();
}

void Level2::OnFirstHintShown() {
    if (_box1HintShowed) return;
    // Set before the coroutine starts, so showing the hint again during the wait does not start a
    // second one.
    _box1HintShowed = true;
    StartCoroutine(IE_ShowMarks(false));
}

void Level2::OnSecondSequenceHintShown() {
    // Hints 3 to 5 share this one flag, because a single run lights the marks for all of them:
    // after hint 3 has been shown, hints 4 and 5 add nothing.
    if (_box2HintShowed) return;
    _box2HintShowed = true;
    StartCoroutine(IE_ShowMarks(true));
}

// The flag picks the single mark of the first sequences or the list for the second ones. The list
// is read after the wait, and ApplyLayout has moved its marks to the drawn places long before.
engine::Routine Level2::IE_ShowMarks(bool second) {
    co_await engine::WaitForSeconds(HintMarkWait);
    if (!second) {
        if (engine::GameObject* mark = _boxHints1.Get()) mark->SetActive(true);
        co_return;
    }
    for (const auto& ref : _boxHints2)
        if (engine::GameObject* mark = ref.Get()) mark->SetActive(true);
}
