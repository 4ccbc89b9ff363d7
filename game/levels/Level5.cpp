/*
 * Runs one chapter as a chain of events: each solved puzzle or hit target calls a handler that
 * saves a milestone, ducks the music, points the camera at what changed and starts the next step.
 * Start wires those handlers and sets the locked defaults, then Init either sets up a first visit
 * or rebuilds the world from the save. The path runs from laser cannon and apples through two
 * towers and the crystal boxes to the turning island, its stone puzzles and laser buttons, a third
 * tower, floating cubes, three end towers, the connect puzzle and the tree outro. Restore must
 * mirror the handlers: a step that changes the world in play needs its saved key read back there.
 */
#include "game/levels/Level5.h"

#include "engine/scene/Instantiate.h"
#include "engine/time/Clock.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioManager.h"
#include "game/foundation/Analytics.h"
#include "game/foundation/GameSettings.h"
#include "game/foundation/MonoFunctions.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerController.h"
#include "game/levels/TreeOutroDirector.h"
#include "game/puzzles/CubeSymbolHints.h"
#include "game/puzzles/PuzzleButtonsHelper.h"
#include "game/puzzles/PuzzleButtonsLaser.h"
#include "game/puzzles/PuzzleConnect.h"
#include "game/puzzles/PuzzleManager.h"
#include "game/puzzles/PuzzleStone.h"
#include "game/puzzles/PuzzleSymbol.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"
#include "game/ui/GamepadUIController.h"
#include "game/ui/UITransform.h"
#include "game/world/ActionTrigger.h"
#include "game/world/AppleSpawner.h"
#include "game/world/CrystalBox.h"
#include "game/world/CubeSpawner.h"
#include "game/world/LaserCannon.h"
#include "game/world/Ornament.h"
#include "game/world/Portal.h"
#include "game/world/SymbolSpawner.h"
#include "game/world/Tarnel.h"
#include "game/world/Trigger.h"

// The strings are the names the fields are registered under, separate from the C++ member names,
// so renaming a member does not rename its entry.
TARNEL_REGISTER(Level5, LevelBase) {
    t.Field("_triggerPortalOut", &Level5::_triggerPortalOut)
        .Field("_outPortal", &Level5::_outPortal)
        .Field("_outPortalCollider", &Level5::_outPortalCollider)
        .Field("_triggerLaser1", &Level5::_triggerLaser1)
        .Field("_firstTarnel", &Level5::_firstTarnel)
        .Field("_secondTarnel", &Level5::_secondTarnel)
        .Field("_thirdTarnel", &Level5::_thirdTarnel)
        .Field("_fourthTarnel", &Level5::_fourthTarnel)
        .Field("_fifthTarnel", &Level5::_fifthTarnel)
        .Field("_sixthTarnel", &Level5::_sixthTarnel)
        .Field("_laserCannon", &Level5::_laserCannon)
        .Field("_laserCannonLookAt", &Level5::_laserCannonLookAt)
        .Field("_appleLookAt", &Level5::_appleLookAt)
        .Field("_apple2LookAt", &Level5::_apple2LookAt)
        .Field("_apples1", &Level5::_apples1)
        .Field("_apples2", &Level5::_apples2)
        .Field("_crystalBoxSpawn", &Level5::_crystalBoxSpawn)
        .Field("_crystalBoxPrefab", &Level5::_crystalBoxPrefab)
        .Field("_crystalBoxLookAt", &Level5::_crystalBoxLookAt)
        .Field("_boxPuzzleSymbol", &Level5::_boxPuzzleSymbol)
        .Field("_symbolSpawner", &Level5::_symbolSpawner)
        .Field("_islands", &Level5::_islands)
        .Field("_islandButtons", &Level5::_islandButtons)
        .Field("_islandButtonsOrnament", &Level5::_islandButtonsOrnament)
        .Field("_laserButtonsOrnament", &Level5::_laserButtonsOrnament)
        .Field("_laserButtons", &Level5::_laserButtons)
        .Field("_stonePuzzle1", &Level5::_stonePuzzle1)
        .Field("_stonePuzzle2", &Level5::_stonePuzzle2)
        .Field("_stonePuzzleHints", &Level5::_stonePuzzleHints)
        .Field("_floatingCubes", &Level5::_floatingCubes)
        .Field("_cubesHint", &Level5::_cubesHint)
        .Field("_connectPuzzle", &Level5::_connectPuzzle)
        .Field("_connectPuzzleLookAt", &Level5::_connectPuzzleLookAt)
        .Field("_fingerTutorial1", &Level5::_fingerTutorial1)
        .Field("_buttonsOrnamentLookAt", &Level5::_buttonsOrnamentLookAt)
        .Field("_stoneSymbolsLookAt", &Level5::_stoneSymbolsLookAt)
        .Field("_islandButtonsLookAt", &Level5::_islandButtonsLookAt)
        .Field("_floatingStonesLookAt", &Level5::_floatingStonesLookAt)
        .Field("_cubesHintLookAt", &Level5::_cubesHintLookAt)
        .Field("_treeOutro", &Level5::_treeOutro)
        .Field("_endLevelTrigger", &Level5::_endLevelTrigger);
    // Start does not wire these two handlers; they are registered so that they can be reached by
    // name.
    t.Method("OnLaserControlsMusicEnabled", &Level5::OnLaserControlsMusicEnabled)
        .Method("OnLaserControlsMusicDisabled", &Level5::OnLaserControlsMusicDisabled);
}

namespace {

AudioManager* Audio() {
    return AudioManager::Instance();
}

const AudioGame* Bank() {
    return AudioGame::Instance();
}

// The music sinks to a quarter for this long (0: until the next music change).
void Duck(float hold) {
    if (AudioManager* audio = Audio()) audio->FadeSource(AudioManager::SourceType::music, 0.25f, 1, hold);
}

// With no director or no target nothing happens at all, and after is dropped too, so a step
// chained through it would not run. Pass back as false when another look follows directly, as the
// stone and end tower steps do.
void Look(const engine::Ref<engine::Transform>& target, float hold, float transition, float delay, bool back,
          std::function<void()> after = {}) {
    if (CameraDirector* director = CameraDirector::Instance(); director && target)
        director->LookAtTarget(target.Get(), hold, transition, delay, std::move(after), back);
}

// Only the presence of the key counts, not its value, because milestones such as laser1 are saved
// without data.
bool Has(const LevelProgress& p, const char* key) {
    return p.levelPuzzles && p.levelPuzzles->count(key) > 0;
}

// Gives an empty vector for a missing key, a null entry or an entry without a matrix, so callers
// test for empty before they use front().
std::vector<int> Data(const LevelProgress& p, const char* key) {
    if (!p.levelPuzzles) return {};
    auto it = p.levelPuzzles->find(key);
    if (it == p.levelPuzzles->end() || !it->second || !it->second->matrix) return {};
    return *it->second->matrix;
}

} // namespace

// Passes the level along as the owner of the wait. Without a MonoFunctions instance the action is
// dropped, not run at once.
void Level5::Later(float wait, std::function<void()> action) {
    if (MonoFunctions* mono = MonoFunctions::Instance())
        mono->WaitAndDo(wait, engine::Ref<engine::Object>(this), std::move(action));
}

// ---- Start-up ----

void Level5::Start() {
    // Everything up to Init sets the state of an untouched chapter: stone colliders off, connect
    // puzzle inactive, end zone off. Restore then lifts these where the save says so, so Init has
    // to stay after them; run earlier, its results would be overwritten.
    LevelBase::Start();
    if (InputManager* input = InputManager::Instance())
        input->OnInputChanged.Add(this, &Level5::OnInputChanged);
    if (_triggerLaser1) _triggerLaser1->TriggerAction.Set(this, &Level5::OnTriggerLaser1);
    if (_apples1) _apples1->OnRedAppleDestroyed.Add(this, &Level5::OnFirstTarnelAppleDestroyed);
    if (_apples2) _apples2->OnAllBlueAppleDestroyed.Add(this, &Level5::OnAllBlueAppleDestroyed);
    // Tiers are counted from 1 here and in Unlock and SetUnlockedTier, while GetTierProgress
    // counts from 0: tier 2 is wired as 2 but its progress is read with GetTierProgress(1).
    const auto wire = [this](const engine::Ref<Tarnel>& tower, int tier, void (Level5::*handler)(int)) {
        if (tower)
            tower->SetTierPuzzlesCompletedAction(tier, [this, handler](int i) { (this->*handler)(i); });
    };
    wire(_firstTarnel, 1, &Level5::OnTarnel1Tier1PuzzleCompleted);
    wire(_firstTarnel, 2, &Level5::OnTarnel1Tier2PuzzleCompleted);
    wire(_secondTarnel, 1, &Level5::OnTarnel2Tier1PuzzleCompleted);
    wire(_secondTarnel, 2, &Level5::OnTarnel2Tier2PuzzleCompleted);
    wire(_thirdTarnel, 1, &Level5::OnTarnel3Tier1PuzzleCompleted);
    wire(_fourthTarnel, 1, &Level5::OnTarnel4Tier1PuzzleCompleted);
    wire(_fifthTarnel, 1, &Level5::OnTarnel5Tier1PuzzleCompleted);
    wire(_sixthTarnel, 1, &Level5::OnTarnel6Tier1PuzzleCompleted);
    for (auto [stone, n] : {std::pair{_stonePuzzle1.Get(), 1}, std::pair{_stonePuzzle2.Get(), 2}}) {
        if (!stone) continue;
        // Gives the stone a code for a first visit; for a solved stone Restore replaces it with
        // the saved one. The collider stays off until the island has turned.
        stone->InitCode();
        stone->SetColliderState(false);
        stone->afterCompletionAction.Set([this, n] { OnStonePuzzleCompleted(n); });
    }
    if (_laserButtons) _laserButtons->afterCompletionAction.Set(this, &Level5::OnLaserButtonsCompleted);
    if (_floatingCubes) _floatingCubes->OnAllTargetsDestroyed.Set(this, &Level5::OnDestroyedFloatingCubes);
    if (PuzzleConnect* connect = _connectPuzzle.Get()) {
        // Stays locked until the three end towers are complete; OnEndTarnelsCompleted unlocks it
        // in play and Restore does so from the tower count.
        connect->SetInactiveState(true, false, 0);
        connect->afterCompletionAction.Set(this, &Level5::OnPuzzleConnectCompleted);
        connect->OnPuzzleClickedCallback.Set(this, &Level5::PuzzleConnect_OnPuzzleClickedCallback);
        connect->OnExitClickedCallback.Set(this, &Level5::PuzzleConnect_OnExitClickedCallback);
    }
    // The end zone waits for the tree outro's white-out: live from the start, walking into it would
    // end the chapter unplayed.
    if (ActionTrigger* end = _endLevelTrigger.Get()) {
        end->SetActive(false);
        end->OnTriggerEnterAction.Add([this] { _triggeredEnd = true; });
    }
    _end.finishAfter = -1;
    _end.handOffAfter = 1.5f;
    // Records the completion and fades picture and music, but leaves the player's controls alone;
    // handOff takes those away just before the end screen.
    _end.finishStep = [this] {
        if (Analytics* analytics = Analytics::Instance()) analytics->LogEvent("level6_8stones_finished");
        if (GameSettings* settings = GameSettings::Instance()) settings->CompleteLevel(LEVEL_ID);
        if (GameGUI* gui = GameGUI::Instance()) gui->Fade(0, true, false);
        if (AudioManager* audio = Audio()) audio->StopMusic(1);
        CheckAchievements();
    };
    _end.handOff = [] {
        if (PlayerController* player = PlayerController::Instance()) player->SetControlsState(false, false);
        if (GameGUI* gui = GameGUI::Instance()) gui->EndLevel();
    };
    Init();
    StartCoroutine(IE_DelayMusic());
}

void Level5::OnDestroy() {
    // The manager is not owned by the level, so the listener bound to this object has to be
    // removed before the object goes. IsCreated is asked first so that teardown does not call
    // Instance for a manager that does not exist.
    if (InputManager::IsCreated())
        InputManager::Instance()->OnInputChanged.Remove(this, &Level5::OnInputChanged);
    LevelBase::OnDestroy();
}

void Level5::Update() {
    LevelBase::Update();
    // The flag is set by the end zone and not cleared here, so End is called on every frame from
    // then on and has to accept repeated calls.
    if (_triggeredEnd) _end.End();
    _end.Update(engine::Time::DeltaTime());
}

engine::Routine Level5::IE_DelayMusic() {
    co_await engine::WaitForSeconds(3);
    // The track is chosen after the wait, when Init has long run, so a restored turned island
    // starts with its own music.
    if (AudioManager* audio = Audio(); audio && Bank())
        audio->PlayMusic(_islandRotated ? Bank()->stones8_2 : Bank()->stones8, 0.5f);
}

void Level5::OnLaserControlsMusicEnabled() {
    if (AudioManager* audio = Audio()) audio->StopMusic(0.3f);
    // The wait equals the time given to StopMusic, so the new track starts when the old one has
    // faded. Changing one of the two values means changing the other.
    Later(0.3f, [] {
        if (AudioManager* audio = Audio(); audio && Bank()) audio->PlayMusic(Bank()->focus, 0.5f);
    });
}

void Level5::OnLaserControlsMusicDisabled() {
    if (AudioManager* audio = Audio()) audio->StopMusic(0.3f);
    // Back to the chapter's music as it stands: the island's track once the island has turned.
    Later(0.3f, [this] {
        if (AudioManager* audio = Audio(); audio && Bank())
            audio->PlayMusic(_islandRotated ? Bank()->stones8_2 : Bank()->stones8, 0.5f);
    });
}

// ---- Init ----

void Level5::Init() {
    // The base comes first, then one of the two branches prepares the progress. Placing the player
    // and saving come last because they work on what that branch left behind.
    LevelBase::Init();
    if (HasProgressToRestore())
        Restore();
    else
        FirstRun();
    PlaceAtSavedCheckpoint();
    SaveProgress();
}

void Level5::FirstRun() {
    StartFreshProgress(0, 0);
    if (Portal* portal = _outPortal.Get()) portal->Activate();
    if (ActionTrigger* zone = _triggerPortalOut.Get()) {
        zone->SetActive(true);
        // Leaving the zone, not entering it, closes the way back: the player arrives inside it.
        // The zone then switches itself off, so this runs once. Restore puts the same three
        // objects in their final state straight away.
        zone->OnTriggerExitAction.Set([this] {
            if (engine::GameObject* blocker = _outPortalCollider.Get()) blocker->SetActive(false);
            if (Portal* portal = _outPortal.Get()) portal->Deactivate();
            if (ActionTrigger* z = _triggerPortalOut.Get()) z->SetActive(false);
        });
    }
}

// Returns the tier's restored count, or -1 when the tower is null or nothing is saved under the
// key. Callers treat 0 or more as proof that the tier was open, and rely on it to use the tower
// pointer without another null check. Progress must already exist, as it is not tested here.
int Level5::RestoreTier(Tarnel* tower, int tier, const char* key) {
    auto progress = Progress();
    if (!tower || !progress->tierPuzzles) return -1;
    auto it = progress->tierPuzzles->find(key);
    if (it == progress->tierPuzzles->end()) return -1;
    return PuzzleManager::SetTarnelTierPuzzles(tower, tier, it->second);
}

// Puts back a box that was already delivered: it appears on the symbol's own spot, disabled and
// without its spawn sound, and the spot is marked as triggered. Unlike SpawnCrystalBox it moves no
// camera, arms no spot and adds no replacement handler.
void Level5::PlaceCrystalBox(int symbol) {
    if (!_crystalBoxPrefab || !_symbolSpawner) return;
    engine::GameObject* go = engine::Instantiate(*_crystalBoxPrefab, _symbolSpawner->GetSpawnPosition(symbol),
                                                 engine::Quaternion(1, 0, 0, 0));
    if (CrystalBox* box = go ? go->GetComponent<CrystalBox>() : nullptr) {
        box->SetDisabled(true);
        box->SetCanPlaySpawnAudio(false);
    }
    _symbolSpawner->SetTriggered(symbol);
}

// Walks the chapter in playing order and applies the end state of each saved step, mostly without
// camera moves. Where the save stops between two steps, it schedules the start of the pending one
// instead, so the player is not left with nothing to do. Later blocks build on earlier ones, so
// their order matters.
void Level5::Restore() {
    auto progress = Progress();
    if (_outPortal) _outPortal->gameObject()->SetActive(false);
    if (_outPortalCollider) _outPortalCollider->SetActive(false);
    if (_triggerPortalOut) _triggerPortalOut->SetActive(false);

    bool tower1Completed = false;
    if (Tarnel* t1 = _firstTarnel.Get()) {
        // A saved tier was open, and a full one had already opened the next. With p1t1 full and no
        // p1t2 the tower ends at tier 2 and tower1Completed stays false; with p1t1 partly solved
        // it stays at tier 1.
        if (int n = RestoreTier(t1, 1, "p1t1"); n >= 0) {
            t1->SetUnlockedTier(1);
            if (n == LevelProgress::TierSize) t1->SetUnlockedTier(2);
        }
        if (int n = RestoreTier(t1, 2, "p1t2"); n >= 0) {
            t1->SetUnlockedTier(2);
            tower1Completed = n == LevelProgress::TierSize;
        }
    }
    if (Tarnel* t2 = _secondTarnel.Get()) {
        if (int n = RestoreTier(t2, 1, "p2t1"); n >= 0) {
            t2->SetUnlockedTier(1);
            if (n == LevelProgress::TierSize) t2->SetUnlockedTier(2);
        }
        if (RestoreTier(t2, 2, "p2t2") >= 0) t2->SetUnlockedTier(2);
    }
    // Without milestones there is nothing further to rebuild; every block below reads at least one
    // of them or depends on a step that saved one.
    if (!progress->levelPuzzles) return;
    const LevelProgress& p = *progress;
    const auto tierSaved = [&](const char* key) { return p.tierPuzzles && p.tierPuzzles->count(key) > 0; };

    // Covers a save made after the apples were shot but before any tower puzzle was solved, when
    // no tier entry exists to open the tower. The tier check keeps this from setting a tower that
    // RestoreTier has already moved to tier 2 back to 1.
    if (Has(p, "apples1") && !tierSaved("p1t1") && _firstTarnel) _firstTarnel->SetUnlockedTier(1);
    if (Has(p, "apples2")) {
        if (!tierSaved("p2t1") && _secondTarnel) _secondTarnel->SetUnlockedTier(1);
    } else if (tower1Completed && Has(p, "crystal1") && Has(p, "crystal2")) {
        // Tower 1 is done and both boxes are placed, but the blue apples were not finished, so
        // their camera look and spawn are played again. A short wait lets the level start first.
        Later(2, [this] { Look(_apple2LookAt, 4, 0.8f, 0, true); });
        Later(3, [this] {
            if (_apples2) _apples2->SpawnAll();
        });
    }
    if (Has(p, "laser1")) {
        if (LaserCannon* cannon = _laserCannon.Get()) {
            cannon->SetActive(true);
            // The tower blocks above must have run, since this reads their result. A tier of -1
            // means tower 1 is still locked, so the red apples are still needed and must appear
            // once the player takes the controls.
            if (_firstTarnel && _firstTarnel->CurrentTier() == -1)
                cannon->OnActivatedControls.Add(this, &Level5::OnActivatedCannonControls);
        }
        if (_triggerLaser1) _triggerLaser1->SetTriggerCompleted(true);
    }
    if (Has(p, "symbols") && _symbolSpawner) {
        // The saved spots have to be set before SpawnedSymbols is read, or the display would offer
        // symbols that have no spot in this save.
        _symbolSpawner->SetSpawns(Data(p, "symbols"));
        if (_boxPuzzleSymbol) _boxPuzzleSymbol->_availableSymbolIDs = _symbolSpawner->SpawnedSymbols();
        const std::vector<int> crystal1 = Data(p, "crystal1");
        if (Has(p, "crystal1") && !crystal1.empty())
            PlaceCrystalBox(crystal1.front());
        else
            Later(2, [this] { SpawnCrystalBox(); });
        const std::vector<int> crystal2 = Data(p, "crystal2");
        if (Has(p, "crystal2") && !crystal2.empty()) {
            PlaceCrystalBox(crystal2.front());
        } else if (!crystal1.empty()) {
            const int first = crystal1.front();
            // Resumes at the second box. If crystal1 holds 7, that box stands on spot 7; after two
            // seconds the step becomes 1 and the display is set to 7, so that the press inside
            // SpawnCrystalBox starts from the symbol it would have shown in play.
            Later(2, [this, first] {
                _crystalBoxStep = 1;
                if (_boxPuzzleSymbol) _boxPuzzleSymbol->SetCurrentSymbol(first);
                SpawnCrystalBox();
            });
        }
    }
    // What follows takes place on the turned island, so a save without this milestone is fully
    // restored here.
    if (!Has(p, "island")) return;
    _islandRotated = true;
    // The same rotation the turn in IE_Tarnel2Completed ends on, set in one go.
    if (_islands) _islands->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    if (_laserButtons) _laserButtons->SetActive(true, false, 0);
    for (PuzzleStone* stone : {_stonePuzzle1.Get(), _stonePuzzle2.Get()})
        if (stone) {
            stone->SetSymbolsActive(true, 0.1f, false);
            stone->SetColliderState(true);
        }
    for (const auto& hint : _stonePuzzleHints)
        if (MeshColorLerp* h = hint.Get()) h->LerpColor(true, 0, false, true);
    for (auto [stone, key] :
         {std::pair{_stonePuzzle1.Get(), "stone1"}, std::pair{_stonePuzzle2.Get(), "stone2"}})
        if (stone && Has(p, key)) {
            // The saved code replaces the one from InitCode and must be in place before the stone
            // is marked as completed. The count is rebuilt too: with one stone saved it starts at
            // 1, so solving the other in play reaches 2.
            stone->SetCode(Data(p, key));
            stone->SetCompleted();
            ++_stonePuzzlesCompletedCount;
        }
    if (_stonePuzzlesCompletedCount == 2) {
        if (_islandButtons) _islandButtons->ShowHint(0);
        if (_islandButtonsOrnament) _islandButtonsOrnament->SetActiveState(true);
        if (LaserCannon* cannon = _laserCannon.Get()) {
            cannon->SetActive(true);
            cannon->SetRotation(180);
        }
    }
    if (Has(p, "laser_buttons")) {
        if (_laserButtons) _laserButtons->SetCompleted();
        if (_laserButtonsOrnament) _laserButtonsOrnament->SetActiveState(true);
        if (_thirdTarnel) _thirdTarnel->SetUnlockedTier(1);
    }
    // Solved puzzles open the tier as well as the laser buttons do, so the second unlock only
    // repeats the first. A full tier brings the floating cubes; they are spawned before their
    // sequence is read for the hint.
    if (int n = RestoreTier(_thirdTarnel.Get(), 1, "p3t1"); n >= 0) {
        _thirdTarnel->SetUnlockedTier(1);
        if (n == LevelProgress::TierSize && _floatingCubes) {
            _floatingCubes->SpawnAll();
            if (_cubesHint) {
                _cubesHint->SetHintSequence(_floatingCubes->GetSequence());
                _cubesHint->PlayHint(1);
            }
        }
    }
    // Undoes the cubes and hint the block above has just started, so it has to come after it. In
    // play the three end towers open one after another with the camera; here they open together.
    if (Has(p, "floating_cubes")) {
        if (_floatingCubes) _floatingCubes->SetActive(false);
        if (_cubesHint) _cubesHint->Stop();
        if (_laserCannon) _laserCannon->SetRotation(0);
        for (Tarnel* t : {_fourthTarnel.Get(), _fifthTarnel.Get(), _sixthTarnel.Get()})
            if (t) t->SetUnlockedTier(1);
    }
    for (auto [tower, key] : {std::pair{_fourthTarnel.Get(), "p4t1"}, std::pair{_fifthTarnel.Get(), "p5t1"},
                              std::pair{_sixthTarnel.Get(), "p6t1"}})
        if (int n = RestoreTier(tower, 1, key); n >= 0) {
            tower->SetUnlockedTier(1);
            // Only full tiers count. With towers 4 and 5 full and 6 half solved the count is 2,
            // and finishing tower 6 in play brings it to 3 and starts the finale.
            if (n == LevelProgress::TierSize) ++_endTarnelsCompletedCount;
        }
    if (_endTarnelsCompletedCount == 3) {
        if (_connectPuzzle) _connectPuzzle->SetInactiveState(false, false, 0);
        if (_treeOutro) _treeOutro->SetTreeXRay();
    }
    if (Has(p, "connect_puzzle")) {
        if (_connectPuzzle) _connectPuzzle->gameObject()->SetActive(false);
        // The outro itself has no milestone, so a save from this point returns to the moment
        // before the final shot: the crystal beat plays without a follow-up, and firing at the
        // tree starts the outro.
        if (_treeOutro) _treeOutro->PlayCrystalBeat(2, {});
        if (_laserCannon) _laserCannon->SetInterceptFire(true, TreeTag, [this] { OnTreeOutroCannonShoot(); });
    }
}

// ---- Saves ----

void Level5::SaveMilestone(const char* key, std::optional<std::vector<int>> data) {
    if (GameSettings* settings = GameSettings::Instance())
        settings->SaveLevelPuzzle(LEVEL_ID, key, std::move(data), false);
}

void Level5::SaveTowerPuzzle(Tarnel* tower, int towerNumber, int tier, int index) {
    if (!tower) return;
    // Any tier other than 1 or 2 selects the third list. An index outside the list gives a null
    // puzzle, which is still passed on, with perfect as false.
    const auto& puzzles = tier == 1   ? tower->tier1Puzzles
                          : tier == 2 ? tower->tier2Puzzles
                                      : tower->tier3Puzzles;
    PuzzleBase* puzzle = index >= 0 && index < static_cast<int>(puzzles.size())
                             ? puzzles[static_cast<size_t>(index)].Get()
                             : nullptr;
    PuzzleManager::SavePuzzle(puzzle, LEVEL_ID, towerNumber, tier, index, puzzle && puzzle->IsPerfect());
}

// Indexes in use: 0 to 2 for puzzles in towers 1 to 3, 3 to 5 for towers 4 to 6, with 3 also saved
// when tower 2 is finished, 6 after tower 3, 7 after both stones, and 8 for the finale.
void Level5::SaveCheckpoint(int index) {
    if (GameSettings* settings = GameSettings::Instance()) settings->SaveTarnelInteraction(LEVEL_ID, index);
}

// Holds the player at the cannon without control while the camera shows a tower opening. Does
// nothing when the cannon is not active. The matching ResumeCannon comes from the tower's unlock
// handler, so each pause needs an unlock that leads to one.
void Level5::PauseCannon() {
    if (LaserCannon* cannon = _laserCannon.Get(); cannon && cannon->IsActive) {
        cannon->SetAbleToExit(false);
        cannon->SetControlsActive(false, 1);
    }
}

void Level5::ResumeCannon() {
    if (LaserCannon* cannon = _laserCannon.Get(); cannon && cannon->IsActive) {
        cannon->SetAbleToExit(true);
        cannon->SetControlsActive(true, 1);
    }
}

// ---- Steps in play ----

void Level5::OnTriggerLaser1() {
    SaveMilestone("laser1");
    Duck(4);
    Look(_laserCannonLookAt, 3, 0.8f, 1, true);
    if (LaserCannon* cannon = _laserCannon.Get()) {
        cannon->Activate(2);
        // The apples wait until the player really holds the controls, not until the cannon
        // appears.
        cannon->OnActivatedControls.Add(this, &Level5::OnActivatedCannonControls);
    }
}

void Level5::OnActivatedCannonControls() {
    // Removes itself, or each later use of the cannon would spawn the apples again.
    if (_laserCannon) _laserCannon->OnActivatedControls.Remove(this, &Level5::OnActivatedCannonControls);
    if (_apples1) _apples1->SpawnAll();
}

void Level5::OnFirstTarnelAppleDestroyed() {
    SaveMilestone("apples1");
    PauseCannon();
    Duck(5);
    if (Tarnel* t = _firstTarnel.Get()) {
        // The handler is added before Unlock so that the end of the unlock cannot be missed; it is
        // what gives the cannon back.
        t->AfterUnlockAction().Add(this, &Level5::OnFirstTarnelUnlocked);
        t->Unlock(1, 1, true);
        Look(t->completionCameraTarget, 4.5f, 0.8f, 1, true);
    }
}

void Level5::OnFirstTarnelUnlocked() {
    // Meant for the first unlock only. Left in place, it would also answer later ones, such as
    // that of tier 2.
    if (_firstTarnel) _firstTarnel->AfterUnlockAction().Remove(this, &Level5::OnFirstTarnelUnlocked);
    ResumeCannon();
}

void Level5::OnTarnel1Tier1PuzzleCompleted(int index) {
    SaveTowerPuzzle(_firstTarnel.Get(), 1, 1, index);
    SaveCheckpoint(0);
    // Runs for each solved puzzle but opens tier 2 only when the count reaches TierSize; index 0
    // is tier 1.
    if (_firstTarnel && _firstTarnel->GetTierProgress(0) == LevelProgress::TierSize)
        _firstTarnel->Unlock(2, 0.5f, true);
}

void Level5::OnTarnel1Tier2PuzzleCompleted(int index) {
    SaveTowerPuzzle(_firstTarnel.Get(), 1, 2, index);
    SaveCheckpoint(0);
    if (!_firstTarnel || _firstTarnel->GetTierProgress(1) != LevelProgress::TierSize) return;
    Duck(6);
    _firstTarnel->CompleteTarnel(true);
    if (_symbolSpawner) {
        // Init must run before the symbols are read. The display and the save get the same list,
        // so a restored game offers the same spots.
        _symbolSpawner->Init();
        if (_boxPuzzleSymbol) _boxPuzzleSymbol->_availableSymbolIDs = _symbolSpawner->SpawnedSymbols();
        SaveMilestone("symbols", _symbolSpawner->SpawnedSymbols());
    }
    Later(4, [this] { SpawnCrystalBox(); });
}

// Serves the first box, the second and replacements for lost ones; _crystalBoxStep decides which
// delivery is armed. From step 2 on, neither branch arms a spot.
void Level5::SpawnCrystalBox() {
    Look(_crystalBoxLookAt, 3, 0.8f, 0, true);
    if (_crystalBoxPrefab && _crystalBoxSpawn) {
        engine::GameObject* go = engine::Instantiate(*_crystalBoxPrefab, _crystalBoxSpawn->position(),
                                                     engine::Quaternion(1, 0, 0, 0));
        _crystalBox = go ? go->GetComponent<CrystalBox>() : nullptr;
    }
    PuzzleSymbol* display = _boxPuzzleSymbol.Get();
    if (_crystalBoxStep == 0) {
        if (display) {
            display->Activate(1);
            if (_symbolSpawner)
                _symbolSpawner->AcceptOnly(display->_currentSymbolIndex,
                                           [this](int symbol) { OnCrystalBoxTrigger(symbol); });
        }
    } else if (_crystalBoxStep == 1) {
        Later(1, [this] {
            PuzzleSymbol* d = _boxPuzzleSymbol.Get();
            if (!d) return;
            // The press changes the display first, and the symbol index is read after it, so the
            // spot that is armed matches what the player now sees.
            d->StoneButtonPressed(true);
            if (_symbolSpawner)
                _symbolSpawner->AcceptOnly(d->_currentSymbolIndex,
                                           [this](int symbol) { OnCrystalBoxTrigger(symbol); });
        });
    }
    // A box lost in a destroying zone is replaced.
    if (CrystalBox* box = _crystalBox.Get()) box->OnDestroyed.Add(this, &Level5::SpawnCrystalBox);
}

void Level5::OnCrystalBoxTrigger(int symbol) {
    // A placed box's spot takes no other box.
    if (_symbolSpawner) _symbolSpawner->SetActiveTrigger(symbol, false, nullptr);
    if (_crystalBoxStep == 0) {
        SaveMilestone("crystal1", std::vector<int>{symbol});
        Later(1, [this] { SpawnCrystalBox(); });
    } else if (_crystalBoxStep == 1) {
        SaveMilestone("crystal2", std::vector<int>{symbol});
        Later(1, [this] { Look(_apple2LookAt, 4, 0.8f, 0, true); });
        Later(2.4f, [this] {
            if (_apples2) _apples2->SpawnAll();
        });
    }
    // Raised at once, while the next spawn waits a second, so SpawnCrystalBox already sees the new
    // step. The first delivery saves crystal1 and moves 0 to 1, the delayed spawn then takes the
    // second branch, and the next delivery saves crystal2 and moves 1 to 2.
    ++_crystalBoxStep;
}

void Level5::OnAllBlueAppleDestroyed() {
    SaveMilestone("apples2");
    // The same pause, unlock and resume pattern as for the red apples, here for tower 2.
    PauseCannon();
    if (_apples2) _apples2->Hide();
    Duck(5);
    if (Tarnel* t = _secondTarnel.Get()) {
        t->AfterUnlockAction().Add(this, &Level5::OnSecondTarnelUnlocked);
        t->Unlock(1, 1, true);
        Look(t->completionCameraTarget, 4.5f, 0.8f, 1, true);
    }
}

void Level5::OnSecondTarnelUnlocked() {
    if (_secondTarnel) _secondTarnel->AfterUnlockAction().Remove(this, &Level5::OnSecondTarnelUnlocked);
    ResumeCannon();
}

void Level5::OnTarnel2Tier1PuzzleCompleted(int index) {
    SaveTowerPuzzle(_secondTarnel.Get(), 2, 1, index);
    SaveCheckpoint(1);
    if (_secondTarnel && _secondTarnel->GetTierProgress(0) == LevelProgress::TierSize)
        _secondTarnel->Unlock(2, 0.5f, true);
}

void Level5::OnTarnel2Tier2PuzzleCompleted(int index) {
    SaveTowerPuzzle(_secondTarnel.Get(), 2, 2, index);
    SaveCheckpoint(1);
    if (!_secondTarnel || _secondTarnel->GetTierProgress(1) != LevelProgress::TierSize) return;
    SaveCheckpoint(3);
    // Saved before the turn is played, so quitting during it brings the player back to an island
    // that has already turned.
    SaveMilestone("island");
    Duck(0);
    _secondTarnel->CompleteTarnel(true);
    // The cannon stays off through the turn and comes back when both stone puzzles are solved.
    if (_laserCannon) _laserCannon->SetActive(false);
    StartCoroutine(IE_Tarnel2Completed());
}

engine::Routine Level5::IE_Tarnel2Completed() {
    co_await engine::WaitForSeconds(4);
    Look(_buttonsOrnamentLookAt, 2.5f, 0.8f, 0, true);
    if (_laserButtons) _laserButtons->SetActive(true, true, 1);
    co_await engine::WaitForSeconds(5.5f);
    if (AudioManager* audio = Audio()) {
        audio->StopMusic(0.3f);
        Later(1, [] {
            if (AudioManager* a = Audio(); a && Bank()) a->PlayMusic(Bank()->stones8_2, 0.5f);
        });
        if (Bank()) audio->PlayEffect(Bank()->islandMove, false, 0.8f, false);
    }
    if (CameraDirector* director = CameraDirector::Instance()) director->CameraShake(0.4f, 0.0007f, true);
    if (engine::Transform* islands = _islands.Get()) {
        const engine::Quaternion from = islands->localRotation();
        for (float t = 0; t < 1;) {
            // The factor 0.125 makes the turn last 1 / 0.125 = 8 seconds at any frame rate. The
            // last step can overshoot, for example from 0.998 to 1.006, so the value is capped at
            // 1 and the island lands exactly on its target.
            t += engine::Time::DeltaTime() * 0.125f;
            // Fetched again each frame, because the object may be gone after a wait.
            if (engine::Transform* i = _islands.Get())
                i->SetLocalRotation(engine::Slerp(from, engine::Quaternion(1, 0, 0, 0), std::min(t, 1.0f)));
            co_await engine::WaitForEndOfFrame();
        }
    }
    co_await engine::WaitForSeconds(0.5f);
    // The camera is not taken from a player who has a puzzle open; the stones are enabled either
    // way.
    if (GameGUI* gui = GameGUI::Instance(); !gui || !gui->IsSolvingPuzzle())
        Look(_stoneSymbolsLookAt, 2.5f, 0.8f, 0, true);
    if (_stonePuzzle1) _stonePuzzle1->SetSymbolsActive(true, 1, true);
    if (_stonePuzzle2) _stonePuzzle2->SetSymbolsActive(true, 1.1f, true);
    for (PuzzleStone* stone : {_stonePuzzle1.Get(), _stonePuzzle2.Get()})
        if (stone) stone->SetColliderState(true);
    for (const auto& hint : _stonePuzzleHints)
        if (MeshColorLerp* h = hint.Get()) h->LerpColor(true, 0, false, true);
}

void Level5::OnStonePuzzleCompleted(int index) {
    PuzzleStone* stone = index == 1 ? _stonePuzzle1.Get() : _stonePuzzle2.Get();
    // The code is saved along with the result, because InitCode runs again at the next start and
    // Restore has to put this one back.
    SaveMilestone(index == 1 ? "stone1" : "stone2", stone ? std::optional(stone->GetCode()) : std::nullopt);
    ++_stonePuzzlesCompletedCount;
    // The stones can be solved in either order; only the second one goes on. The count includes
    // stones solved in an earlier session.
    if (_stonePuzzlesCompletedCount != 2) return;
    SaveCheckpoint(7);
    Duck(3.5f);
    // The first look does not return to the player, since its follow-up goes straight on to the
    // cannon, and that one returns.
    Look(_islandButtonsLookAt, 2.5f, 0.8f, 1, false,
         [this] { Look(_laserCannonLookAt, 2.5f, 0.8f, 0, true); });
    if (_islandButtons) _islandButtons->ShowHint(1.8f);
    if (_islandButtonsOrnament) _islandButtonsOrnament->Activate(1.8f);
    if (LaserCannon* cannon = _laserCannon.Get()) {
        cannon->SetActive(true);
        cannon->SetRotation(180);
        cannon->Activate(6.5f);
    }
}

void Level5::OnLaserButtonsCompleted() {
    SaveMilestone("laser_buttons");
    Duck(5);
    // The buttons are hit from the cannon, so it is held here until OnThirdTarnelUnlocked.
    PauseCannon();
    if (_laserButtonsOrnament) _laserButtonsOrnament->Activate(0);
    if (Tarnel* t = _thirdTarnel.Get()) {
        t->AfterUnlockAction().Add(this, &Level5::OnThirdTarnelUnlocked);
        t->Unlock(1, 1, true);
        Look(t->completionCameraTarget, 4.5f, 0.8f, 1, true);
    }
}

void Level5::OnThirdTarnelUnlocked() {
    if (_thirdTarnel) _thirdTarnel->AfterUnlockAction().Remove(this, &Level5::OnThirdTarnelUnlocked);
    ResumeCannon();
}

void Level5::OnTarnel3Tier1PuzzleCompleted(int index) {
    SaveTowerPuzzle(_thirdTarnel.Get(), 3, 1, index);
    SaveCheckpoint(2);
    // This tower has a single tier in use, so a full first tier completes it.
    if (!_thirdTarnel || _thirdTarnel->GetTierProgress(0) != LevelProgress::TierSize) return;
    SaveCheckpoint(6);
    Duck(6);
    _thirdTarnel->CompleteTarnel(true);
    if (_laserCannon) _laserCannon->SetActive(true);
    StartCoroutine(IE_Tarnel3Completed());
}

engine::Routine Level5::IE_Tarnel3Completed() {
    co_await engine::WaitForSeconds(4);
    Look(_floatingStonesLookAt, 3.5f, 0.8f, 0, false);
    co_await engine::WaitForSeconds(1);
    // Spawned one second into the look, so the cubes appear while the camera is on them.
    if (_floatingCubes) _floatingCubes->SpawnAll();
    co_await engine::WaitForSeconds(3.5f);
    // Starts 1 + 3.5 = 4.5 seconds after the previous look, just past its 0.8 transition and 3.5
    // hold. Shortening the waits would cut that look off.
    Look(_cubesHintLookAt, 9.5f, 0.8f, 0, true);
    if (_cubesHint && _floatingCubes) {
        _cubesHint->SetHintSequence(_floatingCubes->GetSequence());
        _cubesHint->PlayHint(1);
    }
}

void Level5::OnDestroyedFloatingCubes() {
    SaveMilestone("floating_cubes");
    // This one pause covers three unlocks in a row: tower 4's handler opens tower 5, tower 5's
    // opens tower 6, and only tower 6's gives the cannon back.
    PauseCannon();
    if (_cubesHint) _cubesHint->Stop();
    if (Tarnel* t = _fourthTarnel.Get()) {
        t->AfterUnlockAction().Add(this, &Level5::OnTarnel4Unlocked);
        t->Unlock(1, 0.7f, true);
        Look(t->completionCameraTarget, 3.5f, 0.8f, 1, false);
    }
}

void Level5::OnTarnel4Unlocked() {
    if (_fourthTarnel) _fourthTarnel->AfterUnlockAction().Remove(this, &Level5::OnTarnel4Unlocked);
    if (Tarnel* t = _fifthTarnel.Get()) {
        t->AfterUnlockAction().Add(this, &Level5::OnTarnel5Unlocked);
        t->Unlock(1, 0, true);
        // Still no return to the player; the camera comes back after tower 6.
        Look(t->completionCameraTarget, 3.2f, 0.8f, 0.2f, false);
    }
}

void Level5::OnTarnel5Unlocked() {
    if (_fifthTarnel) _fifthTarnel->AfterUnlockAction().Remove(this, &Level5::OnTarnel5Unlocked);
    if (Tarnel* t = _sixthTarnel.Get()) {
        t->AfterUnlockAction().Add(this, &Level5::OnTarnel6Unlocked);
        t->Unlock(1, 0, true);
        Look(t->completionCameraTarget, 3.2f, 0.8f, 0.2f, true);
    }
}

void Level5::OnTarnel6Unlocked() {
    if (_sixthTarnel) _sixthTarnel->AfterUnlockAction().Remove(this, &Level5::OnTarnel6Unlocked);
    ResumeCannon();
}

void Level5::EndTowerCompleted(Tarnel* tower, int towerNumber, int index, int checkpoint) {
    SaveTowerPuzzle(tower, towerNumber, 1, index);
    SaveCheckpoint(checkpoint);
    if (!tower || tower->GetTierProgress(0) != LevelProgress::TierSize) return;
    Duck(6);
    ++_endTarnelsCompletedCount;
    // The count is raised first, so the argument is true for the first and second finished tower
    // and false for the third, whichever towers those are. The third hands over to the connect
    // puzzle instead.
    tower->CompleteTarnel(_endTarnelsCompletedCount < 3);
    if (_endTarnelsCompletedCount == 3) OnEndTarnelsCompleted();
}

void Level5::OnTarnel4Tier1PuzzleCompleted(int index) {
    EndTowerCompleted(_fourthTarnel.Get(), 4, index, 3);
}

void Level5::OnTarnel5Tier1PuzzleCompleted(int index) {
    EndTowerCompleted(_fifthTarnel.Get(), 5, index, 4);
}

void Level5::OnTarnel6Tier1PuzzleCompleted(int index) {
    EndTowerCompleted(_sixthTarnel.Get(), 6, index, 5);
}

void Level5::OnEndTarnelsCompleted() {
    SaveCheckpoint(8);
    if (_treeOutro) _treeOutro->SetTreeXRay();
    // The unlocked state has no milestone of its own: Restore works it out from three full end
    // towers.
    Later(4, [this] {
        Look(_connectPuzzleLookAt, 2.5f, 0.8f, 0, true);
        if (_connectPuzzle) _connectPuzzle->SetInactiveState(false, true, 3.1f);
    });
}

void Level5::OnPuzzleConnectCompleted() {
    PuzzleConnect* connect = _connectPuzzle.Get();
    SaveMilestone("connect_puzzle", connect ? std::optional(connect->_gridMatrix) : std::nullopt);
    if (connect) connect->ActivateDissolve(1, 0.7f, true);
    Look(_connectPuzzleLookAt, 2.5f, 0.8f, 1.4f, false);
    if (_treeOutro)
        _treeOutro->PlayCrystalBeat(2.4f, [this] {
            Look(_laserCannonLookAt, 3, 0.8f, 0, true);
            if (_laserCannon) _laserCannon->Activate(1.5f);
        });
    // Armed right away, before the beat's callback activates the cannon, so the first shot at the
    // tree is already caught.
    if (_laserCannon) _laserCannon->SetInterceptFire(true, TreeTag, [this] { OnTreeOutroCannonShoot(); });
}

// Called by the caught shot at the tree. The cannon is taken from the player and not returned,
// since the outro leads to the end zone.
void Level5::OnTreeOutroCannonShoot() {
    if (LaserCannon* cannon = _laserCannon.Get(); cannon && cannon->IsActive) {
        cannon->_isInteractable = false;
        cannon->SetControlsActive(false, 0);
    }
    if (TreeOutroDirector* outro = _treeOutro.Get()) {
        // Set before Play so that the white-out finds its handler.
        outro->OnWhiteOut = [this] { OnTreeOutroWhiteOut(); };
        outro->Play();
    }
}

void Level5::OnTreeOutroWhiteOut() {
    SaveCheckpoint(8);
    // From here on, walking into the zone sets _triggeredEnd and ends the chapter. The early
    // towers and the first trigger are cleared away while the screen is white.
    if (ActionTrigger* end = _endLevelTrigger.Get()) end->SetActive(true);
    if (_triggerLaser1) _triggerLaser1->gameObject()->SetActive(false);
    for (Tarnel* t : {_firstTarnel.Get(), _secondTarnel.Get(), _thirdTarnel.Get()})
        if (t) t->SetVisible(false, 0, true, false);
}

// ---- The connect puzzle's finger hint ----

void Level5::OnInputChanged(InputTypes input) {
    PuzzleConnect* connect = _connectPuzzle.Get();
    // Input changes matter only while the connect puzzle is open.
    if (!connect || !connect->isActive) return;
    if (GamepadUIController* pad = GamepadUIController::Instance())
        pad->SetHelpVisibleState(static_cast<int>(PuzzleType::connect), input == InputTypes::Gamepad);
    // Hidden through alpha rather than by switching the object off, so the finger shows again when
    // the player leaves the gamepad, and HideFinger remains the one that ends the hint.
    if (engine::CanvasGroup* group = _fingerCanvasGroup.Get())
        group->alpha = input == InputTypes::Gamepad ? 0.0f : 1.0f;
}

void Level5::PuzzleConnect_OnPuzzleClickedCallback() {
    // Each click restarts the three seconds, so at most one wait is pending and the finger appears
    // only after the player has paused.
    StopCoroutine(_fingerWait);
    _fingerWait = StartCoroutine(IE_WaitForFingerTutorial(_connectPuzzle, _fingerTutorial1));
}

engine::Routine Level5::IE_WaitForFingerTutorial(engine::Ref<PuzzleConnect> puzzle,
                                                 engine::Ref<engine::GameObject> finger) {
    co_await engine::WaitForSeconds(3);
    PuzzleConnect* p = puzzle.Get();
    engine::GameObject* f = finger.Get();
    // The puzzle may have been solved, closed or destroyed during the wait, so everything is
    // checked again before the finger is shown.
    if (!p || !f || p->IsCompleted() || !p->isActive) co_return;
    f->SetActive(true);
    _fingerCanvasGroup = f->GetComponent<engine::CanvasGroup>();
    if (engine::CanvasGroup* group = _fingerCanvasGroup.Get()) {
        InputManager* input = InputManager::Instance();
        // Sets the starting visibility by the same rule as OnInputChanged, which hears only later
        // changes.
        group->alpha = input && input->CurrentInput() == InputTypes::Gamepad ? 0.0f : 1.0f;
    }
    FixFingerSprite(f);
    if (UITransform* move = f->GetComponent<UITransform>()) {
        // The callback keeps a Ref instead of the raw pointer, because the finger may be gone when
        // the first run of the animation ends.
        engine::Ref<UITransform> loop(move);
        move->Play(
            0, true, {},
            [loop] {
                if (UITransform* m = loop.Get()) m->Play(0, true, {}, {}, true);
            },
            false);
    }
    p->OnSwipeCompleted.Add([this] { HideFinger(); });
}

void Level5::HideFinger() {
    if (engine::GameObject* finger = _fingerTutorial1.Get()) finger->SetActive(false);
}

void Level5::PuzzleConnect_OnExitClickedCallback() {
    // The wait is stopped as well as the finger hidden; otherwise a pending wait could still bring
    // the finger up after the player has left.
    StopCoroutine(_fingerWait);
    HideFinger();
}
