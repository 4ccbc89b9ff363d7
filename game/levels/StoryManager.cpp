/*
 * Runs the interlude as a chain of coroutines: PlayStory starts part 0, each reported end starts
 * the next part, and the end of the target part starts the closing fade. The current and target
 * indices carry the position from one coroutine to the next. A run counter, raised by every part
 * and by the close, lets a part's timeout notice that its part has already been left.
 */
#include "game/levels/StoryManager.h"

#include <initializer_list>

#include "engine/core/Log.h"
#include "engine/rendering/RenderSettings.h"
#include "game/effects/AudioManager.h"
#include "game/foundation/AchievementsManager.h"
#include "game/foundation/GameSettings.h"

TARNEL_REGISTER(StoryManager, Behaviour) {
    t.Field("_persistentObjects", &StoryManager::_persistentObjects)
        .Field("_starsScale", &StoryManager::_starsScale)
        .Field("_haloScale", &StoryManager::_haloScale)
        .Field("_stars", &StoryManager::_stars)
        .Field("_halo", &StoryManager::_halo)
        .Field("_rays", &StoryManager::_rays)
        .Field("_fade", &StoryManager::_fade)
        .Field("_storyMusic", &StoryManager::_storyMusic)
        .Field("_storyParts", &StoryManager::_storyParts)
        .Field("_partTimeout", &StoryManager::_partTimeout);
    t.Method("OnStoryPartEnded", &StoryManager::OnStoryPartEnded)
        .Method("FadeMusic", &StoryManager::FadeMusic)
        .Method("OnAchievementUnlock", &StoryManager::OnAchievementUnlock)
        .Method("ForceFadeMusic", &StoryManager::ForceFadeMusic);
}

namespace {

const engine::Color SkyAmbient{0.212f, 0.227f, 0.259f, 1.0f};

// References that resolve to null are skipped, so one missing object does not keep the rest from
// switching.
void SetActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool state) {
    for (const auto& object : objects)
        if (engine::GameObject* go = object.Get()) go->SetActive(state);
}

} // namespace

void StoryManager::ResetBackdrop() {
    SetActive(_storyParts, false);
    // The close leaves _fade played forward, so another story has to begin from reset tweens.
    for (UIAlpha* tween : {_stars.Get(), _halo.Get(), _fade.Get()})
        if (tween) tween->ResetToStart();
    for (const auto& ray : _rays)
        if (UIAlpha* tween = ray.Get()) tween->ResetToStart();
}

void StoryManager::PlayStory(int level) {
    ResetBackdrop();
    // Our renderer keeps no light probes: the flat ambient is all the story's lighting.
    engine::RenderSettings::ambientMode = engine::AmbientMode::Flat;
    engine::RenderSettings::ambientLight = engine::Color::White();
    IsStoryActive = true;
    _currentStoryPartIndex = 0;
    // The target is inclusive: level 2 plays parts 0, 1 and 2, and the third reported end raises
    // the index to 3, which starts the close.
    _targetStoryPartIndex = level;
    StartCoroutine(IE_StoryPart(0));
}

engine::Routine StoryManager::IE_StoryPart(int part) {
    const int run = ++_partRun;
    if (part == 0) {
        co_await engine::WaitForSeconds(2);
        SetActive(_persistentObjects, true);
        if (SoundSource* music = _storyMusic.Get()) {
            engine::AudioSource& source = music->Source();
            source.SetVolume(MusicVolume);
            // The final story's music loops because FadeMusic leaves it alone; ForceFadeMusic can
            // still fade it.
            source.SetLoop(_targetStoryPartIndex == FinalStory);
            GameSettings* settings = GameSettings::Instance();
            source.SetMute(settings && !settings->saveData.options.music);
            source.Play();
        }
        for (UIEffect* tween :
             std::initializer_list<UIEffect*>{_starsScale.Get(), _haloScale.Get(), _stars.Get(), _halo.Get()})
            if (tween) tween->PlayForward();
        for (const auto& ray : _rays)
            if (UIAlpha* tween = ray.Get()) tween->PlayForward();
    }

    // The range is checked before the cast, so an index outside the list and an empty entry both
    // end up as null.
    engine::GameObject* shown = part >= 0 && part < static_cast<int>(_storyParts.size())
                                    ? _storyParts[static_cast<size_t>(part)].Get()
                                    : nullptr;
    if (!shown) {
        engine::Log::Error("Story part " + std::to_string(part) +
                           " is missing; the interlude goes on without it");
        // A missing part counts as ended: with target 2 and part 1 missing, part 2 starts without
        // delay.
        OnStoryPartEnded();
        co_return;
    }
    shown->SetActive(true);
    co_await engine::WaitForSeconds(1);

    // The part's animation ends it; one that never does would hold the game in the interlude for good.
    co_await engine::WaitForSeconds(_partTimeout);
    // Ends the part just when it is still the current one. The timeout is added to the second
    // waited above, so the default of 60 acts 61 seconds after the part appears.
    if (run == _partRun && IsStoryActive && _currentStoryPartIndex == part) {
        engine::Log::Warning("Story part " + std::to_string(part) +
                             " did not report its end; it is ended now");
        OnStoryPartEnded();
    }
}

void StoryManager::OnStoryPartEnded() {
    // Once the target part has ended the index is one past the target, so a repeated event during
    // the closing fade cannot start a second close.
    if (!IsStoryActive || _currentStoryPartIndex > _targetStoryPartIndex) return;
    ++_currentStoryPartIndex;
    if (_currentStoryPartIndex > _targetStoryPartIndex)
        StartCoroutine(IE_CloseStory());
    else
        StartCoroutine(IE_StoryPart(_currentStoryPartIndex));
}

void StoryManager::FadeMusic() {
    // The same event in an earlier part does nothing.
    if (_currentStoryPartIndex == _targetStoryPartIndex && _targetStoryPartIndex != FinalStory)
        ForceFadeMusic();
}

void StoryManager::OnAchievementUnlock(int achievement) {
    if (AchievementsManager* achievements = AchievementsManager::Instance())
        achievements->Unlock(static_cast<Achievement>(achievement));
}

void StoryManager::ForceFadeMusic() {
    if (AudioManager* audio = AudioManager::Instance()) audio->FadeSource(_storyMusic.Get(), 0, 4, 0);
}

engine::Routine StoryManager::IE_CloseStory() {
    ++_partRun;
    if (UIAlpha* fade = _fade.Get()) fade->PlayForward();
    co_await engine::WaitForSeconds(2);
    SetActive(_persistentObjects, false);
    // The part chain does not switch off a part it leaves, so they are all cleared here, behind
    // the fade.
    SetActive(_storyParts, false);
    engine::RenderSettings::ambientMode = engine::AmbientMode::Skybox;
    engine::RenderSettings::ambientLight = SkyAmbient;
    // Cleared last, so that code waiting on it finds the backdrop gone and the sky ambient back.
    IsStoryActive = false;
}
