#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/input/InputTypes.h"
#include "game/levels/FingerTutorial.h"
#include "game/levels/LevelBase.h"
#include "game/levels/LevelEndSequence.h"
#include "game/puzzles/PuzzleBox.h"
#include "game/puzzles/PuzzleButtons.h"
#include "game/puzzles/PuzzleSlots.h"
#include "game/world/Door.h"
#include "game/world/Gate.h"
#include "game/world/Tarnel.h"
#include "game/world/Trigger.h"

// Chapter 2: two side towers rise from their plates; each one's first tier fills a box hiding the
// puzzle that raises its second tier (push stones, number wheels), and each completed side tower
// lights a root set of the main tower, which rises once both are done. The main tower opens a white
// gate to the final door's sliding puzzle, whose solve ends the chapter.
class Level1 : public LevelBase {
    TARNEL_OBJECT(Level1)
public:
    static constexpr int TriggerCount = 2;
    static constexpr int BoxCount = 2;
    static constexpr int FirstTower = 1;
    static constexpr int SecondTower = 2;
    static constexpr int MainTower = 3;
    static constexpr float FinishAfter = 0.6f;
    static constexpr float HandOffAfter = 5.5f;

    engine::Ref<Trigger> groundTriggerFirstTarnel;
    engine::Ref<Trigger> groundTriggerSecondTarnel;
    engine::Ref<Tarnel> firstTarnel;
    engine::Ref<Tarnel> secondTarnel;
    engine::Ref<Tarnel> mainTarnel;
    engine::Ref<PuzzleButtons> firstTarnelButtons;
    engine::Ref<PuzzleSlots> secondTarnelSlots;
    engine::Ref<PuzzleBase> finalDoorPuzzle;
    engine::Ref<PuzzleBox> firstTarnelBox;
    engine::Ref<PuzzleBox> secondTarnelBox;
    engine::Ref<engine::Transform> firstTarnelLookAt;
    engine::Ref<Door> endLevelDoor;
    engine::Ref<Gate> whiteGate;
    engine::Ref<engine::GameObject> fingerTutorialFinalDoor;

    int _firstTarnelCurrentTier = 0;
    int _secondTarnelCurrentTier = 0;
    int _firstTarnelTier2CompletedPuzzles = 0;
    int _secondTarnelTier2CompletedPuzzles = 0;
    int _mainTarnelCompletedPuzzles = 0;
    bool doorPuzzleCompleted = false;

    void Start() override;
    void Update() override;
    void Init() override;
    void OnDestroy() override;

    const LevelEndSequence& EndSequence() const { return _end; }

    // Steps.
    void OnGroundTriggerFirstTarnel();
    void OnGroundTriggerSecondTarnel();
    void OnFirstTarnelTier1Completed(int index);
    void OnFirstTarnelBoxCompleted();
    void OnFirstTarnelButtonsCompleted();
    void OnFirstTarnelTier2Completed(int index);
    void OnSecondTarnelTier1Completed(int index);
    void OnSecondTarnelBoxCompleted();
    void OnSecondTarnelSlotsCompleted();
    void OnSecondTarnelTier2Completed(int index);
    // Handlers A and B: a side tower's completion show lights its roots and may raise the main tower.
    void OnFirstTarnelCompleted();
    void OnSecondTarnelCompleted();
    void OnMainTarnelPuzzleCompleted(int index);
    void OnMainTarnelCompleted();
    void OnFinalDoorCompleted();
    // A side tower's after-unlock handler of its rise to tier 1.
    void OnSideTarnelUnlocked();
    // Lights root set index of the main tower (for the scene to bind).
    void ActivateMainTarnelRoots(int index);
    void HandleInputChanged(InputTypes input);

private:
    void Restore();
    void SaveTowerPuzzle(Tarnel* tower, int towerNumber, int tier, int index, int checkpoint);
    void RaiseMainTarnel();
    void Finish();

    LevelEndSequence _end;
    FingerTutorial _finger;
};
