#pragma once
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "game/levels/LevelBase.h"
#include "game/levels/LevelEndSequence.h"
#include "game/puzzles/PuzzleLines.h"
#include "game/world/ActionTrigger.h"
#include "game/world/AnimatedDoor.h"
#include "game/world/Door.h"

// The tutorial chapter: one line puzzle on a door that holds the player until it is solved; then
// either the animated door opens onto an end zone that ends the chapter, or a simple door ends it at
// once. The coaching itself belongs to the tutorial coach of the host scene.
class Tutorial : public LevelBase {
    TARNEL_OBJECT(Tutorial)
public:
    static constexpr const char* DoorPuzzleId = "door_puzzle";
    static constexpr float FinishAfter = 0.6f;
    static constexpr float HandOffAfter = 4;
    static constexpr float MusicDelay = 6;
    static constexpr float MusicFade = 2;
    // The simple door's ending gives the door time to swing before the fade.
    static constexpr float SimpleDoorOffset = 2;
    static constexpr float SimpleDoorFadeWait = 2;

    engine::Ref<PuzzleLines> doorPuzzle;
    engine::Ref<AnimatedDoor> endLevelDoor;
    engine::Ref<ActionTrigger> _endLevelTrigger;
    engine::Ref<Door> simpleDoor;
    float timerOffset = 0;

    void Start() override;
    void Update() override;
    void Init() override;

    void OnDoorPuzzleCompleted();
    const LevelEndSequence& EndSequence() const { return _end; }

private:
    void Finish();
    engine::Routine IE_PlayMusic();

    LevelEndSequence _end;
};
