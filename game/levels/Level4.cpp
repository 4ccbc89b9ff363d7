/*
 * Runs one level in which a hub and four coloured islands are joined by portal sets, and solving
 * one place opens the next. Start wires callbacks and sets the fresh state of each island, then
 * Init lays saved progress over it. In play, a completion handler first saves a milestone, a tower
 * slot or a checkpoint and then starts the camera shots and unlocks, so RestoreMilestones and
 * RestoreTowers can rebuild the same result without the show. The yellow box opens the green set,
 * the green box the blue set and the full blue tier the red set. The solved end symbols switch on
 * the last zone, whose entry starts the closing sequence that Update advances.
 */
#include "game/levels/Level4.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/scene/Instantiate.h"
#include "engine/time/Clock.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/foundation/Analytics.h"
#include "game/foundation/Colors.h"
#include "game/foundation/Functions.h"
#include "game/foundation/GameSettings.h"
#include "game/input/PlayerController.h"
#include "game/puzzles/PuzzleManager.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"
#include "game/ui/HintButton.h"
#include "game/world/PortalManager.h"

TARNEL_REGISTER(Level4, LevelBase) {
    t.Field("_simpleRain", &Level4::_simpleRain)
        .Field("_complexRain", &Level4::_complexRain)
        .Field("_yellowPortal", &Level4::_yellowPortal)
        .Field("_bluePortal", &Level4::_bluePortal)
        .Field("_redPortal", &Level4::_redPortal)
        .Field("_greenPortal", &Level4::_greenPortal)
        .Field("_greenPortalLookAt", &Level4::_greenPortalLookAt)
        .Field("_bluePortalLookAt", &Level4::_bluePortalLookAt)
        .Field("_redPortalLookAt", &Level4::_redPortalLookAt)
        .Field("_yellowPortalStartTrigger", &Level4::_yellowPortalStartTrigger)
        .Field("_yellowPortalIslandTrigger", &Level4::_yellowPortalIslandTrigger)
        .Field("_greenPortalStartTrigger", &Level4::_greenPortalStartTrigger)
        .Field("_greenPortalIslandTrigger", &Level4::_greenPortalIslandTrigger)
        .Field("_bluePortalStartTrigger", &Level4::_bluePortalStartTrigger)
        .Field("_bluePortalIslandTrigger", &Level4::_bluePortalIslandTrigger)
        .Field("_redPortalStartTrigger", &Level4::_redPortalStartTrigger)
        .Field("_redPortalIslandTrigger", &Level4::_redPortalIslandTrigger)
        .Field("_triggerPuzzleBox1", &Level4::_triggerPuzzleBox1)
        .Field("_triggerPuzzleBox2", &Level4::_triggerPuzzleBox2)
        .Field("_triggerPuzzleBox3", &Level4::_triggerPuzzleBox3)
        .Field("_triggerPuzzleBox4", &Level4::_triggerPuzzleBox4)
        .Field("_puzzleBox", &Level4::_puzzleBox)
        .Field("_puzzleButtons", &Level4::_puzzleButtons)
        .Field("_baseTarnel", &Level4::_baseTarnel)
        .Field("_bridgeGate1", &Level4::_bridgeGate1)
        .Field("_bridgeGate2", &Level4::_bridgeGate2)
        .Field("_bridgeGate3", &Level4::_bridgeGate3)
        .Field("_yellowBoxPlane", &Level4::_yellowBoxPlane)
        .Field("_yellowLeftPlane", &Level4::_yellowLeftPlane)
        .Field("_yellowRightPlane", &Level4::_yellowRightPlane)
        .Field("_yellowPortalPlane", &Level4::_yellowPortalPlane)
        .Field("_yellowPortalSymbol", &Level4::_yellowPortalSymbol)
        .Field("_crystalBoxSpawn", &Level4::_crystalBoxSpawn)
        .Field("_crystalBoxSpawnRight", &Level4::_crystalBoxSpawnRight)
        .Field("_crystalBoxSpawnLeft", &Level4::_crystalBoxSpawnLeft)
        .Field("_crystalBoxPrefab", &Level4::_crystalBoxPrefab)
        .Field("_crystalBoxLookAt", &Level4::_crystalBoxLookAt)
        .Field("_keyLookAt", &Level4::_keyLookAt)
        .Field("_spawnBoxTrigger", &Level4::_spawnBoxTrigger)
        .Field("_crystalLeftTrigger", &Level4::_crystalLeftTrigger)
        .Field("_crystalRightTrigger", &Level4::_crystalRightTrigger)
        .Field("_planeLeftTrigger", &Level4::_planeLeftTrigger)
        .Field("_planeRightTrigger", &Level4::_planeRightTrigger)
        .Field("_greenTarnel", &Level4::_greenTarnel)
        .Field("_greenCrystalBoxLookAt", &Level4::_greenCrystalBoxLookAt)
        .Field("_greenCrystalBoxSpawn", &Level4::_greenCrystalBoxSpawn)
        .Field("_blueTarnel", &Level4::_blueTarnel)
        .Field("_blueNumber1", &Level4::_blueNumber1)
        .Field("_blueNumber2", &Level4::_blueNumber2)
        .Field("_blueNumber3", &Level4::_blueNumber3)
        .Field("_blueNumber4", &Level4::_blueNumber4)
        .Field("_blueNumber1LookAt", &Level4::_blueNumber1LookAt)
        .Field("_blueNumber2LookAt", &Level4::_blueNumber2LookAt)
        .Field("_blueNumber3LookAt", &Level4::_blueNumber3LookAt)
        .Field("_blueNumber4LookAt", &Level4::_blueNumber4LookAt)
        .Field("_blueNumber1MeshSetter", &Level4::_blueNumber1MeshSetter)
        .Field("_blueNumber2MeshSetter", &Level4::_blueNumber2MeshSetter)
        .Field("_blueNumber3MeshSetter", &Level4::_blueNumber3MeshSetter)
        .Field("_blueNumber4MeshSetter", &Level4::_blueNumber4MeshSetter)
        .Field("_redSequenceLinker", &Level4::_redSequenceLinker)
        .Field("_buttonsOrnament", &Level4::_buttonsOrnament)
        .Field("_buttonsOrnamentLookAt", &Level4::_buttonsOrnamentLookAt)
        .Field("_buttonsHint", &Level4::_buttonsHint)
        .Field("_endPuzzleSlots", &Level4::_endPuzzleSlots)
        .Field("_endTarnel", &Level4::_endTarnel)
        .Field("_symbolYellowOrnament", &Level4::_symbolYellowOrnament)
        .Field("_symbolGreenOrnament", &Level4::_symbolGreenOrnament)
        .Field("_symbolBlueOrnament", &Level4::_symbolBlueOrnament)
        .Field("_symbolRedOrnament", &Level4::_symbolRedOrnament)
        .Field("_lookAtAOrnaments", &Level4::_lookAtAOrnaments)
        .Field("_lookAtPortal", &Level4::_lookAtPortal)
        .Field("_symbolYellow", &Level4::_symbolYellow)
        .Field("_symbolGreen", &Level4::_symbolGreen)
        .Field("_symbolBlue", &Level4::_symbolBlue)
        .Field("_symbolRed", &Level4::_symbolRed)
        .Field("_groundOrnament", &Level4::_groundOrnament)
        .Field("_endPortal", &Level4::_endPortal)
        .Field("_endLevelTrigger", &Level4::_endLevelTrigger);
}

namespace {

// Takes a pointer to a member of AudioGame, so a caller can name a sound without fetching or
// testing the AudioGame instance; with either instance absent nothing plays.
void PlayGameSound(AudioItem AudioGame::*item) {
    AudioManager* audio = AudioManager::Instance();
    AudioGame* sounds = AudioGame::Instance();
    if (audio && sounds) audio->PlayEffect(sounds->*item);
}

// A missing target or director only drops the shot, and the calling step carries on. The order of
// the numbers here is look, transition, delay, while LookAtTarget takes a callback slot before
// back, filled here with nullptr.
void Look(engine::Transform* target, float look, float transition, float delay, bool back) {
    if (!target) return;
    if (CameraDirector* director = CameraDirector::Instance())
        director->LookAtTarget(target, look, transition, delay, nullptr, back);
}

// Unlike in Look, the second number is the delay, not the transition, so swapping one call for the
// other means reordering the arguments.
void Peek(engine::Transform* target, float look, float delay) {
    if (!target) return;
    if (CameraDirector* director = CameraDirector::Instance()) director->PeekAtTarget(target, look, delay);
}

void SetZone(ActionTrigger* zone, bool state) {
    if (zone) zone->SetActive(state);
}

// Used when restoring: it sets the state directly, where the live handlers call Activate with a
// delay.
void SetOrnament(Ornament* ornament) {
    if (ornament) ornament->SetActiveState(true);
}

// The entering collider belongs to the box: its own object or one below it.
bool IsPartOf(engine::Transform* entered, CrystalBox* box) {
    // An empty box reference matches nothing, so callers may take a true result as proof that the
    // box exists.
    if (!entered || !box) return false;
    engine::Transform* root = box->transform();
    return entered == root || entered->IsChildOf(root);
}

engine::Color PaletteColor(Colors color) {
    return Functions::ColorsEnumToColor(color);
}

// The zones on the hub side and on the island side open the set towards the other side; leaving
// either closes it again.
void WirePortalZones(LinkedPortals* portals, ActionTrigger* start, ActionTrigger* island) {
    // The callbacks hold a Ref instead of the raw pointer and test it on each run, because they
    // live in the zones and may outlast the set.
    engine::Ref<LinkedPortals> set(portals);
    if (start) {
        // The flag gives the side the player stands on: true from the hub zone, false from the
        // island zone.
        start->OnTriggerEnterAction.Set([set] {
            if (set) set->Activate(true);
        });
        start->OnTriggerExitAction.Set([set] {
            if (set) set->Deactivate();
        });
        // Switched on last, so the first entry already finds both callbacks in place. Wiring a set
        // is therefore also what enables its zones.
        start->SetActive(true);
    }
    if (island) {
        island->OnTriggerEnterAction.Set([set] {
            if (set) set->Activate(false);
        });
        island->OnTriggerExitAction.Set([set] {
            if (set) set->Deactivate();
        });
        island->SetActive(true);
    }
}

// Without a manager the result is -1, which fails the callers' comparison with 0, so no checkpoint
// is saved on a guess.
int PortalCycle(int set) {
    PortalManager* manager = PortalManager::Instance();
    return manager ? manager->GetPortalData(set).CurrentIteration : -1;
}

} // namespace

// Position i stands for plate i + 1: {true, false, true, true} becomes {1, 0, 1, 1}, and
// RestoreMilestones reads it back by the same positions.
std::vector<int> Level4::PlateStates(const std::vector<bool>& pressed) {
    std::vector<int> out;
    out.reserve(pressed.size());
    for (bool p : pressed)
        out.push_back(p ? 1 : 0);
    return out;
}

// True only when each display exists, has been woken and is correct. An empty list is refused
// first, since the loop would otherwise pass it. With woken {true, true, true, false} the result
// is false at i = 3 even if all four displays show the correct symbol.
bool Level4::SymbolsSolved(const std::vector<PuzzleSymbol*>& displays, const std::vector<bool>& woken) {
    if (displays.empty()) return false;
    for (size_t i = 0; i < displays.size(); ++i) {
        // A display that was never woken still shows its first symbol, which may be the correct one.
        if (!displays[i] || i >= woken.size() || !woken[i]) return false;
        if (!displays[i]->IsCorrect()) return false;
    }
    return true;
}

// The order is the puzzle order of the blue tower's first tier, so a puzzle index picks its number
// directly. Unassigned entries stay in the list as null to keep the positions right, and callers
// must test them.
std::vector<Ornament*> Level4::BlueNumbers() const {
    return {_blueNumber1.Get(), _blueNumber2.Get(), _blueNumber3.Get(), _blueNumber4.Get()};
}

// Must keep the order of BlueNumbers, because OnBlueTarnelTier1PuzzleCompleted uses one index for
// both lists.
std::vector<engine::Transform*> Level4::BlueNumberLookAts() const {
    return {_blueNumber1LookAt.Get(), _blueNumber2LookAt.Get(), _blueNumber3LookAt.Get(),
            _blueNumber4LookAt.Get()};
}

// Yellow, green, blue, red: the same index also addresses SymbolOrnaments, _symbolWoken and the
// puzzles of the end tower's second tier. Reordering one of them breaks the match.
std::vector<PuzzleSymbol*> Level4::Symbols() const {
    return {_symbolYellow.Get(), _symbolGreen.Get(), _symbolBlue.Get(), _symbolRed.Get()};
}

std::vector<Ornament*> Level4::SymbolOrnaments() const {
    return {_symbolYellowOrnament.Get(), _symbolGreenOrnament.Get(), _symbolBlueOrnament.Get(),
            _symbolRedOrnament.Get()};
}

// Plate number n sits at position n - 1, and an unassigned plate keeps its place as null.
std::vector<Trigger*> Level4::Plates() const {
    return {_triggerPuzzleBox1.Get(), _triggerPuzzleBox2.Get(), _triggerPuzzleBox3.Get(),
            _triggerPuzzleBox4.Get()};
}

// There are three outcomes: nullopt when the milestone was not reached, an empty vector when it is
// recorded without data, and the saved numbers otherwise. A caller that reads an element must
// therefore test for empty as well as for nullopt.
std::optional<std::vector<int>> Level4::Milestone(const char* key) const {
    auto progress = Progress();
    if (!progress || !progress->levelPuzzles) return std::nullopt;
    auto it = progress->levelPuzzles->find(key);
    if (it == progress->levelPuzzles->end()) return std::nullopt;
    if (it->second && it->second->matrix) return *it->second->matrix;
    return std::vector<int>{};
}

// Looks only at whether the key is present, so a milestone saved without data counts as reached.
bool Level4::HasMilestone(const char* key) const {
    auto progress = Progress();
    return progress && progress->levelPuzzles && progress->levelPuzzles->contains(key);
}

// Passing nullopt suits milestones whose presence is the whole message, such as the green box; the
// yellow box passes its side, the plates and end slots their numbers.
void Level4::SaveMilestone(const char* key, std::optional<std::vector<int>> data) {
    if (GameSettings* settings = GameSettings::Instance())
        settings->SaveLevelPuzzle(LEVEL_ID, key, std::move(data), false);
}

void Level4::SaveCheckpoint(int index) {
    if (GameSettings* settings = GameSettings::Instance()) settings->SaveTarnelInteraction(LEVEL_ID, index);
}

// Saves one solved puzzle and the checkpoint, then returns how many puzzles of the tier are done.
// Tiers count from 1 here and from 0 in GetTierProgress, so tier 2 asks for progress 1. A missing
// tower gives 0, which is not a full tier; callers rely on this when they use the tower pointer
// after comparing the result with TierSize.
int Level4::SaveTowerPuzzle(Tarnel* tower, int towerNumber, int tier, int index, int checkpoint) {
    if (!tower) return 0;
    std::vector<PuzzleBase*> puzzles = tower->GetTier(tier);
    // An index outside the tier leaves this null: no puzzle is saved, but the checkpoint and the
    // returned count still go through.
    PuzzleBase* puzzle = index >= 0 && index < static_cast<int>(puzzles.size()) ? puzzles[index] : nullptr;
    if (puzzle) PuzzleManager::SavePuzzle(puzzle, LEVEL_ID, towerNumber, tier, index, puzzle->IsPerfect());
    SaveCheckpoint(checkpoint);
    // The puzzle has told its tower before its completion action runs.
    return tower->GetTierProgress(tier - 1);
}

// ---- start-up -------------------------------------------------------------------------------------

void Level4::Start() {
    LevelBase::Start();
    // Callbacks stored in other objects capture this Ref and test it, since they can be called
    // after the level object is gone.
    engine::Ref<Level4> self(this);
    const std::vector<Trigger*> plates = Plates();
    // The loop variable is captured by value, so each plate keeps its own number. Handlers count
    // plates from 1, hence n + 1.
    for (int n = 0; n < static_cast<int>(plates.size()); ++n)
        if (plates[n])
            plates[n]->TriggerAction.Set([self, n] {
                if (self) self->OnTriggerPuzzleBox(n + 1);
            });
    if (_puzzleButtons) _puzzleButtons->afterCompletionAction.Set(this, &Level4::OnPuzzleButtonsCompleted);
    if (_baseTarnel) {
        _baseTarnel->SetTierPuzzlesCompletedAction(1, [self](int i) {
            if (self) self->OnBaseTarnelTier1PuzzleCompleted(i);
        });
        _baseTarnel->SetTierPuzzlesCompletedAction(2, [self](int i) {
            if (self) self->OnBaseTarnelTier2PuzzleCompleted(i);
        });
    }
    // These set the fresh state and must come before Init, which overrides it from the save. For
    // example, the crystal zones are turned on here and off again by RestoreMilestones once the
    // yellow box has been placed. Run the other way round, the restored state would be lost.
    InitYellowIsland();
    InitGreenIsland();
    InitBlueIsland();
    InitRedIsland();
    InitEndIsland();
    Init();
    StartCoroutine(IE_DelayMusic());
}

void Level4::InitYellowIsland() {
    WirePortalZones(_yellowPortal.Get(), _yellowPortalStartTrigger.Get(), _yellowPortalIslandTrigger.Get());
    // The yellow set is the only one ready from the start; the others become ready through
    // progress, live or restored.
    if (_yellowPortal) _yellowPortal->SetReady(true, 0);
    if (_spawnBoxTrigger) _spawnBoxTrigger->TriggerAction.Set(this, &Level4::OnSpawnBoxTrigger);
    if (_crystalLeftTrigger)
        _crystalLeftTrigger->OnTriggerEnterAction.Set(this, &Level4::OnCrystalLeftTrigger);
    if (_crystalRightTrigger)
        _crystalRightTrigger->OnTriggerEnterAction.Set(this, &Level4::OnCrystalRightTrigger);
    // Both planes share one handler, which gets the transform that entered so it can tell the
    // boxes from anything else. The zones are not switched on here: the crystal triggers or a
    // restore do that.
    for (ActionTrigger* plane : {_planeLeftTrigger.Get(), _planeRightTrigger.Get()})
        if (plane) plane->OnTriggerEnterTransformAction.Set(this, &Level4::OnPlaneTrigger);
    SetZone(_crystalLeftTrigger.Get(), true);
    SetZone(_crystalRightTrigger.Get(), true);
}

void Level4::InitGreenIsland() {
    engine::Ref<Level4> self(this);
    if (_greenTarnel) {
        _greenTarnel->SetTierPuzzlesCompletedAction(1, [self](int i) {
            if (self) self->OnGreenTarnelTier1PuzzleCompleted(i);
        });
        _greenTarnel->SetTierPuzzlesCompletedAction(2, [self](int i) {
            if (self) self->OnGreenTarnelTier2PuzzleCompleted(i);
        });
        // Both tiers shown and playable, the body at the first tier's step.
        _greenTarnel->SetUnlockedTier(2);
        _greenTarnel->SetUnlockedTier(1);
    }
    // Added rather than set, because PlaceYellowBox later hangs a second handler on the same
    // event.
    if (_greenPortal)
        _greenPortal->OnPlayerTeleported.Add([self] {
            // Only a teleport during the set's iteration 0 moves the checkpoint; on later
            // iterations the saved one stays as it is.
            if (self && PortalCycle(GreenSet) == 0) self->SaveCheckpoint(GreenCheckpoint);
        });
}

void Level4::InitBlueIsland() {
    engine::Ref<Level4> self(this);
    if (_blueTarnel) {
        _blueTarnel->SetTierPuzzlesCompletedAction(1, [self](int i) {
            if (self) self->OnBlueTarnelTier1PuzzleCompleted(i);
        });
        // The first tier is open from the beginning, which is why RestoreTowers replays the blue
        // puzzles without unlocking anything on this tower.
        _blueTarnel->SetUnlockedTier(1);
    }
    if (_bluePortal)
        _bluePortal->OnPlayerTeleported.Add([self] {
            if (self && PortalCycle(BlueSet) == 0) self->SaveCheckpoint(BlueCheckpoint);
        });
}

void Level4::InitRedIsland() {
    engine::Ref<Level4> self(this);
    if (_redSequenceLinker) _redSequenceLinker->OnCompleted.Set(this, &Level4::OnRedPuzzleSequenceCompleted);
    if (_redPortal)
        _redPortal->OnPlayerTeleported.Add([self] {
            // The early return covers the rain as well as the checkpoint, so both change only
            // during iteration 0 of the red set.
            if (!self || PortalCycle(RedSet) != 0) return;
            self->SetComplexRainActive(true);
            self->SaveCheckpoint(RedCheckpoint);
        });
}

void Level4::InitEndIsland() {
    if (_endPuzzleSlots) {
        _endPuzzleSlots->afterCompletionAction.Set(this, &Level4::OnEndPuzzleSlotsCompleted);
        // Runs before Init, so on a restored level the SetCode call in RestoreMilestones comes
        // after it and has the last word.
        _endPuzzleSlots->InitCode();
    }
    for (ColorLerpMeshSetter* setter : {_blueNumber1MeshSetter.Get(), _blueNumber2MeshSetter.Get(),
                                        _blueNumber3MeshSetter.Get(), _blueNumber4MeshSetter.Get()})
        if (setter) setter->SetMesh();
    engine::Ref<Level4> self(this);
    if (_endTarnel) {
        _endTarnel->SetTierPuzzlesCompletedAction(1, [self](int i) {
            if (self) self->OnEndTarnelTier1PuzzleCompleted(i);
        });
        _endTarnel->SetTierPuzzlesCompletedAction(2, [self](int i) {
            if (self) self->OnEndTarnelTier2PuzzleCompleted(i);
        });
    }
    for (PuzzleSymbol* display : Symbols()) {
        if (!display) continue;
        // All four displays report to the same handler, which checks the whole set each time, so
        // the player may solve them in any order.
        display->OnExitClickedCallback.Add(this, &Level4::OnEndSymbolsExited);
        // Displays start inactive; WakeSymbol, or RestoreTowers on a restored level, activates
        // them one by one as their tower puzzles are solved.
        display->SetInactiveState(true, false, 0);
    }
    // The zone itself stays off until the symbols are solved.
    if (_endLevelTrigger)
        _endLevelTrigger->OnTriggerEnterAction.Add([self] {
            if (!self) return;
            // End is called only on entry; the frame-by-frame work happens in Update, which feeds
            // the same object the elapsed time.
            self->_end.End();
            if (HintButton* button = HintButton::Instance()) button->HideHintButton(true, false);
        });
    // The timings and both steps are filled in during start-up, before restoring or solving the
    // symbols can switch on the zone that calls End.
    _end.finishAfter = -1;
    _end.handOffAfter = HandOffAfter;
    _end.finishStep = [self] {
        if (self) self->FinishChapter();
    };
    _end.handOff = [self] {
        if (self) self->HandOff();
    };
}

// Called only when the set is earned, from PlaceYellowBox or a restore, because wiring also
// switches the zones on. Calling it during start-up would let the zones activate the set too
// early.
void Level4::SetGreenPortalTriggers() {
    WirePortalZones(_greenPortal.Get(), _greenPortalStartTrigger.Get(), _greenPortalIslandTrigger.Get());
}

void Level4::SetBluePortalTriggers() {
    WirePortalZones(_bluePortal.Get(), _bluePortalStartTrigger.Get(), _bluePortalIslandTrigger.Get());
}

void Level4::SetRedPortalTriggers() {
    WirePortalZones(_redPortal.Get(), _redPortalStartTrigger.Get(), _redPortalIslandTrigger.Get());
    // The way back gets its own event, so leaving the island can switch the rain back while
    // arriving switches it over.
    if (_redPortal)
        _redPortal->OnPlayerTeleportedWithSecondPortal.Set(this, &Level4::OnTeleportFromRedIsland);
}

// The two rain objects swap: turning one on turns the other off, so they don't run together.
void Level4::SetComplexRainActive(bool state) {
    if (_simpleRain) _simpleRain->SetActive(!state);
    if (_complexRain) _complexRain->SetActive(state);
}

engine::Routine Level4::IE_DelayMusic() {
    co_await engine::WaitForSeconds(MusicDelay);
    // Looked up after the wait rather than before it, so the instances used are those present when
    // the music is due.
    AudioManager* audio = AudioManager::Instance();
    AudioGame* sounds = AudioGame::Instance();
    if (audio && sounds) audio->PlayMusic(sounds->stonehenge, 0.5f);
}

// ---- restore --------------------------------------------------------------------------------------

void Level4::Init() {
    LevelBase::Init();
    auto progress = Progress();
    if (!progress) return;
    if (HasProgressToRestore()) {
        // Must come before the restore, because RestoreTowers indexes puzzleBoxesStates directly
        // without checking its length.
        PadFlagLists(TriggerCount, BoxCount);
        // Milestones go before towers. The end slots unlock tier 1 of the end tower here, and
        // RestoreTowers may then raise it to tier 2; in reverse order the tower would drop back to
        // 1.
        if (progress->levelPuzzles) RestoreMilestones();
        RestoreTowers();
    } else {
        StartFreshProgress(TriggerCount, BoxCount);
    }
    PlaceAtSavedCheckpoint();
    // Arriving on an island again: its set starts over from its first cycle.
    const int checkpoint = progress->lastTarnelInteraction;
    // Only the green, blue and red checkpoints name a set. Any other value, such as the hub or the
    // yellow island, gives null and resets nothing.
    LinkedPortals* island = checkpoint == GreenCheckpoint  ? _greenPortal.Get()
                            : checkpoint == BlueCheckpoint ? _bluePortal.Get()
                            : checkpoint == RedCheckpoint  ? _redPortal.Get()
                                                           : nullptr;
    // A checkpoint number past the end of the list has no place to arrive at, so the cycle is left
    // alone too.
    if (island && checkpoint < static_cast<int>(playerCheckpoints.size())) island->SetCycle(0, true);
    SaveProgress();
}

void Level4::RestoreMilestones() {
    const auto yellow = Milestone(YellowBoxKey);
    // Side 1 means the yellow box stands on the right. With {1} saved, the yellow box is rebuilt
    // at the right spawn, the left plane's zone is opened, and a saved green box then goes to the
    // left spawn. A missing or empty record counts as 0, which takes the mirrored path.
    const int side = yellow && !yellow->empty() ? (*yellow)[0] : 0;
    if (yellow) {
        // If these stayed on, crossing them would switch both plane zones on again, including the
        // one under the placed box.
        SetZone(_crystalLeftTrigger.Get(), false);
        SetZone(_crystalRightTrigger.Get(), false);
        if (_spawnBoxTrigger) _spawnBoxTrigger->SetTriggerCompleted(true);
        // The other plane waits for the green box.
        SetZone(_planeLeftTrigger.Get(), side == 1);
        SetZone(_planeRightTrigger.Get(), side != 1);
        // CreateYellowBox adds no OnDestroyed handler, which matches a box placed in play, where
        // PlaceYellowBox has removed it.
        CreateYellowBox(side == 1 ? _crystalBoxSpawnRight.Get() : _crystalBoxSpawnLeft.Get());
        if (CrystalBox* box = _yellowBox.Get()) {
            box->SetDisabled(true);
            box->SetCanPlaySpawnAudio(false);
        }
        // In play the key gets this yellow to green pair after the first teleport through the
        // green set. A restore goes straight to that end state, and does not add
        // OnPlayerTeleportedToYellow to replay it.
        if (MeshColorLerp* key = _yellowPortalSymbol.Get()) {
            key->gameObject()->SetActive(true);
            key->SetColors(PaletteColor(Colors::Yellow), PaletteColor(Colors::Green));
            key->ResetToEnd();
        }
        SetOrnament(_yellowPortalPlane.Get());
        SetOrnament(_yellowLeftPlane.Get());
        SetOrnament(_yellowRightPlane.Get());
        // Ready at once, whereas PlaceYellowBox waits 3.6 for the camera shots.
        if (_greenPortal) _greenPortal->SetReady(true, 0);
        SetGreenPortalTriggers();
    }
    if (HasMilestone(GreenBoxKey)) {
        engine::Transform* at = side == 1 ? _crystalBoxSpawnLeft.Get() : _crystalBoxSpawnRight.Get();
        // Closes the zone that the yellow block above has just opened for the green box, so this
        // block has to follow it.
        SetZone(side == 1 ? _planeLeftTrigger.Get() : _planeRightTrigger.Get(), false);
        if (CrystalBox* box = CreateBox(at)) {
            _greenBox = box;
            box->SetDisabled(true);
            box->SetCanPlaySpawnAudio(false);
        }
        if (MeshColorLerp* key = _yellowPortalSymbol.Get()) {
            key->gameObject()->SetActive(true);
            // Replaces the yellow to green pair set above; with the two blocks swapped, the key
            // would show the earlier stage.
            key->SetColors(PaletteColor(Colors::Green), PaletteColor(Colors::Blue));
            key->ResetToEnd();
        }
        if (_bluePortal) _bluePortal->SetReady(true, 0);
        SetBluePortalTriggers();
    }
    if (HasMilestone(RedSequenceKey)) {
        if (_redSequenceLinker) _redSequenceLinker->SetCompleted();
        SetOrnament(_buttonsOrnament.Get());
        if (_buttonsHint) _buttonsHint->ShowHint(0);
    }
    // With {1, 0, 1, 1} saved, plates 1, 3 and 4 are marked completed and the box is told 3. The
    // loop stops at the shorter list, so a short record leaves the remaining plates untouched.
    if (const auto plates = Milestone(BaseBoxKey)) {
        const std::vector<Trigger*> triggers = Plates();
        int pressed = 0;
        for (size_t i = 0; i < triggers.size() && i < plates->size(); ++i) {
            if ((*plates)[i] != 1) continue;
            ++pressed;
            if (triggers[i]) triggers[i]->SetTriggerCompleted(true);
        }
        if (_puzzleBox) _puzzleBox->SetPuzzlesCompleted(pressed, false);
    }
    if (const auto code = Milestone(EndSlotsKey)) {
        if (_endPuzzleSlots) {
            // This is the code that OnEndPuzzleSlotsCompleted took from GetCode at the moment of
            // completion.
            _endPuzzleSlots->SetCode(*code);
            _endPuzzleSlots->SetCompleted();
        }
        // Only the first step; RestoreTowers raises the tower further if its first tier is full.
        if (_endTarnel) _endTarnel->SetUnlockedTier(1);
    }
    if (HasMilestone(EndSymbolsKey)) {
        // The displays are finished here, and RestoreTowers sees the same milestone and then
        // leaves them alone instead of activating them afresh.
        for (PuzzleSymbol* display : Symbols())
            if (display) display->SetCompleted();
        for (Ornament* ornament : SymbolOrnaments())
            SetOrnament(ornament);
        SetZone(_endLevelTrigger.Get(), true);
        if (_endPortal) _endPortal->Activate();
        SetOrnament(_groundOrnament.Get());
    }
}

void Level4::RestoreTowers() {
    auto progress = Progress();
    const auto& tiers = *progress->tierPuzzles;
    // The tier's saved slots replayed into its puzzles; how many, none when the tier or its tower is missing.
    auto replay = [&](Tarnel* tower, int towerNumber, int tier,
                      std::vector<bool>* slots) -> std::optional<int> {
        // Keys join tower and tier numbers: tower 3, tier 2 is looked up as p3t2.
        auto it = tiers.find("p" + std::to_string(towerNumber) + "t" + std::to_string(tier));
        if (it == tiers.end()) return std::nullopt;
        // A missing tower gives the same answer as a missing record, so the blocks below may use
        // the tower pointer once they hold a count.
        if (!tower) return std::nullopt;
        const std::vector<PuzzleBase*> puzzles = tower->GetTier(tier);
        int count = 0;
        for (size_t i = 0; i < it->second.size() && i < puzzles.size(); ++i) {
            const auto& slot = it->second[i];
            // Slots can have gaps, so the count is of solved puzzles and not the last position.
            // Slots solved, empty, solved, solved give 3, with slots 0, 2 and 3 flagged.
            if (!slot || !slot->matrix || !puzzles[i]) continue;
            PuzzleManager::SetPuzzleCompleted(puzzles[i], *slot->matrix);
            ++count;
            if (slots) (*slots)[i] = true;
        }
        return count;
    };
    constexpr int Full = LevelProgress::TierSize;

    // Each tier only raises the tower as far as its record proves: any record shows tier 1, a full
    // one tier 2. The second tier's block follows and may raise it again, so the order has to
    // stay.
    if (auto n = replay(_greenTarnel.Get(), GreenTower, 1, nullptr)) {
        _greenTarnel->SetUnlockedTier(1);
        if (*n == Full) _greenTarnel->SetUnlockedTier(2);
    }
    if (auto n = replay(_greenTarnel.Get(), GreenTower, 2, nullptr)) {
        _greenTarnel->SetUnlockedTier(2);
        if (*n == Full) {
            // The same step past the last tier that OnGreenTarnelTier2PuzzleCompleted takes with
            // Unlock, here without the show.
            _greenTarnel->SetUnlockedTier(3);
            // The box is created as in play, only without the look, so a lost one comes back.
            if (!HasMilestone(GreenBoxKey)) CreateGreenBox(_greenCrystalBoxSpawn.Get(), false);
        }
    }
    // The count alone can't tell which numbers to light, so replay also fills in the solved
    // positions; puzzles 0 and 2 solved light numbers 1 and 3.
    std::vector<bool> numbers(Full, false);
    if (auto n = replay(_blueTarnel.Get(), BlueTower, 1, &numbers)) {
        const std::vector<Ornament*> ornaments = BlueNumbers();
        for (int j = 0; j < Full; ++j)
            if (numbers[j]) SetOrnament(ornaments[j]);
        // The red set has no milestone of its own: a full blue tier is the proof that it was
        // opened.
        if (*n == Full) {
            if (_redPortal) _redPortal->SetReady(true, 0);
            SetRedPortalTriggers();
        }
    }
    // The buttons puzzle is recorded in the box states, not as a milestone. It is handled before
    // the base tower's tiers, which may lift the tower from 1 to 2.
    if ((*progress->puzzleBoxesStates)[PuzzleButtonsBox]) {
        if (_puzzleButtons) _puzzleButtons->SetCompleted();
        if (_baseTarnel) _baseTarnel->SetUnlockedTier(1);
    }
    // The count is tested for existence before its value, since a tier without a record gives
    // none.
    if (auto n = replay(_baseTarnel.Get(), BaseTower, 1, nullptr); n && *n == Full)
        _baseTarnel->SetUnlockedTier(2);
    // The gates jump to open, without the waits and staggered delays of IE_BaseTarnelCompleted.
    if (auto n = replay(_baseTarnel.Get(), BaseTower, 2, nullptr); n && *n == Full)
        for (Gate* gate : {_bridgeGate1.Get(), _bridgeGate2.Get(), _bridgeGate3.Get()})
            if (gate) gate->SetOpened();
    if (auto n = replay(_endTarnel.Get(), EndTower, 1, nullptr); n && *n == Full)
        _endTarnel->SetUnlockedTier(2);

    // Not done through replay, because here each solved slot also has to wake the display and
    // ornament with its index.
    auto it = tiers.find("p" + std::to_string(EndTower) + "t2");
    if (it != tiers.end() && _endTarnel) {
        const bool symbolsDone = HasMilestone(EndSymbolsKey);
        const std::vector<PuzzleBase*> puzzles = _endTarnel->GetTier(2);
        const std::vector<PuzzleSymbol*> displays = Symbols();
        const std::vector<Ornament*> ornaments = SymbolOrnaments();
        for (size_t i = 0; i < it->second.size() && i < puzzles.size(); ++i) {
            const auto& slot = it->second[i];
            if (!slot || !slot->matrix) continue;
            // Once the symbols are solved, RestoreMilestones has already completed the displays,
            // and activating them again would disturb that.
            if (!symbolsDone && i < displays.size()) {
                SetOrnament(ornaments[i]);
                if (displays[i]) displays[i]->Activate(0);
                // SymbolsSolved refuses a display without this flag, so without it a restored
                // level could not reach its end.
                _symbolWoken[i] = true;
            }
            if (puzzles[i]) PuzzleManager::SetPuzzleCompleted(puzzles[i], *slot->matrix);
        }
    }
}

// ---- hub ------------------------------------------------------------------------------------------

void Level4::OnTriggerPuzzleBox(int index) {
    // The state of all plates is gathered and saved on each press, so the one milestone holds the
    // full picture. An unassigned plate counts as not pressed and therefore keeps the checkpoint
    // below from being saved.
    std::vector<bool> pressed;
    for (Trigger* plate : Plates())
        pressed.push_back(plate && plate->IsTriggered());
    // The plate that called is pressed, whatever its own state says yet.
    if (index >= 1 && index <= static_cast<int>(pressed.size())) pressed[index - 1] = true;
    SaveMilestone(BaseBoxKey, PlateStates(pressed));
    if (std::all_of(pressed.begin(), pressed.end(), [](bool p) { return p; })) SaveCheckpoint(HubCheckpoint);
    // The last argument is false for plate 1 and true for plates 2 to 4.
    if (_puzzleBox) _puzzleBox->PuzzleCompleted(true, false, index != 1);
}

void Level4::OnPuzzleButtonsCompleted() {
    if (GameSettings* settings = GameSettings::Instance())
        settings->SavePuzzleBoxState(LEVEL_ID, PuzzleButtonsBox, true);
    SaveCheckpoint(HubCheckpoint);
    // Tested after both saves, so a missing tower costs only the camera shot and the unlock, not
    // the progress.
    if (!_baseTarnel) return;
    Look(_baseTarnel->completionCameraTarget.Get(), 3.5f, 0.8f, 0.7f, true);
    _baseTarnel->Unlock(1, 0, true);
}

void Level4::OnBaseTarnelTier1PuzzleCompleted(int index) {
    // The test is for exactly a full tier, so the first puzzles only save and the one that fills
    // the tier unlocks the next. The pointer needs no test of its own, as a missing tower yields
    // 0.
    if (SaveTowerPuzzle(_baseTarnel.Get(), BaseTower, 1, index, HubCheckpoint) == LevelProgress::TierSize)
        _baseTarnel->Unlock(2, 1, true);
}

void Level4::OnBaseTarnelTier2PuzzleCompleted(int index) {
    // There is no third tier to unlock here; a full second tier opens the bridge instead.
    if (SaveTowerPuzzle(_baseTarnel.Get(), BaseTower, 2, index, HubCheckpoint) == LevelProgress::TierSize)
        StartCoroutine(IE_BaseTarnelCompleted());
}

// The tier is saved before this routine starts. If the player leaves during the 2.5 second wait,
// RestoreTowers finds the full tier and opens the gates.
engine::Routine Level4::IE_BaseTarnelCompleted() {
    if (_baseTarnel) _baseTarnel->CompleteTarnel(true);
    co_await engine::WaitForSeconds(2.5f);
    // The first arguments 0, 0.55 and 1.1 stagger the gates by 0.55 each.
    if (_bridgeGate1) _bridgeGate1->Open(0, 0.7f, nullptr, true, 3.85f);
    if (_bridgeGate2) _bridgeGate2->Open(0.55f, 0.7f, nullptr, false, 1.2f);
    if (_bridgeGate3) _bridgeGate3->Open(1.1f, 0.7f, nullptr, false, 1.2f);
}

// ---- yellow island --------------------------------------------------------------------------------

void Level4::OnSpawnBoxTrigger() {
    SaveCheckpoint(YellowCheckpoint);
    SpawnYellowCrystalBox();
    if (_yellowBoxPlane) _yellowBoxPlane->Activate(1.2f);
}

// Returns null without a prefab, a spawn point or a CrystalBox component on the new object, so
// callers must test the result. Only the position of the spawn point is used; its rotation is
// ignored.
CrystalBox* Level4::CreateBox(engine::Transform* at) {
    if (!_crystalBoxPrefab || !at) return nullptr;
    engine::GameObject* go =
        engine::Instantiate(*_crystalBoxPrefab, at->position(), engine::QuaternionIdentity(), nullptr);
    return go ? go->GetComponent<CrystalBox>() : nullptr;
}

void Level4::CreateYellowBox(engine::Transform* at) {
    _yellowBox = CreateBox(at);
}

// Serves both as the first spawn and as the box's own OnDestroyed handler: a destroyed box brings
// a new one, which gets the handler in turn. PlaceYellowBox ends this loop by removing it.
void Level4::SpawnYellowCrystalBox() {
    Look(_crystalBoxLookAt.Get(), 3, 1.2f, 0, true);
    CrystalBox* box = CreateBox(_crystalBoxSpawn.Get());
    // Stored before the null test, so the field doesn't keep pointing at the previous box when
    // creation fails.
    _yellowBox = box;
    if (!box) return;
    // It stays carryable on the planes until it counts as placed.
    box->SetKeepInteractable(true);
    box->OnDestroyed.Add(this, &Level4::SpawnYellowCrystalBox);
}

void Level4::OnCrystalLeftTrigger() {
    if (_yellowLeftPlane) _yellowLeftPlane->Activate(0);
    // From here on the plane's zone reports entries to OnPlaneTrigger; the crystal trigger is what
    // arms it.
    SetZone(_planeLeftTrigger.Get(), true);
}

void Level4::OnCrystalRightTrigger() {
    if (_yellowRightPlane) _yellowRightPlane->Activate(0);
    SetZone(_planeRightTrigger.Get(), true);
}

// The first counted entry, by whatever touches a plane, shows the key and moves the count from 0
// to 1. At 1, an entry that isn't the yellow box is taken back, so the count stays at 1 however
// often it happens. The yellow box then moves it to 2 and is placed, and later counted entries do
// nothing.
void Level4::OnPlaneTrigger(engine::Transform* triggerTransform) {
    SaveCheckpoint(YellowCheckpoint);
    // Checked before the step counter, so the green box doesn't use up a step meant for the yellow
    // one.
    if (_greenBox && IsPartOf(triggerTransform, _greenBox.Get())) {
        // A placed box settling on its plane may touch the zone again: the key turns only once.
        if (!HasMilestone(GreenBoxKey)) PlaceGreenBox();
        return;
    }
    const int step = _planeYellowTriggerSteps++;
    if (step == 0) {
        Look(_keyLookAt.Get(), 2, 0.8f, 0, true);
        if (_yellowPortalPlane) _yellowPortalPlane->Activate(1);
        return;
    }
    // Only the yellow box itself can count as placed; another entry leaves the count where it was.
    if (step == 1 && !IsPartOf(triggerTransform, _yellowBox.Get())) {
        --_planeYellowTriggerSteps;
        return;
    }
    if (step == 1) PlaceYellowBox();
}

void Level4::PlaceYellowBox() {
    // Used without a null test: the only caller has just matched the entering transform against
    // this box, and IsPartOf is false for an empty reference.
    CrystalBox* box = _yellowBox.Get();
    const int side = PlacedSide(box->transform()->position().x);
    // The plane that the green box will take.
    SetZone(side == 1 ? _planeLeftTrigger.Get() : _planeRightTrigger.Get(), true);
    // RestoreMilestones needs this side to rebuild the box on the right plane and to leave the
    // opposite one open for the green box.
    SaveMilestone(YellowBoxKey, std::vector<int>{side});
    // From now on the box is placed for good, so its loss must not spawn another.
    box->OnDestroyed.Remove(this, &Level4::SpawnYellowCrystalBox);
    box->SetKeepInteractable(false);
    box->SetDisabled(true);
    // The shots are chained by their numbers: the look takes 2 plus 0.7, so the peek starts at
    // 2.7, and the portal becomes ready at 3.6, 0.9 into the peek. Changing one value means
    // shifting the others.
    Look(_keyLookAt.Get(), 2, 0.7f, 0, false);
    StartCoroutine(IE_UpdateYellowPlaneKey());
    Peek(_greenPortalLookAt.Get(), 2.5f, 2.7f);
    if (_greenPortal) {
        _greenPortal->SetReady(true, 3.6f);
        SetGreenPortalTriggers();
        // A one-time handler that takes itself off the event when it runs.
        _greenPortal->OnPlayerTeleported.Add(this, &Level4::OnPlayerTeleportedToYellow);
    }
}

void Level4::PlaceGreenBox() {
    CrystalBox* box = _greenBox.Get();
    // This record is also the guard in OnPlaneTrigger: when the settling box touches the zone
    // again, the key is already present and nothing is repeated.
    SaveMilestone(GreenBoxKey, std::nullopt);
    box->OnDestroyed.Remove(this, &Level4::SpawnGreenCrystalBox);
    box->SetKeepInteractable(false);
    box->SetDisabled(true);
    Look(_keyLookAt.Get(), 2, 0.7f, 0, false);
    // The routine below starts the blend without choosing colours, so the pair has to be set
    // before its delay ends.
    if (_yellowPortalSymbol)
        _yellowPortalSymbol->SetColors(PaletteColor(Colors::Green), PaletteColor(Colors::Blue));
    StartCoroutine(IE_UpdateYellowPlaneKey());
    Peek(_bluePortalLookAt.Get(), 2.5f, 2.7f);
    if (_bluePortal) _bluePortal->SetReady(true, 3.6f);
    SetBluePortalTriggers();
}

// Used for both boxes, and so blends whatever colour pair the key holds at the time. It also
// activates the key object, which may still be hidden when the yellow box is placed.
engine::Routine Level4::IE_UpdateYellowPlaneKey() {
    co_await engine::WaitForSeconds(KeyUpdateDelay);
    if (MeshColorLerp* key = _yellowPortalSymbol.Get()) {
        key->gameObject()->SetActive(true);
        key->LerpColor(true, 0, false, true);
    }
    PlayGameSound(&AudioGame::iceExplosion);
}

// Sets its own colours but doesn't activate the key, since IE_UpdateYellowPlaneKey, started when
// the yellow box was placed, takes care of that.
engine::Routine Level4::IE_UpdateGreenPlaneKey() {
    co_await engine::WaitForSeconds(KeyUpdateDelay);
    if (MeshColorLerp* key = _yellowPortalSymbol.Get()) {
        key->SetColors(PaletteColor(Colors::Yellow), PaletteColor(Colors::Green));
        key->LerpColor(true, 0, false, true);
    }
    PlayGameSound(&AudioGame::iceExplosion);
}

void Level4::OnPlayerTeleportedToYellow() {
    // Removed first, so further trips through the green set don't repeat the key change and the
    // shots.
    if (_greenPortal) _greenPortal->OnPlayerTeleported.Remove(this, &Level4::OnPlayerTeleportedToYellow);
    Look(_keyLookAt.Get(), 2, 0.7f, 0, false);
    StartCoroutine(IE_UpdateGreenPlaneKey());
    Peek(_greenPortalLookAt.Get(), 2.5f, 2.7f);
}

// ---- green island ---------------------------------------------------------------------------------

void Level4::OnGreenTarnelTier1PuzzleCompleted(int index) {
    if (SaveTowerPuzzle(_greenTarnel.Get(), GreenTower, 1, index, GreenCheckpoint) == LevelProgress::TierSize)
        _greenTarnel->Unlock(2, 0.5f, true);
}

void Level4::OnGreenTarnelTier2PuzzleCompleted(int index) {
    // The check is turned round here: anything short of a full tier stops after saving.
    if (SaveTowerPuzzle(_greenTarnel.Get(), GreenTower, 2, index, GreenCheckpoint) != LevelProgress::TierSize)
        return;
    // Rising past its last tier is the tower's completion show.
    _greenTarnel->Unlock(3, 0.5f, true);
    // The box appears only after a delay. If the level is left before that, RestoreTowers sees the
    // full tier without the green box milestone and creates it.
    StartCoroutine(IE_GreenTarnelCompleted());
}

engine::Routine Level4::IE_GreenTarnelCompleted() {
    co_await engine::WaitForSeconds(GreenBoxDelay);
    SpawnGreenCrystalBox();
}

// A form without arguments, so it can serve as the OnDestroyed handler and be named again when
// PlaceGreenBox removes it.
void Level4::SpawnGreenCrystalBox() {
    CreateGreenBox(_greenCrystalBoxSpawn.Get(), true);
}

// withLook is false on a restore, where the box should simply be there. In play, a player farther
// than GreenBoxPeekDistance from the spawn point gets a Peek; a nearer one, or no player at all,
// gets the Look with its return flag set.
void Level4::CreateGreenBox(engine::Transform* at, bool withLook) {
    if (withLook && at) {
        PlayerController* players = PlayerController::Instance();
        engine::Transform* player = players ? players->PlayerTransform() : nullptr;
        if (player && engine::Distance(player->position(), at->position()) > GreenBoxPeekDistance)
            Peek(_greenCrystalBoxLookAt.Get(), 3, 0);
        else
            Look(_greenCrystalBoxLookAt.Get(), 3, 0.8f, 0, true);
    }
    CrystalBox* box = CreateBox(at);
    _greenBox = box;
    // Added on both paths, so a restored box that is lost also comes back, until PlaceGreenBox
    // removes the handler.
    if (box) box->OnDestroyed.Add(this, &Level4::SpawnGreenCrystalBox);
}

// ---- blue and red islands -------------------------------------------------------------------------

void Level4::OnBlueTarnelTier1PuzzleCompleted(int index) {
    const int solved = SaveTowerPuzzle(_blueTarnel.Get(), BlueTower, 1, index, BlueCheckpoint);
    // The index goes straight into two four-entry lists, so it is checked first. Saving has
    // already happened and doesn't depend on this check.
    if (index >= 0 && index < LevelProgress::TierSize) {
        // The look has a delay of 0.8 and the number activates at 1.4, 0.6 later, so it lights up
        // while the camera is turned to it.
        Look(BlueNumberLookAts()[index], 2, 0.8f, 0.8f, true);
        if (Ornament* number = BlueNumbers()[index]) number->Activate(1.4f);
    }
    if (solved != LevelProgress::TierSize) return;
    // The delay of 2.8 is the number's look, 0.8 plus 2, so this peek follows it instead of
    // cutting it short; the portal becomes ready 0.8 after that.
    Peek(_redPortalLookAt.Get(), 2.5f, 2.8f);
    SetRedPortalTriggers();
    if (_redPortal) _redPortal->SetReady(true, 3.6f);
}

void Level4::OnRedPuzzleSequenceCompleted() {
    // Saved before the routine's 1.8 second wait, so leaving early still brings the ornament and
    // hint back through RestoreMilestones.
    SaveMilestone(RedSequenceKey, std::nullopt);
    SaveCheckpoint(RedCheckpoint);
    StartCoroutine(IE_RedSequenceCompleted());
}

engine::Routine Level4::IE_RedSequenceCompleted() {
    co_await engine::WaitForSeconds(1.8f);
    Look(_buttonsOrnamentLookAt.Get(), 2.5f, 0.8f, 0, true);
    // The ornament and the hint share the delay of 1.1 so that they appear together.
    if (_buttonsOrnament) _buttonsOrnament->Activate(1.1f);
    if (_buttonsHint) _buttonsHint->ShowHint(1.1f);
}

void Level4::OnTeleportFromRedIsland() {
    SetComplexRainActive(false);
}

// ---- end island -----------------------------------------------------------------------------------

void Level4::OnEndPuzzleSlotsCompleted() {
    // The code itself is saved, not just the fact, because RestoreMilestones has to show the same
    // slots again.
    if (_endPuzzleSlots) SaveMilestone(EndSlotsKey, _endPuzzleSlots->GetCode());
    SaveCheckpoint(EndCheckpoint);
    if (!_endTarnel) return;
    _endTarnel->Unlock(1, 0, true);
    Look(_endTarnel->completionCameraTarget.Get(), 3.5f, 0.8f, 0.7f, true);
}

void Level4::OnEndTarnelTier1PuzzleCompleted(int index) {
    if (SaveTowerPuzzle(_endTarnel.Get(), EndTower, 1, index, EndCheckpoint) == LevelProgress::TierSize)
        _endTarnel->Unlock(2, 0.5f, true);
}

void Level4::OnEndTarnelTier2PuzzleCompleted(int index) {
    // The returned count is ignored on purpose: each puzzle of this tier wakes its own symbol, and
    // a full tier triggers nothing more.
    SaveTowerPuzzle(_endTarnel.Get(), EndTower, 2, index, EndCheckpoint);
    StartCoroutine(IE_LookAtOrnaments(index));
}

engine::Routine Level4::IE_LookAtOrnaments(int index) {
    co_await engine::WaitForSeconds(0.7f);
    Look(_lookAtAOrnaments.Get(), 3, 0.7f, 0, true);
    WakeSymbol(index, 1.6f);
}

// Wakes the ornament and the display that belong to one solved puzzle. The flag is set at once,
// not after the delay, and also when either object is missing. An index outside the list is
// dropped before it reaches the two lookups.
void Level4::WakeSymbol(int index, float delay) {
    if (index < 0 || index >= static_cast<int>(_symbolWoken.size())) return;
    if (Ornament* ornament = SymbolOrnaments()[index]) ornament->Activate(delay);
    if (PuzzleSymbol* display = Symbols()[index]) display->Activate(delay);
    _symbolWoken[index] = true;
}

void Level4::OnEndSymbolsExited() {
    // Runs each time a display is left. The milestone test comes first so the ending starts only
    // once: after the save below, later exits return here.
    if (HasMilestone(EndSymbolsKey) || !SymbolsSolved(Symbols(), _symbolWoken)) return;
    SaveMilestone(EndSymbolsKey, std::nullopt);
    SaveCheckpoint(EndCheckpoint);
    for (PuzzleSymbol* display : Symbols())
        if (display) display->SetCompleted();
    // The zone is live immediately, while the portal follows only at the end of the routine, so
    // the player can finish without waiting for the show.
    SetZone(_endLevelTrigger.Get(), true);
    StartCoroutine(IE_EndPortal());
}

// The portal activates after 0.8 + 3 + 1 = 4.8 seconds. Nothing is saved here, as the milestone
// written beforehand lets a restore activate the portal directly.
engine::Routine Level4::IE_EndPortal() {
    co_await engine::WaitForSeconds(0.8f);
    Look(_lookAtAOrnaments.Get(), 3, 1.2f, 0, true);
    if (_groundOrnament) _groundOrnament->Activate(1.2f);
    co_await engine::WaitForSeconds(3);
    Look(_lookAtPortal.Get(), 2, 0.7f, 0, true);
    co_await engine::WaitForSeconds(1);
    if (_endPortal) _endPortal->Activate();
}

// ---- end ------------------------------------------------------------------------------------------

void Level4::Update() {
    LevelBase::Update();
    // Called each frame, whether or not the end zone has been entered; finishStep and handOff are
    // reached through this object.
    _end.Update(engine::Engine::Current().clock().deltaTime);
}

// Each service is tested separately, so a missing one skips only its own part. Controls go off
// before the fade, and CheckAchievements comes after CompleteLevel so that it runs with the level
// already recorded as finished.
void Level4::FinishChapter() {
    PlayGameSound(&AudioGame::teleport);
    if (PlayerController* players = PlayerController::Instance()) players->SetControlsState(false, false);
    if (Analytics* analytics = Analytics::Instance()) analytics->LogEvent("level5_stonehenge_finished");
    if (GameSettings* settings = GameSettings::Instance()) settings->CompleteLevel(LEVEL_ID);
    GameGUI* gui = GameGUI::Instance();
    if (gui) gui->Fade(0, true, true);
    if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(1);
    CheckAchievements();
}

// Kept apart from FinishChapter so that leaving the level can wait for HandOffAfter while the fade
// and the music stop play out.
void Level4::HandOff() {
    if (GameGUI* gui = GameGUI::Instance()) gui->EndLevel();
}
