/*
 * Runs a chapter as a chain of completion callbacks: solving one thing saves a milestone or tower
 * puzzle, then opens the next thing, usually after a camera look and a timed delay. Start wires
 * the callbacks and puts the scene in its resting state, after which Init either replays the saved
 * record over that state or begins the boat intro. The path leads from the slots through four
 * towers, the bridges and the courtyard lasers to the cannon, whose three stars strip the sky and
 * bring on the maze, the crystal and the outro boat. Counters for courtyard puzzles, stone puzzles
 * and stars are shared by the live handlers and the restore, so both must keep them in step. Steps
 * that belong together in a live handler have an instant twin in Restore, and a change to one
 * usually needs the same change in the other.
 */
#include "game/levels/Level6.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Random.h"
#include "engine/time/Clock.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/effects/FXManager.h"
#include "game/foundation/Analytics.h"
#include "game/foundation/GameSettings.h"
#include "game/foundation/MonoFunctions.h"
#include "game/input/PlayerController.h"
#include "game/puzzles/PuzzleManager.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"
#include "game/ui/LaserUIController.h"

// Ties each name string to a member pointer. The string is what outside data can refer to, so
// renaming a member in C++ should leave its string alone unless that data is renamed too.
TARNEL_REGISTER(Level6, LevelBase) {
    t.Field("_boatIntro", &Level6::_boatIntro)
        .Field("_introTrigger", &Level6::_introTrigger)
        .Field("_slotsPuzzle", &Level6::_slotsPuzzle)
        .Field("_firstTarnel", &Level6::_firstTarnel)
        .Field("_gateSymbols", &Level6::_gateSymbols)
        .Field("_gateSymbolsEffect", &Level6::_gateSymbolsEffect)
        .Field("_gateSymbolOrnament", &Level6::_gateSymbolOrnament)
        .Field("_gateSymbolPuzzle1", &Level6::_gateSymbolPuzzle1)
        .Field("_gateSymbolPuzzle2", &Level6::_gateSymbolPuzzle2)
        .Field("_gateSymbolPuzzle3", &Level6::_gateSymbolPuzzle3)
        .Field("_gate", &Level6::_gate)
        .Field("_gateSymbolLookAt", &Level6::_gateSymbolLookAt)
        .Field("_courtyardDoorLookAt", &Level6::_courtyardDoorLookAt)
        .Field("_courtyardDoor", &Level6::_courtyardDoor)
        .Field("_secondTarnel", &Level6::_secondTarnel)
        .Field("_puzzleButtons", &Level6::_puzzleButtons)
        .Field("_gate2", &Level6::_gate2)
        .Field("_gate2Sequence", &Level6::_gate2Sequence)
        .Field("_gate2PuzzleSequence1", &Level6::_gate2PuzzleSequence1)
        .Field("_gate2BridgeEffect", &Level6::_gate2BridgeEffect)
        .Field("_bridgeBlock", &Level6::_bridgeBlock)
        .Field("_bridgePuzzleLookAt", &Level6::_bridgePuzzleLookAt)
        .Field("_bridgeMiddleLookAt", &Level6::_bridgeMiddleLookAt)
        .Field("_bridgeLookAt", &Level6::_bridgeLookAt)
        .Field("_bridgePortal", &Level6::_bridgePortal)
        .Field("_bridgePortalStartTrigger", &Level6::_bridgePortalStartTrigger)
        .Field("_bridgePortalEndTrigger", &Level6::_bridgePortalEndTrigger)
        .Field("_stonePuzzle1", &Level6::_stonePuzzle1)
        .Field("_stonePuzzle2", &Level6::_stonePuzzle2)
        .Field("_stonePuzzleHints", &Level6::_stonePuzzleHints)
        .Field("_thirdTarnel", &Level6::_thirdTarnel)
        .Field("_drawBridgeChains", &Level6::_drawBridgeChains)
        .Field("_drawBridge", &Level6::_drawBridge)
        .Field("_drawBridgeParticles", &Level6::_drawBridgeParticles)
        .Field("_lightningBridge", &Level6::_lightningBridge)
        .Field("_courtyardLaser", &Level6::_courtyardLaser)
        .Field("_courtyardLaserCatchers", &Level6::_courtyardLaserCatchers)
        .Field("_courtyardSwitches", &Level6::_courtyardSwitches)
        .Field("_stoneLeft", &Level6::_stoneLeft)
        .Field("_stoneMiddle", &Level6::_stoneMiddle)
        .Field("_stoneRight", &Level6::_stoneRight)
        .Field("_laserCatcherLeft", &Level6::_laserCatcherLeft)
        .Field("_laserCatcherMiddle", &Level6::_laserCatcherMiddle)
        .Field("_laserCatcherRight", &Level6::_laserCatcherRight)
        .Field("_courtyardPuzzle1", &Level6::_courtyardPuzzle1)
        .Field("_courtyardPuzzle2", &Level6::_courtyardPuzzle2)
        .Field("_towerPuzzle", &Level6::_towerPuzzle)
        .Field("_towerTeleport", &Level6::_towerTeleport)
        .Field("_towerTrigger", &Level6::_towerTrigger)
        .Field("_teleportPosition", &Level6::_teleportPosition)
        .Field("_lasersLookAt", &Level6::_lasersLookAt)
        .Field("_courtyardPuzzlesLookAt", &Level6::_courtyardPuzzlesLookAt)
        .Field("_drawBridgeLookAt", &Level6::_drawBridgeLookAt)
        .Field("_stonesLookAt", &Level6::_stonesLookAt)
        .Field("_bridgePart1LookAt", &Level6::_bridgePart1LookAt)
        .Field("_bridgePart2LookAt", &Level6::_bridgePart2LookAt)
        .Field("_footwayStairs", &Level6::_footwayStairs)
        .Field("_fourthTarnel", &Level6::_fourthTarnel)
        .Field("_laserCannon", &Level6::_laserCannon)
        .Field("_stars", &Level6::_stars)
        .Field("_starHintExplosion", &Level6::_starHintExplosion)
        .Field("_ringsMaterialReplacement", &Level6::_ringsMaterialReplacement)
        .Field("_ringsDissolveBase", &Level6::_ringsDissolveBase)
        .Field("_ringsDissolveEdge", &Level6::_ringsDissolveEdge)
        .Field("_ringsRotate", &Level6::_ringsRotate)
        .Field("_towerStonesRotate", &Level6::_towerStonesRotate)
        .Field("_ringsFlash", &Level6::_ringsFlash)
        .Field("_laserCannonLookAt", &Level6::_laserCannonLookAt)
        .Field("_ringArt", &Level6::_ringArt)
        .Field("_bridgeParticles", &Level6::_bridgeParticles)
        .Field("_starsAudio", &Level6::_starsAudio)
        .Field("_skybox", &Level6::_skybox)
        .Field("_skySphere", &Level6::_skySphere)
        .Field("_towerStones", &Level6::_towerStones)
        .Field("_towerStonesReplace", &Level6::_towerStonesReplace)
        .Field("_skyboxDissolvePulseCurve", &Level6::_skyboxDissolvePulseCurve)
        .Field("_mazeGO", &Level6::_mazeGO)
        .Field("_mazeArtScale", &Level6::_mazeArtScale)
        .Field("_mazeSonar", &Level6::_mazeSonar)
        .Field("_mazeSonarRenderer", &Level6::_mazeSonarRenderer)
        .Field("_mazeLookAt", &Level6::_mazeLookAt)
        .Field("_crystalLookAt", &Level6::_crystalLookAt)
        .Field("_crystalStartLookAt", &Level6::_crystalStartLookAt)
        .Field("_crystalEndLookAt", &Level6::_crystalEndLookAt)
        .Field("_crystal", &Level6::_crystal)
        .Field("_crystalPS", &Level6::_crystalPS)
        .Field("_crystalLoopAudio", &Level6::_crystalLoopAudio)
        .Field("_crystalEndAudio", &Level6::_crystalEndAudio)
        .Field("_crystalTrigger", &Level6::_crystalTrigger)
        .Field("_boatOutro", &Level6::_boatOutro)
        .Field("_boatEndLookAt", &Level6::_boatEndLookAt)
        .Field("_outroIsland", &Level6::_outroIsland)
        .Field("_skyboxColor", &Level6::_skyboxColor)
        .Field("_blockingSmoke", &Level6::_blockingSmoke)
        .Field("_endLevelTrigger", &Level6::_endLevelTrigger);
}

namespace {

AudioManager* Audio() {
    return AudioManager::Instance();
}

// The item is named by a pointer to a member of the sound bank, so the bank is looked up at the
// moment of playing. A negative fade, the default, plays an effect; zero or more plays music, so a
// fade of 0.5 selects PlayMusic. With no bank or manager the call does nothing.
void Play(AudioItem AudioGame::*item, float musicFade = -1) {
    AudioGame* bank = AudioGame::Instance();
    AudioManager* audio = Audio();
    if (!bank || !audio) return;
    if (musicFade >= 0)
        audio->PlayMusic(bank->*item, musicFade);
    else
        audio->PlayEffect(bank->*item);
}

// An index outside the list and an empty handle both come back as null, so callers need a single
// test. Asking for index 3 of a three-item list gives null instead of reading past the end.
template <class T> T* At(const std::vector<engine::Ref<T>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].Get()
                                                               : nullptr;
}

// Acts on the whole object that owns the component, not on the component alone, so everything else
// on that object is switched with it.
void SetObjectActive(engine::Component* c, bool state) {
    if (c) c->gameObject()->SetActive(state);
}

void SetObjectActive(const engine::Ref<engine::GameObject>& o, bool state) {
    if (engine::GameObject* g = o.Get()) g->SetActive(state);
}

void Look(engine::Transform* target, float hold, float transition, float delay, bool back,
          std::function<void()> after = nullptr) {
    // Without a director or a target the look is dropped together with its after callback. Nothing
    // that the chapter needs for progress may therefore depend on that callback. In a chain of
    // looks the earlier ones pass back as false, so that the camera does not return between them.
    CameraDirector* director = CameraDirector::Instance();
    if (director && target) director->LookAtTarget(target, hold, transition, delay, std::move(after), back);
}

void Peek(engine::Transform* target, float hold, float delay) {
    if (CameraDirector* director = CameraDirector::Instance(); director && target)
        director->PeekAtTarget(target, hold, delay);
}

void Vignette(bool state, float intensity, float duration) {
    if (CameraDirector* director = CameraDirector::Instance())
        director->SetVignetteActive(state, intensity, duration);
}

void Shake(float amount, float decrease) {
    if (CameraDirector* director = CameraDirector::Instance()) director->CameraShake(amount, decrease, true);
}

void Controls(bool state, bool setCamera) {
    if (PlayerController* player = PlayerController::Instance()) player->SetControlsState(state, setCamera);
}

void PlaceAt(const engine::Transform* target, bool resetCamera) {
    if (PlayerController* player = PlayerController::Instance(); player && target)
        player->SetPlayerPosition(target, resetCamera);
}

engine::Transform* PlayerBody() {
    PlayerController* player = PlayerController::Instance();
    return player ? player->PlayerTransform() : nullptr;
}

void PlaySource(SoundSource* source) {
    if (source && source->clip) {
        source->Source().SetClip(source->clip);
        source->Source().Play();
    }
}

// Null means the tower has no record at all, as opposed to a record with empty slots. Tier 1 is
// fixed because each tower here is saved under that tier. The returned pointer leads into the
// record and is good as long as the record is alive and unchanged.
const LevelProgress::TierSlots* TierRecord(const LevelProgress& progress, int tower) {
    if (!progress.tierPuzzles) return nullptr;
    auto it = progress.tierPuzzles->find(GameSettings::TierKey(tower, 1));
    return it == progress.tierPuzzles->end() ? nullptr : &it->second;
}

// A missing table, a missing id and an id with no value all count as not done. A milestone saved
// without a form still yields a record here, and FormOf then gives an empty list for it.
const PuzzleProgress* Milestone(const LevelProgress& progress, const std::string& id) {
    if (!progress.levelPuzzles) return nullptr;
    auto it = progress.levelPuzzles->find(id);
    return it == progress.levelPuzzles->end() || !it->second ? nullptr : &*it->second;
}

std::vector<int> FormOf(const PuzzleProgress* record) {
    return record && record->matrix ? *record->matrix : std::vector<int>{};
}

// Lists the slots that hold a solution, in slot order and not in the order they were solved. With
// slots 0 and 2 filled the result is 0, 2. Its size is therefore the number of solved puzzles in
// the record.
std::vector<int> SavedSlots(const LevelProgress::TierSlots* slots) {
    std::vector<int> out;
    if (!slots) return out;
    for (size_t i = 0; i < slots->size() && i < static_cast<size_t>(LevelProgress::TierSize); ++i)
        if ((*slots)[i] && (*slots)[i]->matrix) out.push_back(static_cast<int>(i));
    return out;
}

// The index must come from SavedSlots for the same record, since the slot and its matrix are read
// without a test. The check below covers the other side, a tower with fewer puzzles than the
// record has slots.
void Replay(Tarnel* tower, int index, const LevelProgress::TierSlots& slots) {
    if (!tower) return;
    std::vector<PuzzleBase*> puzzles = tower->GetTier(1);
    if (index < static_cast<int>(puzzles.size()))
        PuzzleManager::SetPuzzleCompleted(puzzles[static_cast<size_t>(index)],
                                          *slots[static_cast<size_t>(index)]->matrix);
}

std::vector<int> GridOf(PuzzleBase* puzzle) {
    if (!puzzle) return {};
    auto grid = puzzle->GetGridMatrix();
    return grid ? *grid : std::vector<int>{};
}

} // namespace

// ---- Start-up ----

void Level6::Start() {
    LevelBase::Start();
    // Wiring has to come before Init. It hides towers, switches triggers off and resets effects,
    // which would undo whatever Restore had just put back. The music routine may start last
    // because it waits before it reads which track to play.
    Wire();
    Init();
    StartCoroutine(IE_DelayMusic());
}

void Level6::Wire() {
    if (_slotsPuzzle) {
        // Gives the puzzle a code for a fresh run; when the slots were solved earlier, Restore
        // replaces it with the saved code.
        _slotsPuzzle->InitCode();
        _slotsPuzzle->afterCompletionAction.Add(this, &Level6::OnSlotsCompleted);
    }
    if (_firstTarnel) {
        _firstTarnel->SetTierPuzzlesCompletedAction(1, [this](int k) { OnTarnel1Tier1PuzzleCompleted(k); });
        // The first tower stays hidden until the slots are solved: OnSlotsCompleted unlocks it in
        // play, and Restore makes it visible again from the saved milestone.
        _firstTarnel->SetVisible(false, 0, true, false);
    }
    // The three displays share one handler, which checks them all on each exit, so the player may
    // set them in any order.
    for (PuzzleSymbol* display : GateDisplays()) {
        display->OnExitClickedCallback.Add(this, &Level6::OnGateSymbolsExited);
        display->SetInactiveState(true, false, 0);
    }
    if (_secondTarnel) {
        _secondTarnel->SetTierPuzzlesCompletedAction(1, [this](int k) { OnTarnel2Tier1PuzzleCompleted(k); });
        _secondTarnel->SetUnlockedTier(1);
    }
    if (_puzzleButtons) {
        _puzzleButtons->afterCompletionAction.Set(this, &Level6::OnPuzzleButtonsCompleted);
        _puzzleButtons->SetInactiveState(true, false, 0);
    }
    if (_gate2Sequence) _gate2Sequence->OnCompleted.Set(this, &Level6::OnGate2SequenceCompleted);
    for (const auto& effect : _gate2BridgeEffect)
        if (effect) effect->ResetToStart();
    SetObjectActive(_bridgeBlock, true);
    // The zone callbacks capture a handle to the portal and not the level, and test it on each
    // call, so a portal that is gone is ignored. The start and end zones differ in the flag given
    // to Activate; leaving either one deactivates the portal.
    engine::Ref<LinkedPortals> portal = _bridgePortal;
    auto leave = [portal] {
        if (LinkedPortals* p = portal.Get()) p->Deactivate();
    };
    if (_bridgePortalStartTrigger) {
        _bridgePortalStartTrigger->OnTriggerEnterAction.Set([portal] {
            if (LinkedPortals* p = portal.Get()) p->Activate(true);
        });
        _bridgePortalStartTrigger->OnTriggerExitAction.Set(leave);
    }
    if (_bridgePortalEndTrigger) {
        _bridgePortalEndTrigger->OnTriggerEnterAction.Set([portal] {
            if (LinkedPortals* p = portal.Get()) p->Activate(false);
        });
        _bridgePortalEndTrigger->OnTriggerExitAction.Set(leave);
    }
    int stone = 1;
    for (PuzzleStone* puzzle : {_stonePuzzle1.Get(), _stonePuzzle2.Get()}) {
        // The number is taken before the null test, so the second puzzle stays number 2 even when
        // the first is missing. It matters because the number becomes part of the save id, such as
        // stone2. The courtyard puzzles below are numbered in the same way.
        const int n = stone++;
        if (!puzzle) continue;
        puzzle->InitCode();
        puzzle->afterCompletionAction.Set([this, n] { OnStonePuzzleCompleted(n); });
        puzzle->SetColliderState(false);
    }
    if (_thirdTarnel) {
        _thirdTarnel->SetTierPuzzlesCompletedAction(1, [this](int k) { OnTarnel3Tier1PuzzleCompleted(k); });
        _thirdTarnel->SetUnlockedTier(1);
    }
    int court = 1;
    for (PuzzleBase* puzzle : {_courtyardPuzzle1.Get(), _courtyardPuzzle2.Get()}) {
        const int n = court++;
        if (!puzzle) continue;
        puzzle->afterCompletionAction.Set([this, n] { OnCourtyardPuzzleCompleted(n); });
        puzzle->SetInactiveState(true, false, 0);
    }
    if (_courtyardSwitches) _courtyardSwitches->OnCompleted.Set(this, &Level6::OnCourtyardSwitchesCompleted);
    if (_laserCatcherLeft) {
        _laserCatcherLeft->OnLaserColorCatched.Set(this, &Level6::OnLaserCatcherLeftCompleted);
        // The handler compares the caught colour with this same member, so the colour shown and
        // the colour accepted cannot drift apart in a fresh run.
        _laserCatcherLeft->SetColor(_leftLaserCatcherColor);
    }
    if (_laserCatcherRight) {
        _laserCatcherRight->OnLaserColorCatched.Set(this, &Level6::OnLaserCatcherRightCompleted);
        _laserCatcherRight->SetColor(_rightLaserCatcherColor);
    }
    if (_laserCatcherMiddle) {
        _laserCatcherMiddle->OnLaserColorCatched.Set(this, &Level6::OnLaserCatcherMiddleCompleted);
        _laserCatcherMiddle->SetColor(_middleLaserCatcherColor);
    }
    for (LaserCatcher* c : {_laserCatcherLeft.Get(), _laserCatcherRight.Get(), _laserCatcherMiddle.Get()})
        if (c) c->SetBlockedInteractionState(true);
    if (_towerPuzzle) _towerPuzzle->afterCompletionAction.Set(this, &Level6::OnTowerPuzzleCompleted);
    // The teleporter's zone goes live with the teleporter, the crystal's with the maze and the end
    // zone with the outro boat: live from the start they would let a walk skip the chapter.
    if (_towerTrigger) {
        _towerTrigger->OnTriggerEnterAction.Set(this, &Level6::OnTowerTeleport);
        _towerTrigger->SetActive(false);
    }
    if (_fourthTarnel) {
        _fourthTarnel->SetTierPuzzlesCompletedAction(1, [this](int k) { OnTarnel4Tier1PuzzleCompleted(k); });
        _fourthTarnel->SetUnlockedTier(1);
    }
    if (_laserCannon) _laserCannon->OnActivatedControls.Add(this, &Level6::OnActivatedCannonControls);
    for (int i = 0; i < static_cast<int>(_stars.size()); ++i)
        if (LaserTarget* star = At(_stars, i)) {
            // Stars are numbered from 1 for OnStarDestroyed, while the list counts from 0. The
            // number of the star just destroyed is therefore also the list index of the next one.
            const int n = i + 1;
            star->OnDestroyed.Set([this, n](LaserTarget*) { OnStarDestroyed(n); });
        }
    if (_crystalTrigger) {
        _crystalTrigger->OnTriggerEnterAction.Set(this, &Level6::OnCrystalTrigger);
        _crystalTrigger->SetActive(false);
    }
    if (_endLevelTrigger) {
        _endLevelTrigger->OnTriggerEnterAction.Set(this, &Level6::OnBoatEndLevelTriggerEnter);
        _endLevelTrigger->SetActive(false);
    }
    // The rings stay off until the player is inside the tower. OnTowerTeleport turns them on, and
    // so does Restore for a player saved in there.
    for (const auto& ring : _ringsRotate)
        SetObjectActive(ring.Get(), false);
    _end.finishAfter = FinishAfter;
    _end.handOffAfter = HandOffAfter;
    // The closing step reaches FinishLevel through this callback. The boat's end trigger starts
    // the sequence and Update feeds it time.
    _end.finishStep = [this] { FinishLevel(); };
}

void Level6::Update() {
    LevelBase::Update();
    _end.Update(engine::Time::DeltaTime());
}

void Level6::Init() {
    LevelBase::Init();
    if (HasProgressToRestore()) {
        PadFlagLists(0, 0);
        Restore();
    } else {
        StartFresh();
    }
    // Saved on both paths, and after Restore, because Restore can change the saved checkpoint.
    SaveProgress();
}

void Level6::StartFresh() {
    StartFreshProgress(0, 0);
    InitArtPieces();
    StartCoroutine(IE_BoatIntro());
}

// ---- Restore: every saved step at once, in the chapter's order ----

void Level6::Restore() {
    // The order matters: milestones are applied first and towers second, because the tower part
    // asks whether the gate is already open and the bridge buttons already solved. The local is
    // kept for the whole method since the record and the pointers taken from it refer to what it
    // holds.
    auto progress = Progress();
    LevelProgress& record = *progress;
    if (_boatIntro) _boatIntro->Play(BoatIntroState, -1, 1);
    // Any saved progress means the level track at least. This becomes 2 for a player inside the
    // tower and -1 for the maze, which matches no case in IE_DelayMusic and so starts no track.
    _musicIndex = 1;
    bool maze = false;

    if (record.levelPuzzles) {
        if (const PuzzleProgress* slots = Milestone(record, "slots")) {
            if (_slotsPuzzle) {
                _slotsPuzzle->SetCode(FormOf(slots));
                _slotsPuzzle->SetCompleted();
            }
            if (_firstTarnel) {
                // Undoes the hiding done in Wire. It hangs on the slots milestone, because the
                // tower may have been revealed without a single one of its puzzles being solved.
                _firstTarnel->SetVisible(true, 0, true, false);
                _firstTarnel->SetUnlockedTier(1);
            }
        }
        if (const PuzzleProgress* symbols = Milestone(record, "gate_symbols")) {
            const std::vector<int> ids = FormOf(symbols);
            std::vector<PuzzleSymbol*> displays = GateDisplays();
            for (size_t i = 0; i < displays.size(); ++i) {
                // Ids and displays are paired by position. If the record holds fewer ids than
                // there are displays, the rest are completed with the symbol they already have.
                if (i < ids.size()) displays[i]->SetCorrectSymbol(ids[i]);
                displays[i]->SetCompleted();
            }
            // The tower part further down tests this state. With the gate open it leaves the
            // displays alone instead of dealing out new symbols over the solved ones.
            if (_gate) _gate->SetOpened();
        }
        if (Milestone(record, "bridge_buttons")) {
            for (const auto& effect : _gate2BridgeEffect)
                if (effect) effect->ResetToEnd();
            SetObjectActive(_bridgeBlock, false);
            if (_puzzleButtons) _puzzleButtons->SetCompleted();
        }
        if (Milestone(record, "gate_sequence")) {
            if (_gate2Sequence) _gate2Sequence->SetCompleted();
            if (_gate2) _gate2->SetOpened();
            if (_bridgePortal) _bridgePortal->SetReady(true, 0);
            if (_bridgePortalStartTrigger) _bridgePortalStartTrigger->SetActive(true);
            if (_bridgePortalEndTrigger) _bridgePortalEndTrigger->SetActive(true);
        }
        if (Milestone(record, "switches")) {
            for (PuzzleBase* p : {_courtyardPuzzle1.Get(), _courtyardPuzzle2.Get()})
                if (p) p->SetInactiveState(false, false, 0);
            if (_courtyardSwitches) _courtyardSwitches->SetCompleted();
        }
        int n = 1;
        for (PuzzleBase* p : {_courtyardPuzzle1.Get(), _courtyardPuzzle2.Get()}) {
            if (const PuzzleProgress* grid = Milestone(record, "courtyard" + std::to_string(n))) {
                PuzzleManager::SetPuzzleCompleted(p, FormOf(grid));
                // The count follows the record, and the live handler goes on from it. With one
                // puzzle restored, the next completion raises it to 2 and takes the second branch
                // of OnCourtyardPuzzleCompleted, not the first.
                ++_courtyardPuzzlesCompletedCount;
            }
            ++n;
        }
        if (_courtyardPuzzlesCompletedCount >= 1)
            for (const auto& c : _courtyardLaserCatchers)
                if (c) {
                    c->ActivateBase(0, true);
                    c->SetActive(true);
                }
        // This is the end state of the second courtyard puzzle: the right catcher is the first
        // relay in the chain. Solving it readies the left one, and that in turn readies the middle
        // one, which is why the three blocks below run in this order.
        if (_courtyardPuzzlesCompletedCount >= 2) {
            if (_stoneRight) _stoneRight->Reset(true);
            if (_laserCatcherRight) {
                _laserCatcherRight->SetInteractable(true);
                _laserCatcherRight->SetActive(true);
            }
            if (_courtyardLaser) _courtyardLaser->SetActive(true, 0, true);
        }
        if (const PuzzleProgress* right = Milestone(record, "catcher_right")) {
            if (_laserCatcherRight) {
                // The saved form carries one number, the catcher's base colour. If it is empty,
                // the colour set in Wire stays. Either way the colour is settled before the
                // catcher is marked completed.
                if (!FormOf(right).empty())
                    _laserCatcherRight->SetColor(static_cast<Colors>(FormOf(right)[0]));
                _laserCatcherRight->SetCompleted();
            }
            if (_lightningBridge) _lightningBridge->SetPart1Active();
            if (_stoneLeft) _stoneLeft->Reset(true);
            if (_laserCatcherLeft) {
                _laserCatcherLeft->SetInteractable(true);
                _laserCatcherLeft->SetActive(true);
            }
        }
        if (const PuzzleProgress* left = Milestone(record, "catcher_left")) {
            if (_laserCatcherLeft) {
                if (!FormOf(left).empty()) _laserCatcherLeft->SetColor(static_cast<Colors>(FormOf(left)[0]));
                _laserCatcherLeft->SetCompleted();
            }
            if (_lightningBridge) _lightningBridge->SetPart2Active();
            if (_stoneMiddle) _stoneMiddle->Reset(true);
            if (_laserCatcherMiddle) {
                _laserCatcherMiddle->SetInteractable(true);
                _laserCatcherMiddle->SetActive(true);
            }
        }
        if (const PuzzleProgress* middle = Milestone(record, "catcher_middle")) {
            if (_laserCatcherMiddle) {
                if (!FormOf(middle).empty())
                    _laserCatcherMiddle->SetColor(static_cast<Colors>(FormOf(middle)[0]));
                _laserCatcherMiddle->SetCompleted();
            }
            // The stone puzzles cannot be touched until the middle catcher is solved, because Wire
            // switched their colliders off. This gives them back with their symbols already
            // showing.
            for (PuzzleStone* p : {_stonePuzzle1.Get(), _stonePuzzle2.Get()})
                if (p) {
                    p->SetColliderState(true);
                    p->SetSymbolsActive(true, 0, false);
                }
            for (const auto& hint : _stonePuzzleHints)
                if (hint) hint->ResetToEnd();
            // Play leaves the courtyard laser on, and so does the restore.
        }
        // Numbering starts again at 1, as the ids for the stone puzzles are counted separately
        // from those of the courtyard.
        n = 1;
        for (PuzzleStone* p : {_stonePuzzle1.Get(), _stonePuzzle2.Get()}) {
            if (const PuzzleProgress* code = Milestone(record, "stone" + std::to_string(n))) {
                if (p) {
                    p->SetCode(FormOf(code));
                    p->SetCompleted();
                }
                ++_stonePuzzlesCompletedCount;
            }
            ++n;
        }
        // Both side parts are extended without asking the catchers. The stones become usable after
        // the middle catcher, and that one is readied after the right and left ones, so in play
        // two solved stones imply both sides.
        if (_stonePuzzlesCompletedCount >= 2 && _lightningBridge) {
            _lightningBridge->SetMiddleActive(true);
            _lightningBridge->ExtendPart1();
            _lightningBridge->ExtendPart2();
        }
        if (const PuzzleProgress* tower = Milestone(record, "tower")) {
            PuzzleManager::SetPuzzleCompleted(_towerPuzzle.Get(), FormOf(tower));
            SetObjectActive(_towerTeleport, true);
            SetObjectActive(_towerPuzzle.Get(), false);
            if (_towerTrigger) _towerTrigger->SetActive(true);
        }
        // Tested before the tower entry because a player in the maze has both milestones, and the
        // maze must win. The maze intro is played again from its start, so this branch rebuilds
        // the scene as it stood when the third star fell.
        if (Milestone(record, "maze")) {
            maze = true;
            _musicIndex = -1;
            OnAllStarsDestroyed();
            SetObjectActive(_ringArt, false);
            for (const auto& star : _stars)
                SetObjectActive(star.Get(), false);
            if (_fourthTarnel) _fourthTarnel->SetVisible(false, 0, true, true);
            // The finished tower's panels stand on by the maze: solved, so that none opens again.
            if (const auto* slots = TierRecord(record, 4))
                PuzzleManager::SetTarnelTierPuzzles(_fourthTarnel.Get(), 1, *slots);
            // The fourth ring is the one IE_MazeIntro dissolves, so it has to be on and carry the
            // swapped material. The first three were dissolved by the stars and stay off, as Wire
            // left them.
            if (RotateObject* ring = At(_ringsRotate, 3)) SetObjectActive(ring, true);
            if (ReplaceMaterial* swap = At(_ringsMaterialReplacement, 3)) swap->Execute();
            for (const auto& s : _towerStonesRotate)
                if (s) s->SetEnabled(true);
            SetSkyboxDissolve(0);
            // Puts the player at the maze even if the last stored checkpoint was another one,
            // since the tower is about to dissolve.
            record.lastTarnelInteraction = MazeCheckpoint;
        } else if (Milestone(record, "in_tower")) {
            // Keeps the teleport handler from running a second time. The rings are all turned on
            // here, and the tower part below then stops those already earned.
            _inTower = true;
            _musicIndex = 2;
            for (const auto& ring : _ringsRotate)
                SetObjectActive(ring.Get(), true);
            for (const auto& s : _towerStonesRotate)
                if (s) s->SetEnabled(true);
        }
    }

    // In the maze the towers no longer matter, and replaying a full fourth tower would bring the
    // cannon back. The whole tower part is therefore skipped.
    if (!maze) {
        if (const auto* slots = TierRecord(record, 1)) {
            PuzzleManager::SetTarnelTierPuzzles(_firstTarnel.Get(), 1, *slots);
            if (_firstTarnel) _firstTarnel->SetUnlockedTier(1);
            // GetTierProgress counts tiers from 0, while GetTier and SetUnlockedTier count from 1,
            // so 0 here and 1 above refer to the same tier.
            if (_firstTarnel && _firstTarnel->GetTierProgress(0) >= LevelProgress::TierSize) {
                if (_courtyardDoor) _courtyardDoor->SetOpened();
                if (_gate && !_gate->IsOpened()) {
                    // The tower is finished but its symbols were not, so the puzzle is set up
                    // again and shown at once, without the four-second wait and the camera look
                    // that play uses.
                    InitGateSymbolPuzzle();
                    if (_gateSymbolOrnament) _gateSymbolOrnament->SetActiveState(true);
                    for (const auto& effect : _gateSymbolsEffect)
                        if (effect) effect->ResetToEnd();
                    for (PuzzleSymbol* display : GateDisplays())
                        display->Activate(0);
                }
            }
        }
        if (const auto* slots = TierRecord(record, 2)) {
            PuzzleManager::SetTarnelTierPuzzles(_secondTarnel.Get(), 1, *slots);
            if (_secondTarnel) _secondTarnel->SetUnlockedTier(1);
            // A full tower offers the bridge buttons, but not when they were solved already: the
            // milestone part has completed them by now, and they must not be made ready again.
            if (_secondTarnel && _secondTarnel->GetTierProgress(0) >= LevelProgress::TierSize &&
                _puzzleButtons && !_puzzleButtons->IsCompleted())
                _puzzleButtons->SetInactiveState(false, false, 0);
        }
        if (const auto* slots = TierRecord(record, 3)) {
            for (int index : SavedSlots(slots)) {
                Replay(_thirdTarnel.Get(), index, *slots);
                // One turn for each saved puzzle leaves an unfinished tower facing as it did in
                // play, where each solved puzzle short of the last also turned it once.
                if (_thirdTarnel) _thirdTarnel->Rotate(true);
            }
            if (_thirdTarnel) {
                _thirdTarnel->SetUnlockedTier(1);
                if (_thirdTarnel->GetTierProgress(0) >= LevelProgress::TierSize) {
                    _thirdTarnel->SetVisible(false, 0, true, false);
                    if (_drawBridge) _drawBridge->SetOpened();
                    for (const auto& chain : _drawBridgeChains)
                        if (chain) chain->Reset(true);
                }
            }
        }
        if (const auto* slots = TierRecord(record, 4)) {
            int count = 0;
            for (int index : SavedSlots(slots)) {
                // Rings stop by how many puzzles are solved, not by which ones. With slots 0 and 2
                // saved, rings 0 and 1 stop. The limit leaves out the last puzzle, which stops no
                // ring in play either.
                if (count < LevelProgress::TierSize - 1)
                    if (RotateObject* ring = At(_ringsRotate, count)) ring->Stop();
                Replay(_fourthTarnel.Get(), index, *slots);
                if (_fourthTarnel) _fourthTarnel->Rotate(true);
                ++count;
            }
            if (_fourthTarnel) {
                _fourthTarnel->SetUnlockedTier(1);
                if (_fourthTarnel->GetTierProgress(0) >= LevelProgress::TierSize) {
                    _fourthTarnel->SetVisible(false, 0, true, true);
                    ActivateLaserCannon(false);
                }
            }
        }
    }

    // A record saved before the landing (quit on the boat) puts the player ashore, not at the
    // scene's start point in the water.
    if (record.lastTarnelInteraction < 0) record.lastTarnelInteraction = LandingCheckpoint;
    // Comes last so that it sees the checkpoint as corrected above, by the maze branch or by the
    // landing rule.
    PlaceAtSavedCheckpoint();
}

// ---- Progression ----

engine::Routine Level6::IE_BoatIntro() {
    if (_introTrigger) {
        _introTrigger->OnTriggerEnterAction.Set(this, &Level6::OnIntroTriggerEnter);
        _introTrigger->SetActive(true);
    }
    co_await engine::WaitForNextFrame();
    // The player becomes a child of the boat before being placed on it, so that the ride carries
    // the body along. OnIntroTriggerEnter undoes this at the landing; until then the body moves
    // with the boat.
    if (engine::Transform* body = PlayerBody(); body && _boatIntro)
        body->SetParent(_boatIntro->transform(), true);
    PlaceAt(At(playerCheckpoints, BoatCheckpoint), false);
    co_await engine::WaitForSeconds(1);
    Play(&AudioGame::woodJump);
    co_await engine::WaitForSeconds(0.5f);
    if (_boatIntro) _boatIntro->Play(BoatIntroState);
}

void Level6::OnIntroTriggerEnter() {
    // Switched off first so that stepping back into the zone neither saves the landing again nor
    // detaches the player a second time.
    if (_introTrigger) _introTrigger->SetActive(false);
    SaveCheckpoint(LandingCheckpoint);
    if (engine::Transform* body = PlayerBody()) body->SetParent(nullptr, true);
}

engine::Routine Level6::IE_DelayMusic() {
    co_await engine::WaitForSeconds(MusicWait);
    // The index is read after the wait, so a choice made by Restore during start-up counts. A
    // value outside the cases leaves the music to others, as the maze needs.
    switch (_musicIndex) {
    case 0:
        Play(&AudioGame::planetarium_intro, 0.5f);
        break;
    case 1:
        Play(&AudioGame::planetarium_level, 0.5f);
        break;
    case 2:
        Play(&AudioGame::planetarium_tower, 0.5f);
        break;
    default:
        break;
    }
}

void Level6::OnSlotsCompleted() {
    // The save comes before any camera move or delay. Quitting during the animation then loses
    // nothing, because Restore rebuilds the result from the milestone. The other completion
    // handlers follow the same order.
    SaveMilestone("slots", _slotsPuzzle ? _slotsPuzzle->GetCode() : std::vector<int>{});
    // The level track is started here only when the music has already run out. If something is
    // still playing, it is left to go on.
    if (AudioManager* audio = Audio(); audio && !audio->IsPlayingMusic())
        Later(5, [] { Play(&AudioGame::planetarium_level, 0.5f); });
    if (!_firstTarnel) return;
    _firstTarnel->Unlock(1, 1, true);
    Look(_firstTarnel->completionCameraTarget.Get(), 4.5f, 0.8f, 1, true);
}

void Level6::OnTarnel1Tier1PuzzleCompleted(int index) {
    SaveTowerPuzzle(_firstTarnel.Get(), 1, index);
    SaveCheckpoint(Tower1Checkpoint);
    // A puzzle short of a full tier ends here with its save. The count already includes the puzzle
    // that raised this call.
    if (!_firstTarnel || _firstTarnel->GetTierProgress(0) < LevelProgress::TierSize) return;
    Duck(6);
    _firstTarnel->CompleteTarnel(true);
    // The symbols are dealt out at once, but the displays come alive four seconds later, so the
    // tower has time to finish before the camera turns to the gate.
    InitGateSymbolPuzzle();
    Later(4, [this] { ActivateGateSymbols(); });
}

void Level6::InitGateSymbolPuzzle() {
    if (!_gateSymbols) return;
    _gateSymbols->Init();
    std::vector<int> candidates = _gateSymbols->SpawnedSymbols();
    const int stored = _gateSymbols->_symbolPrefabs ? _gateSymbols->_symbolPrefabs->Count() : 0;
    // The choices begin with the real answers, and up to seven random ids are added as decoys. A
    // duplicate draw uses up its turn: with answers 2, 5, 9 and draws 5, 1, 1, 7, 2, 9, 7 just 1
    // and 7 are added, giving five choices. With no stored symbols nothing is drawn, which avoids
    // an empty range.
    for (int i = 0; i < 7 && stored > 0; ++i) {
        const int id = engine::Random::Range(0, stored);
        if (std::find(candidates.begin(), candidates.end(), id) == candidates.end()) candidates.push_back(id);
    }
    std::vector<PuzzleSymbol*> displays = GateDisplays();
    for (size_t i = 0; i < displays.size(); ++i) {
        // Each display gets the same choices, and its own answer by position. The answers are
        // always among the choices because the list was started from them.
        displays[i]->SetAvaliableSymbols(candidates);
        if (i < _gateSymbols->SpawnedSymbols().size())
            displays[i]->SetCorrectSymbol(_gateSymbols->SpawnedSymbols()[i]);
    }
}

void Level6::ActivateGateSymbols() {
    Look(_gateSymbolLookAt.Get(), 3, 0.8f, 0, false);
    for (const auto& effect : _gateSymbolsEffect)
        if (effect) effect->Play(1, true, nullptr, nullptr, false);
    if (_gateSymbolOrnament) _gateSymbolOrnament->Activate(1);
    for (PuzzleSymbol* display : GateDisplays())
        display->Activate(0);
    // The look above holds for three seconds and does not return, and this step follows it with a
    // peek at the courtyard door, so both are shown in one sweep.
    Later(3, [this] { OpenCourtyardDoor(); });
}

void Level6::OpenCourtyardDoor() {
    Peek(_courtyardDoorLookAt.Get(), 3.5f, 0);
    if (!_courtyardDoor) return;
    _courtyardDoor->Unlock(0.5f);
    _courtyardDoor->Open(1.2f);
}

void Level6::OnGateSymbolsExited() {
    std::vector<PuzzleSymbol*> displays = GateDisplays();
    // Without the test for an empty list, the loop below would find no wrong display and open the
    // gate. An open gate ends the call too, so a later exit cannot save the milestone again.
    if (displays.empty() || (_gate && _gate->IsOpened())) return;
    for (PuzzleSymbol* display : displays)
        if (!display->IsCorrect()) return;
    // Saves the answers in display order, which is the order Restore reads them back in.
    SaveMilestone("gate_symbols", _gateSymbols ? _gateSymbols->SpawnedSymbols() : std::vector<int>{});
    for (PuzzleSymbol* display : displays)
        display->SetCompleted();
    if (_gate) _gate->Open(1, 0, false);
}

void Level6::OnTarnel2Tier1PuzzleCompleted(int index) {
    SaveTowerPuzzle(_secondTarnel.Get(), 2, index);
    SaveCheckpoint(Tower2Checkpoint);
    if (!_secondTarnel || _secondTarnel->GetTierProgress(0) < LevelProgress::TierSize) return;
    Duck(6);
    _secondTarnel->CompleteTarnel(true);
    Later(4, [this] { ActivateBridgePuzzle(); });
}

void Level6::ActivateBridgePuzzle() {
    Look(_bridgePuzzleLookAt.Get(), 3, 0.8f, 0, true);
    if (_puzzleButtons) _puzzleButtons->SetInactiveState(false, true, 1);
}

void Level6::OnPuzzleButtonsCompleted() {
    SaveMilestone("bridge_buttons", std::nullopt);
    SaveCheckpoint(Tower2Checkpoint);
    Look(_bridgeLookAt.Get(), 3, 0.8f, 1, true);
    // The block goes away in the same step that starts the bridge effects, so the way is not
    // opened before the bridge begins to appear.
    Later(1.4f, [this] {
        SetObjectActive(_bridgeBlock, false);
        for (const auto& effect : _gate2BridgeEffect)
            if (effect) effect->Play(0, true, nullptr, nullptr, false);
    });
}

void Level6::OnBridgeEffectStart() {
    Play(&AudioGame::stoneHit);
}

void Level6::OnGate2SequenceCompleted() {
    SaveMilestone("gate_sequence", std::nullopt);
    // Read before the whole sequence is marked completed, so that it tells which station the
    // player had solved and not a state set by the next line.
    const bool atFirstStation = _gate2PuzzleSequence1 && _gate2PuzzleSequence1->IsCompleted();
    if (_gate2Sequence) _gate2Sequence->SetCompleted();
    if (_gate2) _gate2->Open(2, 0, !atFirstStation);
    if (_bridgePortal) _bridgePortal->SetReady(true, 0);
    if (_bridgePortalStartTrigger) _bridgePortalStartTrigger->SetActive(true);
    if (_bridgePortalEndTrigger) _bridgePortalEndTrigger->SetActive(true);
}

void Level6::OnCourtyardSwitchesCompleted() {
    SaveMilestone("switches", std::nullopt);
    SaveCheckpoint(CourtyardCheckpoint);
    Look(_courtyardPuzzlesLookAt.Get(), 2.5f, 0.8f, 1, true);
    // The look waits 1 second and takes 0.8 to arrive, so the puzzles light up at 1.8 seconds,
    // just as the camera gets there.
    for (PuzzleBase* p : {_courtyardPuzzle1.Get(), _courtyardPuzzle2.Get()})
        if (p) p->SetInactiveState(false, true, 1.8f);
}

void Level6::OnCourtyardPuzzleCompleted(int index) {
    SaveMilestone("courtyard" + std::to_string(index),
                  GridOf(index == 1 ? _courtyardPuzzle1.Get() : _courtyardPuzzle2.Get()));
    SaveCheckpoint(CourtyardCheckpoint);
    // The branch depends on how many puzzles are solved and not on which one came first. The first
    // solved brings up the laser relays; the second readies the right catcher and turns the laser
    // on.
    if (++_courtyardPuzzlesCompletedCount == 1) {
        Duck(5);
        Look(_lasersLookAt.Get(), 5, 0.8f, 1, true);
        for (const auto& c : _courtyardLaserCatchers)
            if (c) {
                c->ActivateBase(6.5f, false);
                c->PlayInteract(1.5f);
            }
        return;
    }
    Duck(8);
    Look(_stonesLookAt.Get(), 3, 0.8f, 1, false);
    // The stone before the catcher moves in the step that readies it, as the restore has it.
    if (_stoneRight) _stoneRight->Play(2, 1);
    if (_laserCatcherRight) {
        _laserCatcherRight->ActivateBase(2, false);
        _laserCatcherRight->SetInteractable(true);
        _laserCatcherRight->SetActive(true);
    }
    // The look at the stones did not return the camera, so this second look takes over from it,
    // shows the laser coming on and then gives the view back.
    Later(3.5f, [this] {
        Look(_courtyardPuzzlesLookAt.Get(), 2.5f, 0.8f, 0, true);
        if (_courtyardLaser) _courtyardLaser->SetActive(true, 1, false);
    });
}

void Level6::OnLaserCatcherRightCompleted(Colors color) {
    // Another colour is ignored, and so is a report after completion. That keeps the saves, the
    // camera chain and the readying of the next catcher from running twice.
    if (color != _rightLaserCatcherColor || !_laserCatcherRight || _laserCatcherRight->IsCompleted()) return;
    SaveMilestone("catcher_right", std::vector<int>{static_cast<int>(_laserCatcherRight->GetBaseColor())});
    SaveCheckpoint(CourtyardCheckpoint);
    // The overlay is hidden while the camera is away and comes back from the callback of the last
    // look in the chain.
    if (LaserUIController* overlay = LaserUIController::Instance()) overlay->Disable();
    Duck(8);
    engine::Ref<engine::Transform> stones = _stonesLookAt;
    // First the bridge part that appears, then the stones, and then the overlay. The target for
    // the second look is held as a handle because it is used seconds later, when the object may be
    // gone.
    Look(_bridgePart1LookAt.Get(), 3, 0.8f, 0, false,
         [this, stones] { Look(stones.Get(), 3, 0.8f, 0, true, [this] { ShowLaserOverlayAgain(); }); });
    if (_stoneLeft) _stoneLeft->Play(2, 0);
    if (_laserCatcherLeft) {
        // The left catcher is made ready now and not after the camera chain, so that the live
        // state matches what Restore builds from this milestone.
        _laserCatcherLeft->ActivateBase(2, false);
        _laserCatcherLeft->SetInteractable(true);
        _laserCatcherLeft->SetActive(true);
    }
    Later(1.5f, [this] {
        if (_lightningBridge) _lightningBridge->SetPart1Active();
    });
    _laserCatcherRight->SetCompleted();
}

void Level6::OnLaserCatcherLeftCompleted(Colors color) {
    if (color != _leftLaserCatcherColor || !_laserCatcherLeft || _laserCatcherLeft->IsCompleted()) return;
    SaveMilestone("catcher_left", std::vector<int>{static_cast<int>(_laserCatcherLeft->GetBaseColor())});
    SaveCheckpoint(CourtyardCheckpoint);
    if (LaserUIController* overlay = LaserUIController::Instance()) overlay->Disable();
    Duck(8);
    engine::Ref<engine::Transform> stones = _stonesLookAt;
    Look(_bridgePart2LookAt.Get(), 3, 0.8f, 0, false,
         [this, stones] { Look(stones.Get(), 3, 0.8f, 0, true, [this] { ShowLaserOverlayAgain(); }); });
    // The same relay one step on: the left catcher readies the middle one and brings up the second
    // bridge part.
    if (_stoneMiddle) _stoneMiddle->Play(2, 0);
    if (_laserCatcherMiddle) {
        _laserCatcherMiddle->ActivateBase(2, false);
        _laserCatcherMiddle->SetInteractable(true);
        _laserCatcherMiddle->SetActive(true);
    }
    Later(1.5f, [this] {
        if (_lightningBridge) _lightningBridge->SetPart2Active();
    });
    _laserCatcherLeft->SetCompleted();
}

void Level6::OnLaserCatcherMiddleCompleted(Colors color) {
    if (color != _middleLaserCatcherColor || !_laserCatcherMiddle || _laserCatcherMiddle->IsCompleted())
        return;
    SaveMilestone("catcher_middle", std::vector<int>{static_cast<int>(_laserCatcherMiddle->GetBaseColor())});
    SaveCheckpoint(Tower2Checkpoint);
    if (LaserUIController* overlay = LaserUIController::Instance()) overlay->Disable();
    Look(_bridgeMiddleLookAt.Get(), 3.5f, 0.8f, 0, true, [this] { ShowLaserOverlayAgain(); });
    // The first stone puzzle shows its symbols after 1 second and the second after 1.1. The change
    // sits outside the null test, so the second keeps its own delay even when the first is
    // missing.
    float delay = 1;
    for (PuzzleStone* p : {_stonePuzzle1.Get(), _stonePuzzle2.Get()}) {
        if (p) {
            p->SetColliderState(true);
            p->SetSymbolsActive(true, delay, true);
        }
        delay = 1.1f;
    }
    for (const auto& hint : _stonePuzzleHints)
        if (hint) hint->LerpColor(true, 0, false, true);
    _laserCatcherMiddle->SetCompleted();
}

// The overlay comes back for the relay whose close-up the player is in, following its head: shown
// with no head to follow it would take clicks while faded out. With no close-up open nothing would
// answer its buttons, so it stays away.
void Level6::ShowLaserOverlayAgain() {
    LaserUIController* overlay = LaserUIController::Instance();
    if (!overlay) return;
    for (const auto& relay : _courtyardLaserCatchers)
        if (relay && relay->ControlsActive()) {
            overlay->SetActive(true, relay->_uiPivot.Get());
            return;
        }
}

void Level6::OnStonePuzzleCompleted(int index) {
    PuzzleStone* puzzle = index == 1 ? _stonePuzzle1.Get() : _stonePuzzle2.Get();
    SaveMilestone("stone" + std::to_string(index), puzzle ? puzzle->GetCode() : std::vector<int>{});
    // The steps below belong to the second solved stone, whichever of the two it is. After a
    // restore with one stone solved, the count starts at 1 and the next one still gets here.
    if (++_stonePuzzlesCompletedCount != 2) return;
    SaveCheckpoint(Tower2Checkpoint);
    Duck(3.5f);
    Look(_bridgeMiddleLookAt.Get(), 5.5f, 0.8f, 1, true);
    Later(1.3f, [this] {
        if (_lightningBridge) _lightningBridge->SetMiddleActive(false);
    });
    // The look arrives at 1.8 seconds, after its wait of 1 and its move of 0.8, so the side parts
    // extend in view. The middle is switched at 1.3, before them. Each side extends if its own
    // catcher is completed.
    Later(2.7f, [this] {
        if (!_lightningBridge) return;
        if (_laserCatcherRight && _laserCatcherRight->IsCompleted()) _lightningBridge->ExtendPart1();
        if (_laserCatcherLeft && _laserCatcherLeft->IsCompleted()) _lightningBridge->ExtendPart2();
    });
}

void Level6::OnTarnel3Tier1PuzzleCompleted(int index) {
    SaveTowerPuzzle(_thirdTarnel.Get(), 3, index);
    SaveCheckpoint(Tower3Checkpoint);
    if (!_thirdTarnel) return;
    // An unfinished tower turns to its next face. The last puzzle hides the tower instead, and the
    // drawbridge follows once it has had four seconds to go.
    if (_thirdTarnel->GetTierProgress(0) < LevelProgress::TierSize) {
        _thirdTarnel->Rotate(false);
        return;
    }
    Duck(7);
    _thirdTarnel->SetVisible(false, 0, false, false);
    Later(4, [this] { ActivateDrawbridge(); });
}

void Level6::ActivateDrawbridge() {
    Look(_drawBridgeLookAt.Get(), 2.5f, 0.8f, 0, true);
    if (_drawBridge) _drawBridge->Open(1);
    if (_drawBridgeParticles) _drawBridgeParticles->Play();
    for (const auto& chain : _drawBridgeChains)
        if (chain) chain->Play(10, 1, 0, -1);
}

void Level6::OnTowerPuzzleCompleted() {
    SaveMilestone("tower", GridOf(_towerPuzzle.Get()));
    SaveCheckpoint(Tower3Checkpoint);
    engine::Ref<PuzzleBase> puzzle = _towerPuzzle;
    Later(1, [puzzle] {
        if (PuzzleBase* p = puzzle.Get()) p->ActivateDissolve(0, 1.1f, true);
    });
    // The puzzle starts to dissolve at 1 second and is switched off at 2, in the same step that
    // shows the teleporter and opens its zone. Switching the puzzle off sooner would cut the
    // effect short.
    Later(2, [this] {
        SetObjectActive(_towerTeleport, true);
        SetObjectActive(_towerPuzzle.Get(), false);
        if (_towerTrigger) _towerTrigger->SetActive(true);
    });
}

void Level6::OnTowerTeleport() {
    // Entering counts once. The flag is also set by Restore, so a player loaded inside the tower
    // cannot set off the teleport again.
    if (_inTower) return;
    _inTower = true;
    if (_towerTrigger) _towerTrigger->SetActive(false);
    SaveCheckpoint(RingTowerCheckpoint);
    // The checkpoint says where to put the player, while the milestone tells Restore to turn on
    // the rings and choose the tower's music. Both are needed for a return into the tower.
    SaveMilestone("in_tower", std::nullopt);
    if (AudioManager* audio = Audio()) audio->StopMusic(0.3f);
    Play(&AudioGame::teleport);
    Controls(false, false);
    if (GameGUI* gui = GameGUI::Instance()) gui->Fade(0, true, true);
    for (const auto& ring : _ringsRotate)
        SetObjectActive(ring.Get(), true);
    for (const auto& s : _towerStonesRotate)
        if (s) s->SetEnabled(true);
    // The move happens half a second after the fade starts, so that the jump is hidden. Controls
    // stay off until 2 seconds, well after the new view has appeared.
    Later(0.5f, [this] {
        PlaceAt(_teleportPosition.Get(), false);
        if (GameGUI* gui = GameGUI::Instance()) gui->Fade(0, false, false);
        Play(&AudioGame::planetarium_tower, 0.5f);
    });
    Later(2, [] { Controls(true, false); });
}

void Level6::OnTarnel4Tier1PuzzleCompleted(int index) {
    SaveTowerPuzzle(_fourthTarnel.Get(), 4, index);
    SaveCheckpoint(RingTowerCheckpoint);
    if (!_fourthTarnel) return;
    const int solved = _fourthTarnel->GetTierProgress(0);
    if (solved < LevelProgress::TierSize) {
        _fourthTarnel->Rotate(false);
        // The count includes the puzzle just solved, so the first stops ring 0 and the second
        // stops ring 1. The last puzzle leaves by the other path and stops none.
        StartCoroutine(IE_StopRing(solved - 1));
        return;
    }
    Duck(7);
    _fourthTarnel->SetVisible(false, 0, false, true);
    Later(4, [this] { ActivateLaserCannon(true); });
}

engine::Routine Level6::IE_StopRing(int index) {
    // The ring is held by handle and fetched again after each wait, because it can be destroyed
    // while the routine sleeps.
    engine::Ref<RotateObject> handle(At(_ringsRotate, index));
    co_await engine::WaitForSeconds(4.5f);
    RotateObject* ring = handle.Get();
    if (!ring) co_return;
    // Stopping the ring's own motion lets this routine turn it frame by frame, without two drivers
    // moving it at once.
    ring->Stop();
    // Turned on by hand past the half turn, then eased to rest; a ring that never gets there (no
    // speed, another axis) is snapped to rest when the time is up.
    float elapsed = 0;
    auto z = [&] { return engine::EulerAngles(ring->transform()->localRotation()).z; };
    // The turn goes on while the last change was positive or the angle is below 180. At 90 degrees
    // it keeps going; at 200 with a change of -0.5 it ends at once. The time limit covers this
    // loop and the next together.
    while (elapsed < RingRestLimit && (ring->LastAngleDiff() > 0 || z() < 180)) {
        co_await engine::WaitForEndOfFrame();
        if (!(ring = handle.Get())) co_return;
        ring->DoRotate();
        elapsed += engine::Time::DeltaTime();
    }
    const engine::Quaternion rest = engine::QuaternionIdentity();
    while (elapsed < RingRestLimit) {
        const float a = engine::QuatAngle(ring->transform()->localRotation(), rest);
        if (a <= 0.01f) break;
        // The step is the ring's last speed scaled by the angle left: twice that speed at 180
        // degrees, falling to the plain speed near rest. A last change of -0.5 with 90 degrees
        // left gives 0.75 degrees. A step of zero would never arrive, so the loop ends and the
        // ring is set to rest below.
        const float step = std::max(-ring->LastAngleDiff(), 0.0f) * (1 + a / 180);
        if (step <= 0) break;
        ring->transform()->SetLocalRotation(
            engine::RotateTowards(ring->transform()->localRotation(), rest, step));
        co_await engine::WaitForEndOfFrame();
        if (!(ring = handle.Get())) co_return;
        elapsed += engine::Time::DeltaTime();
    }
    // Removes the last hundredth of a degree, and also covers the cases where the loop gave up
    // early.
    ring->transform()->SetLocalRotation(rest);
    Play(&AudioGame::ringFlash);
    if (MeshColorLerp* flash = At(_ringsFlash, index)) flash->LerpColor(true, 0, false, false);
}

// ---- Finale ----

void Level6::ActivateLaserCannon(bool animated) {
    if (!_laserCannon) return;
    if (animated) {
        Look(_laserCannonLookAt.Get(), 2.5f, 0.8f, 0, true);
        // Play brings the cannon up with a delay under the camera, while a restore just switches
        // it on. What follows is the same for both.
        _laserCannon->Activate(1.1f);
    } else {
        _laserCannon->SetActive(true);
    }
    // Shots at the named target are handed to OnStarFired, which decides where they go. Exit is
    // blocked because the finale needs the player at the controls until OnAllStarsDestroyed
    // releases them.
    _laserCannon->SetInterceptFire(true, "LaserTarget", [this] { OnStarFired(); });
    _laserCannon->SetAbleToExit(false);
    SetObjectActive(_bridgeParticles, true);
}

void Level6::OnActivatedCannonControls() {
    // Unsubscribes at the first use, and the flag below backs it up, so the rings and their
    // materials are changed a single time.
    if (_laserCannon) _laserCannon->OnActivatedControls.Remove(this, &Level6::OnActivatedCannonControls);
    if (_cannonTaken) return;
    _cannonTaken = true;
    for (int i = 0; i < static_cast<int>(_ringsRotate.size()); ++i) {
        // All the rings turn again, including those that the tower's puzzles had brought to rest.
        if (RotateObject* ring = At(_ringsRotate, i)) ring->Play(true);
        if (ReplaceMaterial* swap = At(_ringsMaterialReplacement, i)) swap->Execute();
    }
    Play(&AudioGame::ringsSurprise);
    if (_laserCannon) _laserCannon->SetAbleToExit(false);
    SetObjectActive(_ringArt, false);
    SetObjectActive(_footwayStairs, false);
    SetObjectActive(_bridgeParticles, false);
    SetObjectActive(_fourthTarnel.Get(), false);
}

void Level6::OnStarFired() {
    if (!_laserCannon) return;
    // The shot is sent to the star whose turn it is, whatever the player aimed at, so the stars
    // fall in list order. Once the index reaches the end of the list, intercepting is switched
    // off.
    if (_currentStarIndex < static_cast<int>(_stars.size())) {
        if (LaserTarget* star = At(_stars, _currentStarIndex); star && star->MyTransform)
            _laserCannon->FireAt(*star->MyTransform);
        else if (star)
            _laserCannon->FireAt(*star->transform());
        return;
    }
    _laserCannon->SetInterceptFire(false, "", {});
}

void Level6::OnStarDestroyed(int n) {
    // Drops a repeat for a star already counted as well as a late one for an earlier star.
    // Otherwise a sky step could run twice or the index could move back.
    if (n <= _currentStarIndex) return;
    if (n == 1) {
        _tremorRoutine = StartCoroutine(IE_ShakeCamera());
        if (AudioManager* audio = Audio()) audio->StopMusic(0.3f);
        Later(1, [] { Play(&AudioGame::planetarium_sky, 1.5f); });
        Later(3, [this] {
            // Index 1 is the second star. It appears three seconds after the first has fallen, in
            // the same step that dissolves the first ring.
            SetObjectActive(At(_stars, 1), true);
            DissolveRing(0);
            Vignette(true, 0.33f, 3);
        });
        StartCoroutine(IE_SkyboxDissolve(1, 0.3f, 5, true));
    } else if (n == 2) {
        Later(3, [this] {
            SetObjectActive(At(_stars, 2), true);
            Play(&AudioGame::tremor);
            DissolveRing(1);
            Vignette(true, 0.66f, 3);
        });
        StartCoroutine(IE_SkyboxDissolve(2.5f, 0.2f, 6.5f, true));
    } else {
        // Saved at the hit, though the maze starts six seconds later. Quitting in between
        // therefore resumes at the maze intro and does not ask for the stars again.
        SaveCheckpoint(MazeCheckpoint);
        SaveMilestone("maze", std::nullopt);
        Later(6, [this] { OnAllStarsDestroyed(); });
        Later(3, [this] {
            Play(&AudioGame::tremor);
            DissolveRing(2);
            Vignette(true, 1, 3);
        });
        StartCoroutine(IE_SkyboxDissolve(2.5f, 0.5f, 8.5f, false));
    }
    // Star number n counts from 1, so the same value is the zero-based index of the next star.
    // After the first hit it is 1, and OnStarFired then aims at the second entry.
    _currentStarIndex = n;
    if (_laserCannon) _laserCannon->SetProjectileIndex(n);
    PlaySource(At(_starsAudio, n - 1));
    if (engine::ParticleSystem* burst = At(_starHintExplosion, n - 1)) burst->Play();
    Shake(0.2f, 0.002f);
}

engine::Routine Level6::IE_ShakeCamera() {
    co_await engine::WaitForSeconds(3);
    for (;;) {
        Shake(0.2f, 0.0008f);
        if (AudioGame* bank = AudioGame::Instance(); bank && Audio()) {
            AudioItem tremor = bank->tremor;
            // The tremor plays at half strength while the first star is the last one destroyed,
            // and at full strength from the second on.
            tremor.volumeScale = _currentStarIndex == 1 ? 0.5f : 1;
            Audio()->PlayEffect(tremor);
        }
        // The loop has no end of its own; OnAllStarsDestroyed stops it through the stored handle.
        // The random pause of 6.5 to 11 seconds keeps the tremors from falling into a rhythm.
        co_await engine::WaitForSeconds(engine::Random::Range(6.5f, 11.0f));
    }
}

engine::Routine Level6::IE_SkyboxDissolve(float delay, float progress, float duration, bool pulse) {
    co_await engine::WaitForSeconds(delay);
    // The pulse writes the same material value, so it has to stop before this routine starts to
    // drive it.
    if (_skyboxPulseRoutine) StopCoroutine(_skyboxPulseRoutine);
    // Counted from the dome as it shows, the pulse's offset included; the offset is then taken in.
    const float current = _skyboxBase + _skyboxPulse;
    _skyboxPulse = 0;
    // The last step takes whatever is left, so that the dome is gone even when steps overlapped.
    const float target = pulse ? std::max(current - progress, 0.0f) : 0.0f;
    for (float t = 0; t < 1;) {
        t = std::min(t + engine::Time::DeltaTime() / duration, 1.0f);
        SetSkyboxDissolve(current + (target - current) * t);
        co_await engine::WaitForEndOfFrame();
    }
    // The pulse starts again around the new base. After the final step it does not, so the dome
    // stays gone.
    if (pulse) _skyboxPulseRoutine = StartCoroutine(IE_SkyboxDissolvePulse());
}

engine::Routine Level6::IE_SkyboxDissolvePulse() {
    for (float t = 0;;) {
        // At a quarter of real time, one pass over the curve takes four seconds, and then it
        // starts from 0 again. The base is left untouched here, which lets the next dissolve step
        // tell the offset apart from it and take it in.
        t += engine::Time::DeltaTime() * 0.25f;
        if (t >= 1) t = 0;
        _skyboxPulse = 0.5f * _skyboxDissolvePulseCurve.Evaluate(t);
        if (_skybox && _skybox->material())
            _skybox->material()->SetFloat("_Progress", _skyboxBase + _skyboxPulse);
        co_await engine::WaitForEndOfFrame();
    }
}

void Level6::SetSkyboxDissolve(float progress) {
    // Stores the base without the offset but shows the sum of the two, so that a running pulse is
    // not lost when the base moves.
    _skyboxBase = progress;
    if (_skybox && _skybox->material())
        _skybox->material()->SetFloat("_Progress", _skyboxBase + _skyboxPulse);
}

void Level6::DissolveRing(int index) {
    if (MeshDissolve* d = At(_ringsDissolveBase, index)) d->Dissolve(true, 0, -1, false);
    if (MeshDissolve* d = At(_ringsDissolveEdge, index)) d->Dissolve(true, 0, -1, false);
    Play(&AudioGame::dissolve);
    if (index < static_cast<int>(_ringsRotate.size())) {
        engine::Ref<RotateObject> ring = _ringsRotate[static_cast<size_t>(index)];
        // Gives the dissolve one second before the ring is switched off. The delayed step holds a
        // handle to the ring and looks it up only then.
        Later(1, [ring] { SetObjectActive(ring.Get(), false); });
    }
}

void Level6::OnAllStarsDestroyed() {
    // Reached from the third star and from Restore; the flag makes sure that the maze intro runs
    // once.
    if (_mazeIntroStarted) return;
    _mazeIntroStarted = true;
    if (_laserCannon) {
        // The player is released from the controls before the cannon is made unusable, since exit
        // was blocked throughout the star sequence.
        if (_laserCannon->ControlsActive()) _laserCannon->DeactivateControls();
        _laserCannon->SetInteractable(false);
    }
    if (_tremorRoutine) StopCoroutine(_tremorRoutine);
    StartCoroutine(IE_MazeIntro());
}

engine::Routine Level6::IE_MazeIntro() {
    co_await engine::WaitForSeconds(1.5f);
    Look(_laserCannonLookAt.Get(), 3.5f, 0.8f, 0, false);
    co_await engine::WaitForSeconds(1);
    DissolveRing(3);
    if (_laserCannon) _laserCannon->Dissolve();
    SetObjectActive(_mazeGO, true);
    if (_towerStonesReplace) _towerStonesReplace->Execute();
    if (_towerStones) _towerStones->Dissolve(true, 0, -1, false);
    // In play the stairs and the tower were switched off when the cannon was taken. After a
    // restore that never happened, so it is done again here, where it costs nothing if already
    // done.
    SetObjectActive(_footwayStairs, false);
    SetObjectActive(_fourthTarnel.Get(), false);
    co_await engine::WaitForSeconds(1);
    SetObjectActive(_mazeArtScale.Get(), false);
    Look(_mazeLookAt.Get(), 2, 5, 0, false);
    co_await engine::WaitForSeconds(0.5f);
    Vignette(false, 0, 1);
    // The cannon is switched off 1.5 seconds after its dissolve began, so that the effect can be
    // seen first.
    SetObjectActive(_laserCannon.Get(), false);
    SetObjectActive(_crystal, true);
    if (_crystalTrigger) _crystalTrigger->SetActive(true);
    // The rings are drawn stronger for the intro and set back to 2.1 at the end of this routine,
    // when the player's own pulses have taken over.
    if (_mazeSonarRenderer && _mazeSonarRenderer->material())
        _mazeSonarRenderer->material()->SetFloat("_RingIntensityScale", 4.8f);
    PlaySonarIntro();
    // One ping has just gone out, so counting from 2 to 5 makes five in all, spread over six
    // seconds.
    for (int ping = 2; ping <= 5; ++ping) {
        co_await engine::WaitForSeconds(1.5f);
        PlaySonarIntro();
    }
    Look(_crystalLookAt.Get(), 2, 2, 0, true);
    co_await engine::WaitForSeconds(1);
    PlaySource(_crystalLoopAudio.Get());
    // If the crystal was reached during the intro, its handler found no pulse to stop. Starting
    // one now would leave it running for good, hence the test.
    if (!_crystalReached) _sonarRoutine = StartCoroutine(IE_SonarPulse());
    co_await engine::WaitForSeconds(0.5f);
    PlaySonarIntro();
    co_await engine::WaitForSeconds(2);
    if (_mazeSonarRenderer && _mazeSonarRenderer->material())
        _mazeSonarRenderer->material()->SetFloat("_RingIntensityScale", 2.1f);
    SetObjectActive(_mazeArtScale.Get(), true);
}

void Level6::PlaySonarIntro() {
    if (AudioGame* bank = AudioGame::Instance(); bank && Audio() && !bank->sonar.empty())
        Audio()->PlayRandomEffect(bank->sonar, false, 1, true);
    // The intro rings spread from the maze itself, or from the origin when there is no maze
    // object. IE_SonarPulse later sends them from the player.
    const engine::Vector3 at = _mazeGO ? _mazeGO->transform()->position() : engine::Vector3{0, 0, 0};
    StartSonarRing(glm::vec4(at, 0), SonarIntensity);
}

void Level6::StartSonarRing(const glm::vec4& position, float intensity) {
    if (PlayerController* player = PlayerController::Instance(); player && player->controller)
        player->controller->PlaySonarSound();
    if (_mazeSonar) _mazeSonar->StartSonarRing(position, intensity);
}

engine::Routine Level6::IE_SonarPulse() {
    for (;;) {
        // The position is read anew for each ring, so every ring starts where the player stands at
        // that moment. The loop runs until OnCrystalTrigger stops it.
        if (engine::Transform* body = PlayerBody())
            StartSonarRing(glm::vec4(body->position(), 0), SonarIntensity);
        co_await engine::WaitForSeconds(1.5f);
    }
}

void Level6::OnCrystalTrigger() {
    if (_crystalReached) return;
    // The flag does two jobs: it blocks a second entry and tells a maze intro still in progress
    // not to start the sonar pulse.
    _crystalReached = true;
    if (_crystalTrigger) _crystalTrigger->SetActive(false);
    if (_sonarRoutine) StopCoroutine(_sonarRoutine);
    if (AudioManager* audio = Audio()) audio->StopMusic(0.3f);
    StartCoroutine(IE_CrystalUpdate());
}

engine::Routine Level6::IE_CrystalUpdate() {
    Look(_crystalStartLookAt.Get(), 0.25f, 1, 0, false);
    co_await engine::WaitForSeconds(1.15f);
    if (AudioManager* audio = Audio()) {
        // A crossfade: the crystal's loop goes down to 0 while its end sound comes up to 1.
        audio->FadeSource(_crystalLoopAudio.Get(), 0, 0.2f, 0);
        audio->FadeSource(_crystalEndAudio.Get(), 1, 0.2f, 0);
    }
    PlaySource(_crystalEndAudio.Get());
    Look(_crystalEndLookAt.Get(), 5, 8, 0, false);
    Vignette(false, 1, 5);
    co_await engine::WaitForSeconds(7.25f);
    // The bloom climbs for one second and stays at its peak for two. The swap below comes 1.5
    // seconds after this line, when the picture is flooded, and that hides the maze vanishing and
    // the boat appearing.
    StartCoroutine(IE_Bloom());
    if (_skyboxColor) _skyboxColor->LerpColor(true, 0, false, true);
    co_await engine::WaitForSeconds(1.5f);
    if (_crystalPS) _crystalPS->Stop();
    SetObjectActive(_mazeArtScale.Get(), false);
    SetObjectActive(_mazeGO, false);
    if (AudioManager* audio = Audio()) audio->CanPauseMusic = true;
    Play(&AudioGame::planetarium_end, 0.5f);
    SetObjectActive(_skySphere, false);
    SetObjectActive(_boatOutro, true);
    // On before the player boards, so that arriving in it counts as an entry.
    if (_endLevelTrigger) _endLevelTrigger->SetActive(true);
    SetOutroPlayerParent();
    // The looks in this routine did not return the camera, so cinematic mode is ended here, once
    // the player is in place on the boat.
    if (CameraDirector* director = CameraDirector::Instance()) director->IsCameraCinematic(false);
    SetObjectActive(_outroIsland, true);
    SetObjectActive(_blockingSmoke, true);
}

// Without either bloom there is nothing to flood.
engine::Routine Level6::IE_Bloom() {
    BloomCrepuscularMSAA* chapter = _bloomCrepuscularMSAA.Get();
    BloomCrepuscularMSAA* bloom = chapter && chapter->Bloom() ? chapter : nullptr;
    if (!bloom) co_return;
    // The starting intensity is kept so that the fall ends on exactly that value and not on a
    // fixed one.
    const float start = bloom->Intensity;
    const float target = 2;
    for (float t = 0; t < 1;) {
        // The rise takes one second, and the doubled rate further down makes the fall take half a
        // second. Capping the value at 1 lets each loop finish exactly on its target. The bloom is
        // fetched again every frame in case it was destroyed.
        t = std::min(t + engine::Time::DeltaTime(), 1.0f);
        if (!(bloom = _bloomCrepuscularMSAA.Get())) co_return;
        bloom->Intensity = start + (target - start) * t;
        co_await engine::WaitForEndOfFrame();
    }
    co_await engine::WaitForSeconds(2);
    for (float t = 0; t < 1;) {
        t = std::min(t + 2 * engine::Time::DeltaTime(), 1.0f);
        if (!(bloom = _bloomCrepuscularMSAA.Get())) co_return;
        bloom->Intensity = target + (start - target) * t;
        co_await engine::WaitForEndOfFrame();
    }
}

void Level6::SetOutroPlayerParent() {
    // Controls are off while the body changes parent and position, so that no input moves it in
    // between. The parent is set first, and the placement then puts the player on the boat that
    // will carry them.
    Controls(false, true);
    if (engine::Transform* body = PlayerBody(); body && _boatEndLookAt)
        body->SetParent(_boatEndLookAt.Get(), true);
    PlaceAt(_boatEndLookAt.Get(), true);
    Controls(true, true);
}

void Level6::OnBoatEndLevelTriggerEnter() {
    _end.End();
}

void Level6::FinishLevel() {
    if (Analytics* analytics = Analytics::Instance()) analytics->LogEvent("level7_planetarium_finished");
    // The level is marked complete before the achievements are checked, so that the check can
    // count this chapter.
    if (GameSettings* settings = GameSettings::Instance()) settings->CompleteLevel(LEVEL_ID);
    if (GameGUI* gui = GameGUI::Instance()) gui->Fade(0, true, false);
    CheckAchievements();
}

// ---- Helpers ----

std::vector<PuzzleSymbol*> Level6::GateDisplays() const {
    std::vector<PuzzleSymbol*> out;
    // The order here is a contract: callers match displays to symbols and to saved ids by
    // position, so changing it would mix up the answers in existing records.
    for (PuzzleSymbol* d : {_gateSymbolPuzzle1.Get(), _gateSymbolPuzzle2.Get(), _gateSymbolPuzzle3.Get()})
        if (d) out.push_back(d);
    return out;
}

void Level6::SaveTowerPuzzle(Tarnel* tower, int towerNumber, int index) {
    if (!tower) return;
    std::vector<PuzzleBase*> puzzles = tower->GetTier(1);
    // An index outside the tier still reaches the save call, with a null puzzle and the perfect
    // flag false. A missing tower, by contrast, saves nothing.
    PuzzleBase* puzzle = index >= 0 && index < static_cast<int>(puzzles.size())
                             ? puzzles[static_cast<size_t>(index)]
                             : nullptr;
    PuzzleManager::SavePuzzle(puzzle, LEVEL_ID, towerNumber, 1, index, puzzle && puzzle->IsPerfect());
}

void Level6::SaveMilestone(const std::string& id, std::optional<std::vector<int>> form) {
    if (GameSettings* settings = GameSettings::Instance())
        settings->SaveLevelPuzzle(LEVEL_ID, id, std::move(form), false);
}

void Level6::SaveCheckpoint(int checkpoint) {
    if (GameSettings* settings = GameSettings::Instance())
        settings->SaveTarnelInteraction(LEVEL_ID, checkpoint);
}

void Level6::Duck(float seconds) {
    if (AudioManager* audio = Audio()) audio->FadeSource(AudioManager::SourceType::music, 0.25f, 1, seconds);
}

void Level6::Later(float wait, std::function<void()> action) {
    // The shared timer is given a handle to this level along with the action; without the timer, a
    // routine of the level does the waiting. The action runs after the caller has returned, so
    // lambdas passed here capture this, values or handles and never the caller's locals by
    // reference.
    if (MonoFunctions* functions = MonoFunctions::Instance())
        functions->WaitAndDo(wait, engine::Ref<engine::Object>(this), std::move(action));
    else
        StartCoroutine(IE_Later(wait, std::move(action)));
}

engine::Routine Level6::IE_Later(float wait, std::function<void()> action) {
    // The action is a by-value parameter, so the coroutine keeps its own copy through the wait. An
    // empty action is skipped, as calling it would throw.
    co_await engine::WaitForSeconds(wait);
    if (action) action();
}
