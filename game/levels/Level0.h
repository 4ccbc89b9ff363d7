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
#include "game/puzzles/PuzzleLines.h"
#include "game/puzzles/PuzzleSlots.h"
#include "game/world/Door.h"
#include "game/world/Gate.h"
#include "game/world/Tarnel.h"
#include "game/world/Trigger.h"

// Chapter 1: push stones at the entry open the gate; a ground plate raises the one tower, whose first
// tier fills a box hiding number wheels; the wheels raise the second tier, whose four puzzles complete
// the tower and wake the final door's sliding puzzle; solving it ends the chapter.
class Level0 : public LevelBase {
    TARNEL_OBJECT(Level0)
public:
    static constexpr int TriggerCount = 1;
    static constexpr int BoxCount = 2;
    static constexpr int Tower = 1;
    static constexpr float FinishAfter = 0.6f;
    static constexpr float HandOffAfter = 5.5f;

    engine::Ref<Tarnel> firstTarnel;
    engine::Ref<PuzzleButtons> entryPuzzleButtons;
    engine::Ref<PuzzleBase> finalDoorPuzzle;
    engine::Ref<Trigger> groundTriggerFirstTarnel;
    engine::Ref<engine::Transform> finalDoorCameraLook;
    engine::Ref<PuzzleBox> firstTarnelBox;
    engine::Ref<PuzzleSlots> firstTarnelSlots;
    engine::Ref<Door> endLevelDoor;
    engine::Ref<Gate> entryGate;
    engine::Ref<PuzzleLines> puzzle1;
    engine::Ref<PuzzleLines> puzzle2;
    engine::Ref<PuzzleLines> puzzle3;
    engine::Ref<PuzzleLines> puzzle4;
    engine::Ref<engine::GameObject> fingerTutorial1;
    engine::Ref<engine::GameObject> fingerTutorial2;
    engine::Ref<engine::GameObject> fingerTutorial3;
    engine::Ref<engine::GameObject> fingerTutorial4;
    engine::Ref<engine::GameObject> fingerTutorialFinalDoor;

    int _firstTarnelCurrentTier = 0;
    int _firstTarnelTier1CompletedPuzzles = 0;
    int _firstTarnelTier2CompletedPuzzles = 0;
    bool doorPuzzleCompleted = false;

    void Start() override;
    void Update() override;
    void Init() override;
    void OnDestroy() override;

    const LevelEndSequence& EndSequence() const { return _end; }
    const FingerTutorial& Finger() const { return _finger; }

    // Steps.
    void OnEntryButtonsCompleted();
    void OnGroundTriggerFirstTarnel();
    void OnTier1PuzzleCompleted(int index);
    void OnSlotsCompleted();
    void OnTier2PuzzleCompleted(int index);
    void OnFirstTarnelCompleted();
    void OnFinalDoorCompleted();
    // The tower's after-unlock handler of the rise to tier 1.
    void OnFirstTarnelUnlocked();
    void HandleInputChanged(InputTypes input);

private:
    void Restore();
    void WireFinger(PuzzleLines* puzzle, const engine::Ref<engine::GameObject>& finger,
                    FingerTutorial::Gestures gestures);
    void OnFinalDoorEntered();
    void Finish();

    LevelEndSequence _end;
    FingerTutorial _finger;
};
