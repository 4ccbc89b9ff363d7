/*
 * Declares the script of one chapter as a set of event handlers that work on scene references,
 * counters and coroutines. Saved progress, hints and quality settings come from LevelBase, and
 * this class adds the chapter's own puzzle handlers and its finale. The handlers share their state
 * through the private members at the end of the class, and work that spans several frames is
 * declared as routines returning engine::Routine. A few const accessors let outside code follow
 * the counters and flags without changing them.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/math/Curve.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"
#include "game/effects/MaterialSwaps.h"
#include "game/effects/MeshColorLerp.h"
#include "game/effects/MeshDissolve.h"
#include "game/effects/SonarRings.h"
#include "game/effects/SoundSource.h"
#include "game/levels/LevelBase.h"
#include "game/levels/LevelEndSequence.h"
#include "game/puzzles/PuzzleButtons.h"
#include "game/puzzles/PuzzleSequence.h"
#include "game/puzzles/PuzzleSequenceLinker.h"
#include "game/puzzles/PuzzleSlots.h"
#include "game/puzzles/PuzzleStone.h"
#include "game/puzzles/PuzzleSwitchesLinker.h"
#include "game/puzzles/PuzzleSymbol.h"
#include "game/ui/UIScale.h"
#include "game/world/ActionTrigger.h"
#include "game/world/Door.h"
#include "game/world/LaserCannon.h"
#include "game/world/LaserCatcher.h"
#include "game/world/LaserShooter.h"
#include "game/world/LaserTarget.h"
#include "game/world/LightningBridge.h"
#include "game/world/LinkedPortals.h"
#include "game/world/MovingObject.h"
#include "game/world/Ornament.h"
#include "game/world/RotateObject.h"
#include "game/world/SlidingDoor.h"
#include "game/world/SymbolSpawner.h"
#include "game/world/Tarnel.h"

// The planetarium, the last chapter. A boat brings the player ashore; a number lock raises tower 1,
// whose completion wakes the gate's symbol displays; tower 2 and a push-stone puzzle free a bridge, a
// sequence opens the second gate and the portal across the water; the switches and two courtyard
// puzzles wake three coloured catchers that build a lightning bridge, two stone puzzles close its
// middle; tower 3 turns and sinks to lower the drawbridge; a puzzle reveals the teleporter into the
// ring tower, whose puzzles stop its rings. Then the cannon shoots three stars out of the dome, a sonar
// maze rises around a crystal, and the boat carries the player out of the game.
class Level6 : public LevelBase {
    TARNEL_OBJECT(Level6)
public:
    // These constants are static and public, so a test can read the waits and the state name
    // without creating a chapter.
    static constexpr const char* BoatIntroState = "BoatIntro";
    static constexpr float MusicWait = 3;
    static constexpr float FinishAfter = 0.6f;
    static constexpr float HandOffAfter = 4.5f;
    // A ring that never reaches rest by its own turning is snapped there after this long.
    static constexpr float RingRestLimit = 10;
    static constexpr float SonarIntensity = 5;

    // The values run without gaps from 0 to 7. PlaceAtSavedCheckpoint in the base uses a saved
    // number as a plain index into playerCheckpoints, with -1 for none, so a new entry in the
    // middle would shift the meaning of numbers already stored and the list in the scene would
    // have to shift with it.
    enum Checkpoint {
        BoatCheckpoint = 0,
        LandingCheckpoint,
        Tower1Checkpoint,
        Tower2Checkpoint,
        CourtyardCheckpoint,
        Tower3Checkpoint,
        RingTowerCheckpoint,
        MazeCheckpoint,
    };

    // Scene objects are held as Ref, and Get can give null when nothing is assigned. LevelBase
    // tests such results before using them, and code working on the references below needs the
    // same care.
    engine::Ref<engine::Animator> _boatIntro;
    engine::Ref<ActionTrigger> _introTrigger;
    engine::Ref<PuzzleSlots> _slotsPuzzle;
    engine::Ref<Tarnel> _firstTarnel;
    engine::Ref<SymbolSpawner> _gateSymbols;
    std::vector<engine::Ref<UIScale>> _gateSymbolsEffect;
    engine::Ref<Ornament> _gateSymbolOrnament;
    engine::Ref<PuzzleSymbol> _gateSymbolPuzzle1;
    engine::Ref<PuzzleSymbol> _gateSymbolPuzzle2;
    engine::Ref<PuzzleSymbol> _gateSymbolPuzzle3;
    engine::Ref<SlidingDoor> _gate;
    engine::Ref<engine::Transform> _gateSymbolLookAt;
    engine::Ref<engine::Transform> _courtyardDoorLookAt;
    engine::Ref<Door> _courtyardDoor;
    engine::Ref<Tarnel> _secondTarnel;
    engine::Ref<PuzzleButtons> _puzzleButtons;
    engine::Ref<SlidingDoor> _gate2;
    engine::Ref<PuzzleSequenceLinker> _gate2Sequence;
    engine::Ref<PuzzleSequence> _gate2PuzzleSequence1;
    std::vector<engine::Ref<UIScale>> _gate2BridgeEffect;
    engine::Ref<engine::GameObject> _bridgeBlock;
    engine::Ref<engine::Transform> _bridgePuzzleLookAt;
    engine::Ref<engine::Transform> _bridgeMiddleLookAt;
    engine::Ref<engine::Transform> _bridgeLookAt;
    engine::Ref<LinkedPortals> _bridgePortal;
    engine::Ref<ActionTrigger> _bridgePortalStartTrigger;
    engine::Ref<ActionTrigger> _bridgePortalEndTrigger;
    engine::Ref<PuzzleStone> _stonePuzzle1;
    engine::Ref<PuzzleStone> _stonePuzzle2;
    std::vector<engine::Ref<MeshColorLerp>> _stonePuzzleHints;
    engine::Ref<Tarnel> _thirdTarnel;
    std::vector<engine::Ref<MovingObject>> _drawBridgeChains;
    engine::Ref<Door> _drawBridge;
    engine::Ref<engine::ParticleSystem> _drawBridgeParticles;
    engine::Ref<LightningBridge> _lightningBridge;
    engine::Ref<LaserShooter> _courtyardLaser;
    std::vector<engine::Ref<LaserCatcher>> _courtyardLaserCatchers;
    engine::Ref<PuzzleSwitchesLinker> _courtyardSwitches;
    engine::Ref<MovingObject> _stoneLeft;
    engine::Ref<MovingObject> _stoneMiddle;
    engine::Ref<MovingObject> _stoneRight;
    // Left, middle and right each have a catcher here, a completion handler and a colour member
    // further down, so a change to one side has to be carried through all of these.
    engine::Ref<LaserCatcher> _laserCatcherLeft;
    engine::Ref<LaserCatcher> _laserCatcherMiddle;
    engine::Ref<LaserCatcher> _laserCatcherRight;
    // Held through the base type, so code here can rely only on what PuzzleBase offers, and the
    // kind of puzzle behind each reference can change without touching this class.
    engine::Ref<PuzzleBase> _courtyardPuzzle1;
    engine::Ref<PuzzleBase> _courtyardPuzzle2;
    engine::Ref<PuzzleBase> _towerPuzzle;
    engine::Ref<engine::GameObject> _towerTeleport;
    engine::Ref<ActionTrigger> _towerTrigger;
    engine::Ref<engine::Transform> _teleportPosition;
    engine::Ref<engine::Transform> _lasersLookAt;
    engine::Ref<engine::Transform> _courtyardPuzzlesLookAt;
    engine::Ref<engine::Transform> _drawBridgeLookAt;
    engine::Ref<engine::Transform> _stonesLookAt;
    engine::Ref<engine::Transform> _bridgePart1LookAt;
    engine::Ref<engine::Transform> _bridgePart2LookAt;
    engine::Ref<engine::GameObject> _footwayStairs;
    engine::Ref<Tarnel> _fourthTarnel;
    engine::Ref<LaserCannon> _laserCannon;
    // The finale.
    std::vector<engine::Ref<LaserTarget>> _stars;
    std::vector<engine::Ref<engine::ParticleSystem>> _starHintExplosion;
    // DissolveRing and IE_StopRing receive a ring as a plain index, so the order of entries in the
    // ring lists carries meaning and must be kept when a list is edited.
    std::vector<engine::Ref<ReplaceMaterial>> _ringsMaterialReplacement;
    std::vector<engine::Ref<MeshDissolve>> _ringsDissolveBase;
    std::vector<engine::Ref<MeshDissolve>> _ringsDissolveEdge;
    std::vector<engine::Ref<RotateObject>> _ringsRotate;
    std::vector<engine::Ref<RotateObject>> _towerStonesRotate;
    std::vector<engine::Ref<MeshColorLerp>> _ringsFlash;
    engine::Ref<engine::Transform> _laserCannonLookAt;
    engine::Ref<engine::GameObject> _ringArt;
    engine::Ref<engine::GameObject> _bridgeParticles;
    std::vector<engine::Ref<SoundSource>> _starsAudio;
    engine::Ref<engine::MeshRenderer> _skybox;
    engine::Ref<engine::GameObject> _skySphere;
    engine::Ref<MultiMeshDissolve> _towerStones;
    engine::Ref<MultiReplaceMaterial> _towerStonesReplace;
    // The curve is a plain value and not a Ref: it lives and dies with this object and needs no
    // null test.
    engine::AnimationCurve _skyboxDissolvePulseCurve;
    engine::Ref<engine::GameObject> _mazeGO;
    engine::Ref<UIScale> _mazeArtScale;
    engine::Ref<SonarRingObject> _mazeSonar;
    engine::Ref<engine::MeshRenderer> _mazeSonarRenderer;
    engine::Ref<engine::Transform> _mazeLookAt;
    engine::Ref<engine::Transform> _crystalLookAt;
    engine::Ref<engine::Transform> _crystalStartLookAt;
    engine::Ref<engine::Transform> _crystalEndLookAt;
    engine::Ref<engine::GameObject> _crystal;
    engine::Ref<engine::ParticleSystem> _crystalPS;
    engine::Ref<SoundSource> _crystalLoopAudio;
    engine::Ref<SoundSource> _crystalEndAudio;
    engine::Ref<ActionTrigger> _crystalTrigger;
    engine::Ref<engine::GameObject> _boatOutro;
    engine::Ref<engine::Transform> _boatEndLookAt;
    engine::Ref<engine::GameObject> _outroIsland;
    engine::Ref<MeshColorLerp> _skyboxColor;
    engine::Ref<engine::GameObject> _blockingSmoke;
    engine::Ref<ActionTrigger> _endLevelTrigger;

    // These replace the base versions, which run only if called from the overrides.
    // LevelBase::Start applies the quality and marks the chapter as played, and LevelBase::Init
    // brings the art piece list to its full length.
    void Start() override;
    void Update() override;
    void Init() override;

    // Called by an event of the bridge's show in the scene.
    void OnBridgeEffectStart();

    // Read by tests and the shell.
    int MusicIndex() const { return _musicIndex; }
    // The count alone does not say which puzzle was solved: a value of 1 fits either of the two.
    int CourtyardPuzzlesCompleted() const { return _courtyardPuzzlesCompletedCount; }
    int StonePuzzlesCompleted() const { return _stonePuzzlesCompletedCount; }
    int CurrentStarIndex() const { return _currentStarIndex; }
    // The dome's remaining share, without the pulse's breathing.
    float SkyboxProgress() const { return _skyboxBase; }
    // Hands out the started flag as it stands, so the answer stays true until that flag is
    // cleared.
    bool IsMazeIntroPlaying() const { return _mazeIntroStarted; }
    bool IsEnded() const { return _end.IsEnded(); }
    // The reference points into this object, so it must not be kept after the level is destroyed.
    const LevelEndSequence& EndSequence() const { return _end; }

private:
    void Wire();
    // Restore and StartFresh are the two ways into the chapter. HasProgressToRestore in the base
    // tells them apart: it wants a record that is initialized and has a puzzle map, which is what
    // StartFreshProgress sets up.
    void Restore();
    void StartFresh();

    // Progression.
    void OnIntroTriggerEnter();
    void OnSlotsCompleted();
    void InitGateSymbolPuzzle();
    void ActivateGateSymbols();
    void OpenCourtyardDoor();
    void OnGateSymbolsExited();
    void ActivateBridgePuzzle();
    void OnPuzzleButtonsCompleted();
    void OnGate2SequenceCompleted();
    void OnCourtyardSwitchesCompleted();
    // One handler serves both courtyard puzzles and the index tells them apart;
    // OnStonePuzzleCompleted follows the same pattern.
    void OnCourtyardPuzzleCompleted(int index);
    void OnLaserCatcherRightCompleted(Colors color);
    void OnLaserCatcherLeftCompleted(Colors color);
    void OnLaserCatcherMiddleCompleted(Colors color);
    void ShowLaserOverlayAgain();
    void OnStonePuzzleCompleted(int index);
    void ActivateDrawbridge();
    void OnTowerPuzzleCompleted();
    void OnTowerTeleport();
    // Each of the four towers has a handler of its own, because the index names only the puzzle
    // and not the tower it belongs to.
    void OnTarnel1Tier1PuzzleCompleted(int index);
    void OnTarnel2Tier1PuzzleCompleted(int index);
    void OnTarnel3Tier1PuzzleCompleted(int index);
    void OnTarnel4Tier1PuzzleCompleted(int index);
    // The routines take their arguments by value. A coroutine keeps copies of such arguments in
    // its own frame, whereas a reference could dangle after the first wait, once the caller has
    // returned.
    engine::Routine IE_BoatIntro();
    engine::Routine IE_DelayMusic();
    engine::Routine IE_StopRing(int index);

    // Finale.
    void ActivateLaserCannon(bool animated);
    void OnActivatedCannonControls();
    void OnStarFired();
    void OnStarDestroyed(int n);
    void DissolveRing(int index);
    void OnAllStarsDestroyed();
    void SetSkyboxDissolve(float progress);
    void PlaySonarIntro();
    void StartSonarRing(const glm::vec4& position, float intensity);
    void OnCrystalTrigger();
    void SetOutroPlayerParent();
    void OnBoatEndLevelTriggerEnter();
    void FinishLevel();
    engine::Routine IE_ShakeCamera();
    engine::Routine IE_SkyboxDissolve(float delay, float progress, float duration, bool pulse);
    engine::Routine IE_SkyboxDissolvePulse();
    engine::Routine IE_MazeIntro();
    engine::Routine IE_SonarPulse();
    engine::Routine IE_CrystalUpdate();
    engine::Routine IE_Bloom();

    // The list is built for the call and holds plain pointers, so use it at once and do not keep
    // it across frames.
    std::vector<PuzzleSymbol*> GateDisplays() const;
    // RestoreTarnelTier finds a tower's puzzles under a key made from its number, for example p2t1
    // for tower 2 and tier 1, so a puzzle stored under another number would not be found again.
    void SaveTowerPuzzle(Tarnel* tower, int towerNumber, int index);
    // An absent form and an empty one are different values here: nullopt carries no list at all,
    // while an empty vector is a list without entries.
    void SaveMilestone(const std::string& id, std::optional<std::vector<int>> form);
    void SaveCheckpoint(int checkpoint);
    void Duck(float seconds);
    void Later(float wait, std::function<void()> action);
    // The action is passed by value so that it survives until the wait is over. Whatever it
    // captures by reference or pointer must last that long too.
    engine::Routine IE_Later(float wait, std::function<void()> action);

    // These members start from the values given here with every new instance, so progress that has
    // to outlast a reload must be rebuilt from the saved record.
    int _musicIndex = 0;
    int _stonePuzzlesCompletedCount = 0;
    int _courtyardPuzzlesCompletedCount = 0;
    int _currentStarIndex = 0;
    Colors _rightLaserCatcherColor = Colors::RedOrange;
    Colors _leftLaserCatcherColor = Colors::YellowGreen;
    Colors _middleLaserCatcherColor = Colors::BlueViolet;
    // The dome's share apart from the pulse, so that the steps end at nothing.
    float _skyboxBase = 1;
    // Held apart from _skyboxBase so that the pulse never shifts the value SkyboxProgress reports:
    // with a base of 0.4 and a pulse of 0.05 it still gives 0.4.
    float _skyboxPulse = 0;
    bool _cannonTaken = false;
    bool _mazeIntroStarted = false;
    bool _crystalReached = false;
    bool _inTower = false;
    // Kept as members so that a method other than the one that started a routine can still reach
    // it.
    engine::Coroutine _skyboxPulseRoutine;
    engine::Coroutine _tremorRoutine;
    engine::Coroutine _sonarRoutine;
    LevelEndSequence _end;
};
