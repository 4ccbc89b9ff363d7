#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Routine.h"
#include "game/effects/MaterialSwaps.h"
#include "game/effects/MeshColorLerp.h"
#include "game/levels/LevelBase.h"
#include "game/levels/LevelEndSequence.h"
#include "game/puzzles/PuzzleBox.h"
#include "game/puzzles/PuzzleButtons.h"
#include "game/puzzles/PuzzleButtonsHelper.h"
#include "game/puzzles/PuzzleSequenceLinker.h"
#include "game/puzzles/PuzzleSlots.h"
#include "game/puzzles/PuzzleSymbol.h"
#include "game/world/ActionTrigger.h"
#include "game/world/CrystalBox.h"
#include "game/world/Gate.h"
#include "game/world/LinkedPortals.h"
#include "game/world/Ornament.h"
#include "game/world/Portal.h"
#include "game/world/Tarnel.h"
#include "game/world/Trigger.h"

// The stone circle: a hub with four portal sets to the islands and a bridge to the end island. The
// yellow island's crystal box and the green tower's box are carried onto the key planes, the blue
// tower lights the numbers, the red island's sequence lights the hub's push-stone pattern; the hub's
// plates and push stones raise the base tower, which opens the bridge; the end island's lock raises
// the end tower, whose second tier wakes the symbol displays in front of the end portal.
class Level4 : public LevelBase {
    TARNEL_OBJECT(Level4)
public:
    static constexpr int TriggerCount = 2;
    static constexpr int BoxCount = 2;
    // puzzleBoxesStates entry of the solved push-stone puzzle.
    static constexpr int PuzzleButtonsBox = 0;
    static constexpr int GreenTower = 1;
    static constexpr int BlueTower = 2;
    static constexpr int BaseTower = 3;
    static constexpr int EndTower = 4;
    // Portal manager entries of the green, blue and red sets.
    static constexpr int GreenSet = 1;
    static constexpr int BlueSet = 2;
    static constexpr int RedSet = 3;
    enum Checkpoint {
        HubCheckpoint,
        YellowCheckpoint,
        GreenCheckpoint,
        BlueCheckpoint,
        RedCheckpoint,
        EndCheckpoint
    };
    // A yellow box placed left of this world x stands on the right key plane.
    static constexpr float RightPlaneX = -75;
    // Farther than this from the green box's spawn, the player only gets a peek at it.
    static constexpr float GreenBoxPeekDistance = 20;
    static constexpr float MusicDelay = 3;
    static constexpr float KeyUpdateDelay = 0.9f;
    static constexpr float GreenBoxDelay = 4.5f;
    static constexpr float HandOffAfter = 1.5f;

    static constexpr const char* YellowBoxKey = "yellow_box";
    static constexpr const char* GreenBoxKey = "green_box";
    static constexpr const char* RedSequenceKey = "red_sequence";
    static constexpr const char* BaseBoxKey = "base_box";
    static constexpr const char* EndSlotsKey = "end_slots";
    static constexpr const char* EndSymbolsKey = "end_symbols";

    engine::Ref<engine::GameObject> _simpleRain;
    engine::Ref<engine::GameObject> _complexRain;
    engine::Ref<LinkedPortals> _yellowPortal;
    engine::Ref<LinkedPortals> _bluePortal;
    engine::Ref<LinkedPortals> _redPortal;
    engine::Ref<LinkedPortals> _greenPortal;
    engine::Ref<engine::Transform> _greenPortalLookAt;
    engine::Ref<engine::Transform> _bluePortalLookAt;
    engine::Ref<engine::Transform> _redPortalLookAt;
    engine::Ref<ActionTrigger> _yellowPortalStartTrigger;
    engine::Ref<ActionTrigger> _yellowPortalIslandTrigger;
    engine::Ref<ActionTrigger> _greenPortalStartTrigger;
    engine::Ref<ActionTrigger> _greenPortalIslandTrigger;
    engine::Ref<ActionTrigger> _bluePortalStartTrigger;
    engine::Ref<ActionTrigger> _bluePortalIslandTrigger;
    engine::Ref<ActionTrigger> _redPortalStartTrigger;
    engine::Ref<ActionTrigger> _redPortalIslandTrigger;
    engine::Ref<Trigger> _triggerPuzzleBox1;
    engine::Ref<Trigger> _triggerPuzzleBox2;
    engine::Ref<Trigger> _triggerPuzzleBox3;
    engine::Ref<Trigger> _triggerPuzzleBox4;
    engine::Ref<PuzzleBox> _puzzleBox;
    engine::Ref<PuzzleButtons> _puzzleButtons;
    engine::Ref<Tarnel> _baseTarnel;
    engine::Ref<Gate> _bridgeGate1;
    engine::Ref<Gate> _bridgeGate2;
    engine::Ref<Gate> _bridgeGate3;
    engine::Ref<Ornament> _yellowBoxPlane;
    engine::Ref<Ornament> _yellowLeftPlane;
    engine::Ref<Ornament> _yellowRightPlane;
    engine::Ref<Ornament> _yellowPortalPlane;
    // Its colour names the portal set that is ready next.
    engine::Ref<MeshColorLerp> _yellowPortalSymbol;
    engine::Ref<engine::Transform> _crystalBoxSpawn;
    engine::Ref<engine::Transform> _crystalBoxSpawnRight;
    engine::Ref<engine::Transform> _crystalBoxSpawnLeft;
    std::shared_ptr<engine::Prefab> _crystalBoxPrefab;
    engine::Ref<engine::Transform> _crystalBoxLookAt;
    engine::Ref<engine::Transform> _keyLookAt;
    engine::Ref<Trigger> _spawnBoxTrigger;
    engine::Ref<ActionTrigger> _crystalLeftTrigger;
    engine::Ref<ActionTrigger> _crystalRightTrigger;
    engine::Ref<ActionTrigger> _planeLeftTrigger;
    engine::Ref<ActionTrigger> _planeRightTrigger;
    engine::Ref<Tarnel> _greenTarnel;
    engine::Ref<engine::Transform> _greenCrystalBoxLookAt;
    engine::Ref<engine::Transform> _greenCrystalBoxSpawn;
    engine::Ref<Tarnel> _blueTarnel;
    engine::Ref<Ornament> _blueNumber1;
    engine::Ref<Ornament> _blueNumber2;
    engine::Ref<Ornament> _blueNumber3;
    engine::Ref<Ornament> _blueNumber4;
    engine::Ref<engine::Transform> _blueNumber1LookAt;
    engine::Ref<engine::Transform> _blueNumber2LookAt;
    engine::Ref<engine::Transform> _blueNumber3LookAt;
    engine::Ref<engine::Transform> _blueNumber4LookAt;
    engine::Ref<ColorLerpMeshSetter> _blueNumber1MeshSetter;
    engine::Ref<ColorLerpMeshSetter> _blueNumber2MeshSetter;
    engine::Ref<ColorLerpMeshSetter> _blueNumber3MeshSetter;
    engine::Ref<ColorLerpMeshSetter> _blueNumber4MeshSetter;
    engine::Ref<PuzzleSequenceLinker> _redSequenceLinker;
    engine::Ref<Ornament> _buttonsOrnament;
    engine::Ref<engine::Transform> _buttonsOrnamentLookAt;
    engine::Ref<PuzzleButtonsHelper> _buttonsHint;
    engine::Ref<PuzzleSlots> _endPuzzleSlots;
    engine::Ref<Tarnel> _endTarnel;
    engine::Ref<Ornament> _symbolYellowOrnament;
    engine::Ref<Ornament> _symbolGreenOrnament;
    engine::Ref<Ornament> _symbolBlueOrnament;
    engine::Ref<Ornament> _symbolRedOrnament;
    engine::Ref<engine::Transform> _lookAtAOrnaments;
    engine::Ref<engine::Transform> _lookAtPortal;
    engine::Ref<PuzzleSymbol> _symbolYellow;
    engine::Ref<PuzzleSymbol> _symbolGreen;
    engine::Ref<PuzzleSymbol> _symbolBlue;
    engine::Ref<PuzzleSymbol> _symbolRed;
    engine::Ref<Ornament> _groundOrnament;
    engine::Ref<Portal> _endPortal;
    engine::Ref<ActionTrigger> _endLevelTrigger;
    // Entries into the key-plane zones by anything but the green box.
    int _planeYellowTriggerSteps = 0;

    engine::Ref<CrystalBox> _yellowBox;
    engine::Ref<CrystalBox> _greenBox;

    void Start() override;
    void Update() override;
    void Init() override;

    void InitYellowIsland();
    void InitGreenIsland();
    void InitBlueIsland();
    void InitRedIsland();
    void InitEndIsland();
    void SetGreenPortalTriggers();
    void SetBluePortalTriggers();
    void SetRedPortalTriggers();
    void SetComplexRainActive(bool state);
    engine::Routine IE_DelayMusic();

    // Steps in play.
    void OnTriggerPuzzleBox(int index);
    void OnPuzzleButtonsCompleted();
    void OnBaseTarnelTier1PuzzleCompleted(int index);
    void OnBaseTarnelTier2PuzzleCompleted(int index);
    engine::Routine IE_BaseTarnelCompleted();
    void OnSpawnBoxTrigger();
    void SpawnYellowCrystalBox();
    void OnCrystalLeftTrigger();
    void OnCrystalRightTrigger();
    void OnPlaneTrigger(engine::Transform* triggerTransform);
    engine::Routine IE_UpdateYellowPlaneKey();
    engine::Routine IE_UpdateGreenPlaneKey();
    void OnPlayerTeleportedToYellow();
    void OnGreenTarnelTier1PuzzleCompleted(int index);
    void OnGreenTarnelTier2PuzzleCompleted(int index);
    engine::Routine IE_GreenTarnelCompleted();
    void SpawnGreenCrystalBox();
    void OnBlueTarnelTier1PuzzleCompleted(int index);
    void OnRedPuzzleSequenceCompleted();
    engine::Routine IE_RedSequenceCompleted();
    void OnTeleportFromRedIsland();
    void OnEndPuzzleSlotsCompleted();
    void OnEndTarnelTier1PuzzleCompleted(int index);
    void OnEndTarnelTier2PuzzleCompleted(int index);
    engine::Routine IE_LookAtOrnaments(int index);
    void OnEndSymbolsExited();
    engine::Routine IE_EndPortal();

    bool IsTriggeredEnd() const { return _end.IsEnded(); }
    const LevelEndSequence& EndSequence() const { return _end; }

    // The key side of a placed yellow box: 1 when it stands left of RightPlaneX (the right plane).
    static int PlacedSide(float worldX) { return worldX < RightPlaneX ? 1 : 0; }
    // The saved form of the hub plates: 1 for each pressed plate.
    static std::vector<int> PlateStates(const std::vector<bool>& pressed);
    // All displays show their correct symbol, and every one of them has been woken.
    static bool SymbolsSolved(const std::vector<PuzzleSymbol*>& displays, const std::vector<bool>& woken);

private:
    void RestoreMilestones();
    void RestoreTowers();
    void CreateYellowBox(engine::Transform* at);
    // Creates the green box at the spot; with a look (or peek) in play, silently on restore. A lost box
    // is replaced the same way in both cases.
    void CreateGreenBox(engine::Transform* at, bool withLook);
    CrystalBox* CreateBox(engine::Transform* at);
    void PlaceGreenBox();
    void PlaceYellowBox();
    void WakeSymbol(int index, float delay);
    void FinishChapter();
    void HandOff();

    std::vector<Ornament*> BlueNumbers() const;
    std::vector<engine::Transform*> BlueNumberLookAts() const;
    std::vector<PuzzleSymbol*> Symbols() const;
    std::vector<Ornament*> SymbolOrnaments() const;
    std::vector<Trigger*> Plates() const;
    // The saved value of a milestone, none when the milestone is not saved.
    std::optional<std::vector<int>> Milestone(const char* key) const;
    bool HasMilestone(const char* key) const;
    void SaveMilestone(const char* key, std::optional<std::vector<int>> data);
    void SaveCheckpoint(int index);
    // Saves the tower puzzle, then the tower's checkpoint; returns the tier's solved count.
    int SaveTowerPuzzle(Tarnel* tower, int towerNumber, int tier, int index, int checkpoint);

    LevelEndSequence _end;
    std::vector<bool> _symbolWoken = std::vector<bool>(4, false);
};
