/*
 * Holds what the chapters share: access to the saved record, hint order, scoring, achievements,
 * render quality and the outro camera pan. Most methods fetch the record afresh through Progress
 * and change it in place, and SaveProgress hands it back to GameSettings. A chapter either fills a
 * new record with StartFreshProgress or grows an old one with PadFlagLists and then reads towers,
 * hints and checkpoint from it. Missing singletons are tolerated: the step that needs one is
 * skipped or a neutral value is returned.
 */
#include "game/levels/LevelBase.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/platform/QualitySettings.h"
#include "game/effects/RenderPathLinks.h"
#include "game/foundation/AchievementsManager.h"
#include "game/foundation/GameSettings.h"
#include "game/input/PlayerController.h"
#include "game/puzzles/PuzzleManager.h"
#include "game/ui/GameGUI.h"
#include "game/ui/HintButton.h"

TARNEL_REGISTER(LevelBase, engine::Behaviour) {
    // The strings are separate from the C++ names, so renaming a member does not rename its field;
    // a string has to keep matching the data that refers to it.
    t.Field("_levelCompletedAchievement", &LevelBase::_levelCompletedAchievement)
        .Field("_levelExpertAchievement", &LevelBase::_levelExpertAchievement)
        .Field("_levelGeniusAchievement", &LevelBase::_levelGeniusAchievement)
        .Field("ArtPieces", &LevelBase::ArtPieces)
        .Field("LEVEL_ID", &LevelBase::LEVEL_ID)
        .Field("cameraOutroTarget", &LevelBase::cameraOutroTarget)
        .Field("hints", &LevelBase::hints)
        .Field("_bloomCrepuscularMSAA", &LevelBase::_bloomCrepuscularMSAA)
        .Field("_postProcessEffects", &LevelBase::_postProcessEffects)
        .Optional()
        .Field("playerCheckpoints", &LevelBase::playerCheckpoints);
    t.Method("PanCameraOutro", &LevelBase::PanCameraOutro);
}

namespace {

// Only ever grows a list. With a length of 3, a missing list becomes three false flags, {true}
// becomes {true, false, false}, and a list of five stays as it is.
void PadFlags(std::optional<std::vector<bool>>& flags, int length) {
    if (!flags) flags.emplace();
    if (static_cast<int>(flags->size()) < length) flags->resize(static_cast<size_t>(length), false);
}

} // namespace

void LevelBase::Awake() {
    // The render path reaches whichever chapter script is live.
    RenderPathLinks::levelUpdateQuality = [] {
        // The instance is looked up on each call and this is not captured, so the hook can outlive
        // the level that set it and does nothing when Instance gives null.
        if (LevelBase* level = LevelBase::Instance()) level->UpdateQuality();
    };
}

void LevelBase::Start() {
    UpdateQuality();
    // Written by the save at the end of Init.
    if (auto progress = Progress()) progress->isPlayed = true;
}

void LevelBase::OnDestroy() {
    Singleton<LevelBase>::OnDestroy();
}

// Gives null when there are no settings, so code that reads or writes the record tests the pointer
// first.
std::shared_ptr<LevelProgress> LevelBase::Progress() const {
    GameSettings* settings = GameSettings::Instance();
    return settings ? settings->GetLevelProgress(LEVEL_ID) : nullptr;
}

void LevelBase::Init() {
    Progress();
    InitArtPieces();
}

void LevelBase::InitArtPieces() {
    auto progress = Progress();
    if (!progress) return;
    // A list shorter than the chapter's slots (an older or foreign record) is grown, flags kept.
    PadFlags(progress->artPieces, std::max(ArtPieces, 0));
}

void LevelBase::UpdateQuality() {
    BloomCrepuscularMSAA* bloom = _bloomCrepuscularMSAA.Get();
    const int quality = engine::QualitySettings::GetQualityLevel();
    // A chapter with this layer leaves here: the layer is switched off and the bloom gets fixed
    // values whatever the quality level, with the light shafts left untouched.
    if (engine::Behaviour* layer = _postProcessEffects.Get()) {
        layer->SetEnabled(false);
        if (!bloom) return;
        bloom->SetEnabled(true);
        bloom->SetBloom(true);
        bloom->SetMSAA(true, 2);
        bloom->RenderTextureResolutoinFactor = 0.85f;
        return;
    }
    if (!bloom) return;
    bloom->SetEnabled(true);
    bloom->SetBloom(true);
    // Each level looks its own: the lowest a coarse bloom with light multisampling, the middle a fine
    // bloom, the top one adds the light shafts from the chapter's sun.
    bloom->SetMSAA(true, quality == 0 ? 2 : 4);
    // Called with false as well, so shafts switched on at a higher level go off again when the
    // quality drops. Without both a material and a light they stay off even at level 2.
    bloom->SetCrepuscular(quality >= 2 && bloom->_crepuscularMaterial && bloom->_crepuscularLight);
    bloom->RenderTextureResolutoinFactor = quality == 0 ? 0.5f : 0.85f;
}

void LevelBase::IncreaseMistakes() {
    if (auto progress = Progress()) progress->IncreaseMistakes();
}

// An index out of range and an empty entry both come back as null, so callers need a single test.
HintBase* LevelBase::Hint(int index) const {
    if (index < 0 || index >= static_cast<int>(hints.size())) return nullptr;
    return hints[static_cast<size_t>(index)].Get();
}

void LevelBase::SetHintCompleted(int index) {
    const int n = static_cast<int>(hints.size());
    // A chapter without hints has no cursor to move.
    if (n == 0) return;
    // The index is clamped only for this step: with four hints, 9 completes hint 3, and the
    // unclamped 9 then keeps any further hint from being offered below.
    if (HintBase* hint = Hint(std::clamp(index, 0, n - 1))) {
        hint->IsAvailable(false);
        hint->IsCompleted = true;
    }
    ++_currentHintIndex;
    // Skips hints that were completed ahead of their turn. With four hints, the cursor at 0 and
    // hint 1 already done, completing hint 0 moves the cursor to 1, then to 2, and hint 2 is
    // offered. An empty entry stops the search.
    while (index < n - 1 && _currentHintIndex < n) {
        HintBase* atCursor = Hint(_currentHintIndex);
        if (!atCursor || !atCursor->IsCompleted) break;
        ++_currentHintIndex;
    }
    _currentHintIndex = std::clamp(_currentHintIndex, 0, n - 1);
    if (index < n - 1)
        if (HintBase* next = Hint(_currentHintIndex)) next->IsAvailable(true);
}

float LevelBase::LevelScore(int perfectPuzzles, int totalPuzzles) {
    // A chapter missing from the chapter list has no total: nothing to be expert or genius at.
    if (totalPuzzles <= 0) return 0;
    // The casts keep the fraction that integer division would drop: 7 of 8 gives 87.5 and not 0.
    const float score = static_cast<float>(perfectPuzzles) / static_cast<float>(totalPuzzles) * 100.0f;
    return std::clamp(score, 0.0f, 100.0f);
}

float LevelBase::GetLevelScore() {
    GameSettings* settings = GameSettings::Instance();
    GameGUI* gui = GameGUI::Instance();
    return LevelScore(settings ? settings->GetLevelPuzzlesPerfect(LEVEL_ID) : 0,
                      gui ? gui->GetLevelTotalPuzzles(LEVEL_ID) : 0);
}

void LevelBase::CheckAchievements() {
    AchievementsManager* achievements = AchievementsManager::Instance();
    if (!achievements) return;
    achievements->Unlock(_levelCompletedAchievement);
    const float score = GetLevelScore();
    // The two tests are independent, so a score that reaches both limits unlocks both
    // achievements. The perfect count must be up to date before this runs.
    if (score >= ExpertScore) achievements->Unlock(_levelExpertAchievement);
    if (score >= GeniusScore) achievements->Unlock(_levelGeniusAchievement);
}

void LevelBase::PanCameraOutro() {
    StartCoroutine(IE_PanCameraOutro());
}

engine::Routine LevelBase::IE_PanCameraOutro() {
    PlayerController* players = PlayerController::Instance();
    // Comes before the checks for camera and target, so it takes effect even when there is nothing
    // to pan, and this routine does not undo it.
    if (players) players->SetControlsState(false, true);
    FirstPersonController* fps = players ? players->controller.Get() : nullptr;
    engine::Camera* camera = fps ? fps->M_Camera() : nullptr;
    engine::Transform* target = cameraOutroTarget.Get();
    if (!camera || !target) co_return;
    engine::Transform* view = camera->transform();
    // Start and end are copied once. Each step blends between these fixed poses, since the view
    // itself moves and would give a different start every frame.
    const engine::Vector3 startPosition = view->position();
    const engine::Quaternion startRotation = view->rotation();
    const engine::Vector3 endPosition = target->position();
    const engine::Quaternion endRotation = target->rotation();
    float t = 0;
    while (t < 1) {
        co_await engine::WaitForEndOfFrame();
        // The target may have gone during the wait; the pan then ends where it stands.
        if (!cameraOutroTarget || !view) co_return;
        // Counts the share of OutroPanDuration that has passed, which keeps the length independent
        // of the frame rate: if a frame lasts a tenth of it, the pan takes about ten steps.
        t += engine::Engine::Current().clock().deltaTime / OutroPanDuration;
        view->SetPositionAndRotation(engine::Slerp(startPosition, endPosition, t),
                                     engine::Slerp(startRotation, endRotation, t));
    }
}

void LevelBase::HideHintButton(bool instant, bool keepIndex) {
    if (HintButton* button = HintButton::Instance()) button->HideHintButton(instant, keepIndex);
}

void LevelBase::FixFingerSprite(engine::GameObject*) {}

// An empty puzzle map is enough, so a record just set up by StartFreshProgress counts as
// restorable before any puzzle is solved.
bool LevelBase::HasProgressToRestore() const {
    auto progress = Progress();
    return progress && progress->initialized && progress->tierPuzzles.has_value();
}

// Clears puzzles, triggers, boxes and checkpoint, but keeps art pieces already found, as
// InitArtPieces only pads their list. Nothing is stored until SaveProgress is called.
void LevelBase::StartFreshProgress(int triggerCount, int boxCount) {
    auto progress = Progress();
    if (!progress) return;
    progress->initialized = true;
    progress->tierPuzzles.emplace();
    // A negative count cast to size_t would ask for an enormous list, hence the floor at 0.
    progress->triggerStates = std::vector<bool>(static_cast<size_t>(std::max(triggerCount, 0)), false);
    progress->puzzleBoxesStates = std::vector<bool>(static_cast<size_t>(std::max(boxCount, 0)), false);
    progress->lastTarnelInteraction = -1;
    InitArtPieces();
}

void LevelBase::PadFlagLists(int triggerCount, int boxCount) {
    auto progress = Progress();
    if (!progress) return;
    PadFlags(progress->triggerStates, std::max(triggerCount, 0));
    PadFlags(progress->puzzleBoxesStates, std::max(boxCount, 0));
}

// Sets the flag alone, without moving the cursor or offering another hint. Mark all restored hints
// first, then call MakeFirstOpenHintAvailable, which offers the first one still unmarked.
void LevelBase::MarkHintCompleted(int index) {
    if (HintBase* hint = Hint(index)) hint->IsCompleted = true;
}

// The number serves only to build the key, such as p3t1 for tower 3 and tier 1, so it must belong
// to the tower passed in. Without a record, a map or an entry the result is -1 and the tower is
// left alone.
int LevelBase::RestoreTarnelTier(Tarnel* tower, int towerNumber, int tier) {
    auto progress = Progress();
    const std::string key = "p" + std::to_string(towerNumber) + "t" + std::to_string(tier);
    if (!progress || !progress->tierPuzzles) return -1;
    auto found = progress->tierPuzzles->find(key);
    if (found == progress->tierPuzzles->end()) return -1;
    return PuzzleManager::SetTarnelTierPuzzles(tower, tier, found->second);
}

void LevelBase::MakeFirstOpenHintAvailable() {
    for (const auto& ref : hints)
        if (HintBase* hint = ref.Get(); hint && !hint->IsCompleted) {
            hint->IsAvailable(true);
            return;
        }
}

void LevelBase::PlaceAtSavedCheckpoint() {
    auto progress = Progress();
    if (!progress) return;
    const int index = progress->lastTarnelInteraction;
    // The -1 of a fresh record ends here, as does a number beyond the list, and the player stays
    // where the scene put them.
    if (index < 0 || index >= static_cast<int>(playerCheckpoints.size())) return;
    engine::Transform* checkpoint = playerCheckpoints[static_cast<size_t>(index)].Get();
    if (!checkpoint) return;
    if (PlayerController* players = PlayerController::Instance())
        players->SetPlayerPosition(checkpoint, false);
}

void LevelBase::SaveProgress() {
    if (GameSettings* settings = GameSettings::Instance()) settings->SetLevelProgress(Progress(), LEVEL_ID);
}
