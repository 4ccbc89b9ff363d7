#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/time/Routine.h"
#include "game/effects/BloomCrepuscularMSAA.h"
#include "game/foundation/Achievement.h"
#include "game/foundation/LevelProgress.h"
#include "game/foundation/Singleton.h"
#include "game/world/HintBase.h"

class Tarnel;

// Base of every chapter script, one per chapter scene: the chapter's id and progress record, the
// chapter camera's bloom for the quality level, the hint cursor, mistakes, score and achievements,
// checkpoint placement and the outro camera pan. Chapter scripts override Start, Update and Init and
// call the base first.
class LevelBase : public Singleton<LevelBase> {
    TARNEL_OBJECT(LevelBase)
public:
    static constexpr float ExpertScore = 70;
    static constexpr float GeniusScore = 100;
    static constexpr float OutroPanDuration = 0.5f;

    Achievement _levelCompletedAchievement = Achievement::ACH_TUTORIAL_COMPLETED;
    Achievement _levelExpertAchievement = Achievement::ACH_LEVEL_1_EXPERT;
    Achievement _levelGeniusAchievement = Achievement::ACH_LEVEL_1_GENIUS;
    int ArtPieces = 0;
    std::string LEVEL_ID = "level";
    engine::Ref<engine::Transform> cameraOutroTarget;
    // In the order in which the player needs them.
    std::vector<engine::Ref<HintBase>> hints;
    engine::Ref<BloomCrepuscularMSAA> _bloomCrepuscularMSAA;
    // Set only in chapters that render through a post-processing layer of their own; it is switched off.
    engine::Ref<engine::Behaviour> _postProcessEffects;
    // A saved checkpoint index selects one.
    std::vector<engine::Ref<engine::Transform>> playerCheckpoints;
    // Where the search for the next open hint starts; lives as long as the scene.
    int _currentHintIndex = 0;

    void Awake() override;
    void Start() override;
    void Update() override {}
    // Looks up (or creates) the chapter's record and sizes its art-piece flags.
    virtual void Init();

    void InitArtPieces();
    void UpdateQuality();
    // Counted in the record; the next save writes it.
    void IncreaseMistakes();
    void SetHintCompleted(int index);
    // Perfect puzzles over the chapter list's total for this chapter, in percent.
    float GetLevelScore();
    void CheckAchievements();
    void PanCameraOutro();
    // The hint button's offer goes away (a finished step's hint no longer applies).
    void HideHintButton(bool instant, bool keepIndex);
    engine::Routine IE_PanCameraOutro();
    // Finger tutorials call it with the finger object when it is shown.
    virtual void FixFingerSprite(engine::GameObject* finger);

    // The chapter's record, created when missing.
    std::shared_ptr<LevelProgress> Progress() const;

    // Chapter scripts' Init: the record holds a play-through to replay (initialized, with tower puzzles).
    bool HasProgressToRestore() const;
    // First run: a fresh play-through with flag lists of the chapter's lengths and no checkpoint.
    void StartFreshProgress(int triggerCount, int boxCount);
    // Grows a damaged or foreign record's flag lists to the chapter's lengths, keeping what is set.
    void PadFlagLists(int triggerCount, int boxCount);
    // Restore: a replayed step's hint is done, without moving the cursor.
    void MarkHintCompleted(int index);
    // Restore: replays the saved puzzles of a tower's tier (1..3) into it; how many, or -1 when the
    // record holds no such tier.
    int RestoreTarnelTier(Tarnel* tower, int towerNumber, int tier);
    // After a restore: the first hint that is not completed becomes available.
    void MakeFirstOpenHintAvailable();
    // Moves the player to the saved checkpoint; an index outside the checkpoints leaves them be.
    void PlaceAtSavedCheckpoint();
    // Always last in Init: saves the whole record.
    void SaveProgress();

    // The score for a count of perfect puzzles and the chapter's total; an unknown total (0 or less)
    // scores 0.
    static float LevelScore(int perfectPuzzles, int totalPuzzles);

    void OnDestroy() override;

private:
    HintBase* Hint(int index) const;
};
