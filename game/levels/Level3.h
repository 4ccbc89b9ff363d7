#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/ui/Canvas.h"
#include "game/effects/MeshColorLerp.h"
#include "game/input/InputTypes.h"
#include "game/levels/LevelBase.h"
#include "game/levels/LevelEndSequence.h"
#include "game/puzzles/PuzzleButtons.h"
#include "game/puzzles/PuzzleFlashLine.h"
#include "game/puzzles/PuzzleOneLine.h"
#include "game/puzzles/PuzzleSequence.h"
#include "game/puzzles/PuzzleSlide.h"
#include "game/puzzles/PuzzleSlots.h"
#include "game/world/ActionTrigger.h"
#include "game/world/AnimatedGate.h"
#include "game/world/Gate.h"
#include "game/world/LaserCatcher.h"
#include "game/world/LaserShooter.h"
#include "game/world/MovingObject.h"
#include "game/world/SlidingDoor.h"
#include "game/world/Tarnel.h"
#include "game/world/Trigger.h"

// The gorge. A cave whose push stones take the pattern its memory lines show; an animated gate with
// two puzzles; a gate tower whose second tier starts the laser show, three catchers to route the beam
// through and stones that lift at the third; gate 3 with three puzzles in any order, armed at the first
// and fired at the third; a bridge tower that turns and sinks, a sequence that builds the bridge; the
// abyss with its one-line puzzle, a centre tower and two side towers whose puzzles light the lasers and
// open the door; the final door's sliding puzzle and the end zone.
class Level3 : public LevelBase {
    TARNEL_OBJECT(Level3)
public:
    static constexpr int TriggerCount = 2;
    static constexpr int BoxCount = 2;
    static constexpr float FingerWait = 0.5f;
    static constexpr float MusicWait = 3;
    static constexpr float FinishAfter = 0.6f;
    static constexpr float HandOffAfter = 4.5f;

    // Hints, in the order the player needs them.
    enum Hint { CaveHint = 0, Catcher1Hint, Catcher2Hint, Catcher3Hint, Gate3StonesHint, Gate3WheelsHint };
    // Checkpoints, by what stores them.
    enum Checkpoint {
        AnimatedGateCheckpoint = 0,
        GateTowerCheckpoint,
        StonesCheckpoint,
        Gate3Checkpoint,
        BridgeCheckpoint,
        BridgeTowerDoneCheckpoint,
        AbyssTower1Checkpoint,
        AbyssTower2Checkpoint,
        AbyssDoorCheckpoint,
    };

    // Cave.
    engine::Ref<MeshColorLerp> caveCrystalWhite;
    engine::Ref<Gate> caveCrystalGate;
    std::vector<engine::Ref<PuzzleFlashLine>> caveFLPuzzles;
    engine::Ref<PuzzleButtons> caveButtonsPuzzle;
    // Animated gate.
    engine::Ref<MeshColorLerp> animatedGateStonePulse;
    engine::Ref<MeshColorLerp> animatedGateStoneKey;
    engine::Ref<AnimatedGate> animatedGate;
    // Restored without a saved form.
    engine::Ref<PuzzleBase> animatedGatePuzzle1;
    engine::Ref<PuzzleBase> animatedGatePuzzle2;
    // Gate tower and its lasers.
    engine::Ref<Tarnel> gateTarnel1;
    engine::Ref<Trigger> gateTarnel1Trigger;
    engine::Ref<LaserCatcher> gateLaserBase;
    engine::Ref<LaserShooter> gateLaser;
    std::vector<engine::Ref<LaserCatcher>> gateLaserCatchers;
    engine::Ref<engine::Transform> lookAtLaserGenerator;
    engine::Ref<engine::Transform> lookAtLaserCatcher1;
    engine::Ref<engine::Transform> lookAtLaserCatcher2;
    engine::Ref<engine::Transform> lookAtLaserCatcher3;
    engine::Ref<engine::Transform> lookAtStones;
    engine::Ref<engine::Animator> stonesAnimator;
    std::vector<engine::Ref<engine::BoxCollider>> stoneColliders;
    // Gate 3.
    engine::Ref<PuzzleSlots> puzzleSlotsGate3;
    engine::Ref<PuzzleButtons> puzzleButtonsGate3;
    engine::Ref<PuzzleFlashLine> puzzleFLGate3;
    engine::Ref<Gate> gate3;
    engine::Ref<engine::Transform> lookAtGate3Catcher;
    engine::Ref<engine::Transform> lookAtLaserShoot;
    engine::Ref<LaserCatcher> gate3LaserShooter;
    engine::Ref<LaserCatcher> gate3LaserCatcher;
    // Bridge.
    engine::Ref<Tarnel> bridgeTarnel1;
    engine::Ref<PuzzleSequence> puzzleSequenceBridge;
    std::vector<engine::Ref<MovingObject>> bridgeLowerParts;
    engine::Ref<MovingObject> bridgeUpperPart;
    engine::Ref<engine::Animator> bridgeUpperPartAnimator;
    engine::Ref<engine::GameObject> bridgeCollider;
    engine::Ref<engine::Transform> lookAtBridge;
    // Abyss: lasers 0 and 1 belong to the first side tower's puzzles, 2 and 3 to the second's, 4 is the
    // centre's last laser and camera target.
    engine::Ref<PuzzleOneLine> abyssPuzzleOneLine;
    engine::Ref<Tarnel> abyssTarnel1;
    engine::Ref<Tarnel> abyssTarnel2;
    engine::Ref<Tarnel> abyssCenterTarnel;
    std::vector<engine::Ref<LaserCatcher>> abyssLasersBase;
    std::vector<engine::Ref<LaserShooter>> abyssLasers;
    std::vector<engine::Ref<engine::Transform>> abyssLasersCameraTransforms;
    engine::Ref<SlidingDoor> abyssDoor;
    // Final door.
    engine::Ref<PuzzleSlide> finalDoorPuzzle;
    engine::Ref<Gate> finalDoor;
    // Each with a UITransform, a UIAlpha and a UIState, under a parent with the canvas group.
    engine::Ref<engine::GameObject> fingerTutorial1;
    engine::Ref<engine::GameObject> fingerTutorial2;
    engine::Ref<engine::GameObject> fingerTutorial3;
    engine::Ref<ActionTrigger> _endLevelTrigger;

    void Start() override;
    void Update() override;
    void Init() override;
    void OnDestroy() override;

    void HandleInputChanged(InputTypes input);

    // Read by tests and the shell.
    int AnimatedGateCompletedPuzzles() const { return _animatedGateCompletedPuzzles; }
    int Gate3PuzzlesCompleted() const { return _gate3PuzzlesCompleted; }
    int GateTarnelTier() const { return _gateTarnelTier; }
    int GateTarnelTierProgress(int tier) const {
        return tier == 1 ? _gateTier1Completed : _gateTier2Completed;
    }
    bool IsEnded() const { return _end.IsEnded(); }
    const LevelEndSequence& EndSequence() const { return _end; }

private:
    void Wire();
    void Restore();
    void StartFresh();

    void OnCaveCompleted();
    void OnAnimatedGatePuzzleCompleted(int number);
    void OnGateTarnelTriggered();
    void OnGateTarnelAfterUnlock();
    void OnGateTarnelTier1Completed(int index);
    void OnGateTarnelTier2Completed(int index);
    void OnCatcher1Caught();
    void OnCatcher2Caught();
    void OnCatcher3Caught();
    void OnGate3WheelsCompleted();
    void OnGate3StonesCompleted();
    void OnGate3MemoryCompleted();
    void CheckGate3();
    void OnBridgeTarnelCompleted(int index);
    void OnBridgeSequenceCompleted();
    void OnAbyssIntroCompleted();
    void OnAbyssCenterVisible();
    void OnAbyssTarnel1AfterUnlock();
    void OnAbyssTarnelCompleted(int side, int index);
    void CheckAbyss();
    void OnFinalDoorCompleted();
    void OnEndZoneEntered();
    void FinishLevel();

    // The final door's finger tutorial.
    void OnFinalDoorEntered();
    void OnFinalDoorExited();
    void OnFinalDoorFirstSwipe();
    void OnFinalDoorSecondSwipe();
    void StartFinger(engine::GameObject* finger);
    void HideFingers();
    void OnFingerProgress();
    void RemoveFingerHandlers();
    engine::CanvasGroup* FingerGroup(engine::GameObject* finger) const;

    engine::Routine IE_CrystalGlow();
    engine::Routine IE_LaserIntro();
    engine::Routine IE_Stones();
    engine::Routine IE_Gate3();
    engine::Routine IE_Bridge();
    engine::Routine IE_AbyssDoor();
    engine::Routine IE_Music();
    engine::Routine IE_Finger(engine::Ref<engine::GameObject> finger);

    void SaveMilestone(const std::string& id, std::optional<std::vector<int>> form, bool perfect);
    void SaveCheckpoint(int checkpoint);
    void MarkHintCompleted(int index);
    void MakeHintAvailable(int index);
    void HideHintButton(bool instant);
    void Look(engine::Transform* target, float look, float transition, float delay, bool goBackToFPS,
              std::function<void()> afterLook = nullptr);
    void FadeMusic(float volume, float transition);
    bool IsGamepad() const;

    int _animatedGateCompletedPuzzles = 0;
    int _gateTarnelTier = 0;
    int _gateTier1Completed = 0;
    int _gateTier2Completed = 0;
    int _gate3PuzzlesCompleted = 0;
    int _abyssTarnel1Tier = 0;
    int _abyssTarnel2Tier = 0;
    LevelEndSequence _end;

    engine::Coroutine _fingerRoutine;
    engine::Ref<engine::CanvasGroup> _fingerCanvasGroup;
    bool _inputHooked = false;
};
