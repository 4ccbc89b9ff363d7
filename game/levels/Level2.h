#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Routine.h"
#include "game/levels/Level2Layout.h"
#include "game/levels/LevelBase.h"
#include "game/levels/LevelEndSequence.h"

class ActionTrigger;
class CrystalBox;
class Gate;
class LinkedPortals;
class PuzzleBox;
class PuzzleLines;
class PuzzleSequence;
class PuzzleSlots;
class RotatingTarnel;
class Tarnel;
class Trigger;
class WoodGate;

// Chapter 3: a plate opens two boxes with the first sequences; either raises the first tower, whose rise
// raises the second. Every completed tier lights the three linked boxes; the fourth opens them one after
// the other. One of the three second sequences, drawn at start-up, opens its wood gate to the code
// tower, whose code opens the white gate; a line puzzle sinks the tower and brings a crystal box whose
// plate opens the portals to the end zone.
class Level2 : public LevelBase {
    TARNEL_OBJECT(Level2)
public:
    static constexpr int TriggerCount = 1;
    static constexpr int BoxCount = 3;
    static constexpr const char* TeleportLinesID = "lines_teleport";
    static constexpr float HintMarkWait = 0.8f;
    static constexpr float PortalOpenWait = 2.5f;
    static constexpr float PortalReadyWait = 1.5f;

    engine::Ref<engine::Transform> lookAtBoxes;
    engine::Ref<Trigger> groundTriggerBoxes;
    engine::Ref<Tarnel> firstTarnel;
    engine::Ref<Tarnel> secondTarnel;
    engine::Ref<RotatingTarnel> codeTarnel;
    engine::Ref<PuzzleBox> firstPuzzleBox1;
    engine::Ref<PuzzleBox> firstPuzzleBox2;
    engine::Ref<PuzzleSequence> firstPuzzleSequence1;
    engine::Ref<PuzzleSequence> firstPuzzleSequence2;
    engine::Ref<PuzzleSequence> secondPuzzleSequence1;
    engine::Ref<PuzzleSequence> secondPuzzleSequence2;
    engine::Ref<PuzzleSequence> secondPuzzleSequence3;
    engine::Ref<PuzzleBox> secondPuzzleBox1;
    engine::Ref<PuzzleBox> secondPuzzleBox2;
    engine::Ref<PuzzleBox> secondPuzzleBox3;
    engine::Ref<Trigger> crystalBoxTrigger;
    engine::Ref<engine::Transform> crystalBoxSpawn;
    std::shared_ptr<engine::Prefab> crystalBoxPrefab;
    engine::Ref<engine::Transform> crystalBoxLookAt;
    engine::Ref<WoodGate> _woodGate1;
    engine::Ref<WoodGate> _woodGate2;
    engine::Ref<WoodGate> _woodGate3;
    engine::Ref<Gate> _whiteGate;
    engine::Ref<ActionTrigger> _actionTriggerSpawnCrystal;
    engine::Ref<PuzzleSlots> _entryGateSlots;
    engine::Ref<PuzzleLines> _puzzleLinesTeleport;
    engine::Ref<engine::GameObject> _boxHints1;
    std::vector<engine::Ref<engine::GameObject>> _boxHints2;
    std::vector<engine::Ref<engine::Transform>> _secondBoxPuzzleHintPositions;
    engine::Ref<LinkedPortals> _portal;
    engine::Ref<ActionTrigger> _portalATrigger;
    engine::Ref<ActionTrigger> _portalBTrigger;
    engine::Ref<engine::GameObject> _portalACollider;
    engine::Ref<ActionTrigger> _endLevelTrigger;

    void Start() override;
    void Update() override;
    void Init() override;

    // The second sequence (0..2) whose completion opens its wood gate this visit.
    int RealSecondSequence() const { return _realSequence; }
    const LevelEndSequence& EndSequence() const { return _end; }
    // The crystal box spawned last, while it is there.
    CrystalBox* SpawnedCrystal() const { return _crystal.Get(); }

    void OnGroundTriggerBoxes();
    void OnFirstSequenceCompleted();
    void OnFirstTarnelRisen();
    void OnSecondTarnelRisen();
    void OnRealSequenceCompleted();
    void OnRealGateOpened();
    void OnEntryGateSlotsCompleted();
    void OnPuzzleLinesTeleportCompleted();
    void SpawnCrystal();
    void OnCrystalPlate();
    void OnEndLevelTrigger();
    void OnFirstHintShown();
    void OnSecondSequenceHintShown();

private:
    void OnTarnelPuzzleCompleted(int tower, int tier, int index);
    void ApplyLayout(int draw);
    void LightLinkedBoxes(Level2Layout::Tier tier);
    void OpenLinkedBox(std::vector<int> chain);
    void Restore();
    void RestoreTier(int tower, int tier);
    void FinishChapter();

    PuzzleSequence* SecondSequence(int i) const;
    PuzzleBox* LinkedBox(int i) const;
    WoodGate* GateOf(int i) const;
    Tarnel* TowerOf(int tower) const;

    engine::Routine IE_ShowMarks(bool second);
    engine::Routine IE_Portals();

    int _realSequence = 2;
    int _currentTier[2] = {0, 0};
    // Solved puzzles by tower and tier.
    int _solved[2][2] = {{0, 0}, {0, 0}};
    int _linkedBoxesCompletedPuzzles = 0;
    bool _box1HintShowed = false;
    bool _box2HintShowed = false;
    engine::Ref<CrystalBox> _crystal;
    LevelEndSequence _end;
};
