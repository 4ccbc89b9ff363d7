/*
 * Declares the component that runs one chapter: references to the scene's towers, puzzles,
 * spawners and camera targets, and one callback for each event that moves the chapter on. Control
 * arrives through the engine hooks Start, Update, OnDestroy and Init, then through the On...
 * handlers, while routines and Later cover steps that take time. The handlers share the counters
 * and flags held as plain members, and the private helpers take care of saving, restoring and
 * pausing. The scene objects are held through handles and belong to the scene; the end sequence is
 * held by value and lives as long as the level.
 */
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Routine.h"
#include "engine/ui/Canvas.h"
#include "game/effects/MeshColorLerp.h"
#include "game/input/InputTypes.h"
#include "game/levels/LevelBase.h"
#include "game/levels/LevelEndSequence.h"

// Names are enough here because the header uses these types solely through handles and pointers.
// Code that calls their methods has to include the full headers.
class ActionTrigger;
class AppleSpawner;
class CrystalBox;
class CubeSpawner;
class CubeSymbolHints;
class LaserCannon;
class Ornament;
class Portal;
class PuzzleBase;
class PuzzleButtonsHelper;
class PuzzleButtonsLaser;
class PuzzleConnect;
class PuzzleStone;
class PuzzleSymbol;
class SymbolSpawner;
class Tarnel;
class TreeOutroDirector;
class Trigger;

// The island of eight stones: six towers opened one after another with the enterable cannon (apples,
// crystal boxes carried to symbol spots, the island's turn with its stone puzzles and shot board, the
// floating cubes), then the swapping puzzle that wakes the tree's crystal and the tree shot down from
// the cannon. Every milestone is saved the moment it happens and restored without animation.
class Level5 : public LevelBase {
    TARNEL_OBJECT(Level5)
public:
    static constexpr const char* TreeTag = "TreeOutro";
    static constexpr int CheckpointCount = 9;

    engine::Ref<ActionTrigger> _triggerPortalOut;
    engine::Ref<Portal> _outPortal;
    engine::Ref<engine::GameObject> _outPortalCollider;
    engine::Ref<Trigger> _triggerLaser1;
    engine::Ref<Tarnel> _firstTarnel;
    engine::Ref<Tarnel> _secondTarnel;
    engine::Ref<Tarnel> _thirdTarnel;
    engine::Ref<Tarnel> _fourthTarnel;
    engine::Ref<Tarnel> _fifthTarnel;
    engine::Ref<Tarnel> _sixthTarnel;
    engine::Ref<LaserCannon> _laserCannon;
    engine::Ref<engine::Transform> _laserCannonLookAt;
    engine::Ref<engine::Transform> _appleLookAt;
    engine::Ref<engine::Transform> _apple2LookAt;
    engine::Ref<AppleSpawner> _apples1;
    engine::Ref<AppleSpawner> _apples2;
    engine::Ref<engine::Transform> _crystalBoxSpawn;
    // Unlike the handles around it, this is shared ownership: the prefab stays loaded for as long
    // as the level holds the pointer, so a new box can be made from it late in the chapter.
    std::shared_ptr<engine::Prefab> _crystalBoxPrefab;
    engine::Ref<engine::Transform> _crystalBoxLookAt;
    engine::Ref<PuzzleSymbol> _boxPuzzleSymbol;
    engine::Ref<SymbolSpawner> _symbolSpawner;
    engine::Ref<engine::Transform> _islands;
    engine::Ref<PuzzleButtonsHelper> _islandButtons;
    engine::Ref<Ornament> _islandButtonsOrnament;
    engine::Ref<Ornament> _laserButtonsOrnament;
    engine::Ref<PuzzleButtonsLaser> _laserButtons;
    engine::Ref<PuzzleStone> _stonePuzzle1;
    engine::Ref<PuzzleStone> _stonePuzzle2;
    std::vector<engine::Ref<MeshColorLerp>> _stonePuzzleHints;
    engine::Ref<CubeSpawner> _floatingCubes;
    engine::Ref<CubeSymbolHints> _cubesHint;
    engine::Ref<PuzzleConnect> _connectPuzzle;
    engine::Ref<engine::Transform> _connectPuzzleLookAt;
    engine::Ref<engine::GameObject> _fingerTutorial1;
    engine::Ref<engine::Transform> _buttonsOrnamentLookAt;
    engine::Ref<engine::Transform> _stoneSymbolsLookAt;
    engine::Ref<engine::Transform> _islandButtonsLookAt;
    engine::Ref<engine::Transform> _floatingStonesLookAt;
    engine::Ref<engine::Transform> _cubesHintLookAt;
    engine::Ref<TreeOutroDirector> _treeOutro;
    engine::Ref<ActionTrigger> _endLevelTrigger;
    // These counters and flags start from zero on each load. Whatever restores a saved chapter has
    // to bring them up to date, or the next completion is counted from the wrong place.
    int _crystalBoxStep = 0;
    int _stonePuzzlesCompletedCount = 0;
    int _endTarnelsCompletedCount = 0;
    bool _triggeredEnd = false;
    bool _islandRotated = false;
    engine::Ref<engine::CanvasGroup> _fingerCanvasGroup;
    engine::Ref<CrystalBox> _crystalBox;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Init() override;

    engine::Routine IE_DelayMusic();
    void OnInputChanged(InputTypes input);
    void PuzzleConnect_OnPuzzleClickedCallback();
    // Both handles are taken by value because a coroutine outlives the call that started it. A
    // reference parameter could dangle after the first wait, whereas a copied handle can be tested
    // again.
    engine::Routine IE_WaitForFingerTutorial(engine::Ref<PuzzleConnect> puzzle,
                                             engine::Ref<engine::GameObject> finger);
    void PuzzleConnect_OnExitClickedCallback();
    void OnLaserControlsMusicEnabled();
    void OnLaserControlsMusicDisabled();

    void OnTriggerLaser1();
    void OnActivatedCannonControls();
    void OnFirstTarnelAppleDestroyed();
    void OnFirstTarnelUnlocked();
    void OnTarnel1Tier1PuzzleCompleted(int index);
    void OnTarnel1Tier2PuzzleCompleted(int index);
    void SpawnCrystalBox();
    // The symbol is the one held by the spot the box entered.
    void OnCrystalBoxTrigger(int symbol);
    void OnAllBlueAppleDestroyed();
    void OnSecondTarnelUnlocked();
    void OnTarnel2Tier1PuzzleCompleted(int index);
    void OnTarnel2Tier2PuzzleCompleted(int index);
    engine::Routine IE_Tarnel2Completed();
    void OnStonePuzzleCompleted(int index);
    void OnLaserButtonsCompleted();
    void OnThirdTarnelUnlocked();
    void OnTarnel3Tier1PuzzleCompleted(int index);
    engine::Routine IE_Tarnel3Completed();
    void OnDestroyedFloatingCubes();
    void OnTarnel4Unlocked();
    void OnTarnel5Unlocked();
    void OnTarnel6Unlocked();
    void OnTarnel4Tier1PuzzleCompleted(int index);
    void OnTarnel5Tier1PuzzleCompleted(int index);
    void OnTarnel6Tier1PuzzleCompleted(int index);
    void OnEndTarnelsCompleted();
    void OnPuzzleConnectCompleted();
    void OnTreeOutroCannonShoot();
    void OnTreeOutroWhiteOut();

    // The reference points into this object, so it must not be kept beyond the level's life; being
    // const, it lets callers read the sequence but not drive it.
    const LevelEndSequence& EndSequence() const { return _end; }

private:
    void Restore();
    void FirstRun();
    // Restores tier (1..3) of a tower from its saved key; the count restored, or -1 without the key.
    int RestoreTier(Tarnel* tower, int tier, const char* key);
    void PlaceCrystalBox(int symbol);
    // Leaving data out stores no form at all, which differs from passing an empty list. Milestones
    // that are simply done or not done need nothing but the key.
    void SaveMilestone(const char* key, std::optional<std::vector<int>> data = std::nullopt);
    void SaveTowerPuzzle(Tarnel* tower, int towerNumber, int tier, int index);
    void SaveCheckpoint(int index);
    void PauseCannon();
    void ResumeCannon();
    void EndTowerCompleted(Tarnel* tower, int towerNumber, int index, int checkpoint);
    void HideFinger();
    // The action runs after the caller has returned, so it must capture values or handles, not
    // references to the caller's locals.
    void Later(float wait, std::function<void()> action);

    LevelEndSequence _end;
    // Kept as a member so that a method other than the one that started the wait can stop it.
    engine::Coroutine _fingerWait;
};
