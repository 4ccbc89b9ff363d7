/*
 * Plays music and effects through one source each, with a growing pool for effects that overlap.
 * Fades are coroutines that write a source's volume every frame, and the kind-based FadeSource
 * keeps at most one running for music and one for effects. The last music request is stored even
 * when it cannot play, so that the settings event can start it later. Options are read afresh at
 * each request, while mute flags and mixer levels follow the settings events.
 */
#include "game/effects/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioEngineSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/time/Clock.h"
#include "game/effects/RenderPathLinks.h"
#include "game/foundation/GameSettings.h"

TARNEL_REGISTER(AudioManager, engine::Behaviour) {
    t.Field("musicSource", &AudioManager::musicSource)
        .Field("effectsSource", &AudioManager::effectsSource)
        .Field("soundGroup", &AudioManager::soundGroup)
        .Field("_musicVolumeCurve", &AudioManager::_musicVolumeCurve);
}

namespace {

// Without a settings manager the options are those of a first start.
Options CurrentOptions() {
    auto* settings = GameSettings::Instance();
    return settings ? settings->saveData.options : Options{};
}

// Any override above -1 wins, so 0 is a real, silent volume. For an item at 0.6, an override of -1
// gives 0.6 and an override of 0 gives 0.
float VolumeOf(const AudioItem& item, float overrideVolume) {
    return overrideVolume > -1 ? overrideVolume : item.volumeScale;
}

// A duration of 0 or less jumps to the end instead of dividing by it.
float FadeStep(float duration) {
    // A 0.5 s fade at 0.02 s per frame advances by 0.04, so it takes about 25 frames.
    return duration > 0 ? engine::Time::DeltaTime() / duration : 1.0f;
}

} // namespace

void AudioManager::Awake() {
    // Fades begin at the source's current volume, so starting from 0 makes the first music fade
    // in.
    if (musicSource) musicSource->Source().SetVolume(0);
}

void AudioManager::LateUpdate() {
    auto* audio = engine::AudioEngineSystem::Current();
    if (!audio) return;
    // The hook may be unset or return null; the main camera is then used. With no camera at all
    // the listener keeps its last pose.
    engine::Camera* camera = RenderPathLinks::activeCamera ? RenderPathLinks::activeCamera() : nullptr;
    if (!camera) camera = engine::Camera::main();
    if (!camera) return;
    engine::Transform* view = camera->transform();
    engine::AudioListener& ear = audio->Audio().Listener();
    ear.position = view->position();
    ear.forward = view->forward();
    ear.up = view->up();
}

void AudioManager::OnEnable() {
    if (auto* scenes = engine::Engine::Current().GetSystem<engine::SceneManager>())
        scenes->sceneLoaded.Add(this, &AudioManager::OnSceneLoaded);
    if (auto* settings = GameSettings::Instance()) {
        settings->OnMusicChanged.Add(this, &AudioManager::MusicSettingsChanged);
        settings->OnSoundChanged.Add(this, &AudioManager::SoundSettingsChanged);
    }
}

void AudioManager::OnDisable() {
    if (auto* scenes = engine::Engine::Current().GetSystem<engine::SceneManager>())
        scenes->sceneLoaded.Remove(this, &AudioManager::OnSceneLoaded);
    // If the settings are already gone there is nothing to unsubscribe from, so their existence is
    // checked before Instance() is called.
    if (GameSettings::IsCreated()) {
        auto* settings = GameSettings::Instance();
        settings->OnMusicChanged.Remove(this, &AudioManager::MusicSettingsChanged);
        settings->OnSoundChanged.Remove(this, &AudioManager::SoundSettingsChanged);
    }
}

// An idle source takes the new sound. A busy one is taken over by a looping request, gets a pooled
// companion when allowOneShot is set, and otherwise the request is dropped.
void AudioManager::PlayEffect(const AudioItem& item, bool loop, float pitch, bool allowOneShot,
                              SoundSource* source, float overrideVolume) {
    if (!CurrentOptions().sound || !item.clip) return;
    SoundSource* target = source ? source : effectsSource.Get();
    if (!target) return;
    engine::AudioSource& s = target->Source();
    if (!s.IsPlaying() || loop) {
        // The pitch goes with the new sound only: a busy source's running sound keeps its own.
        s.SetPitch(pitch);
        s.SetLoop(loop);
        s.SetClip(item.clip);
        s.SetVolume(VolumeOf(item, overrideVolume));
        s.Play();
    } else if (allowOneShot) {
        CreateASIfNeededAndPlayEffect(item, overrideVolume, pitch, target->ignorePause);
    }
}

void AudioManager::PlayRandomEffect(const std::vector<AudioItem>& items, bool loop, float pitch,
                                    bool allowOneShot) {
    if (items.empty()) return;
    // Relies on Range leaving out its upper bound: three items need an index of 0, 1 or 2.
    PlayEffect(items[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(items.size())))], loop,
               pitch, allowOneShot);
}

void AudioManager::CreateASIfNeededAndPlayEffect(const AudioItem& item, float overrideVolume, float pitch,
                                                 bool ignorePause) {
    // A source started this frame or held by the pause screen is busy, so it is never taken twice.
    SoundSource* pooled = nullptr;
    for (const auto& ref : _effectsBuffer)
        if (SoundSource* candidate = ref.Get(); candidate && candidate->IsIdle()) {
            pooled = candidate;
            break;
        }
    // The pool grows only when no entry is idle, so its size follows the largest overlap; entries
    // are not removed here.
    if (!pooled) {
        pooled = gameObject()->AddComponent<SoundSource>();
        pooled->spatial = false;
        pooled->SetOutput(soundGroup);
        _effectsBuffer.emplace_back(pooled);
    }
    // Set on every use, because a reused source would otherwise keep the pause behaviour of its
    // previous sound.
    pooled->ignorePause = ignorePause;
    engine::AudioSource& s = pooled->Source();
    s.SetLoop(false);
    s.SetPitch(pitch);
    s.SetClip(item.clip);
    s.SetVolume(VolumeOf(item, overrideVolume));
    s.Play();
}

void AudioManager::PlayEffectDelayed(const AudioItem& item, float delay) {
    StartCoroutine(IE_PlayEffectDelayed(item, delay));
}

// The item is taken by value because the caller's reference may be gone when the wait ends.
// PlayEffect reads the sound option then, so turning sound off during the delay drops the effect.
engine::Routine AudioManager::IE_PlayEffectDelayed(AudioItem item, float delay) {
    co_await engine::WaitForSeconds(delay);
    PlayEffect(item);
}

void AudioManager::PlayMusic(const AudioItem& item, float fadeDuration) {
    // Stored before the option check, so MusicSettingsChanged can replay a request made while
    // music was off.
    _requestedMusic = item;
    _requestedMusicFade = fadeDuration;
    if (!CurrentOptions().music || !musicSource) return;
    // The new clip replaces the old at once; only the volume is gradual, going from its current
    // value to the item's. The final 0 makes that value the resting level.
    FadeSource(SourceType::music, item.volumeScale, fadeDuration, 0);
    engine::AudioSource& s = musicSource->Source();
    s.SetLoop(item.loop);
    s.SetClip(item.clip);
    s.Play();
}

void AudioManager::StopMusic(float fade) {
    // Forgetting the request keeps the music from coming back when the option is switched on.
    _requestedMusic.reset();
    FadeSource(SourceType::music, 0, fade, 0);
}

// fadeTransition is the length of each ramp in seconds; fadeDuration is how long the target is
// held before the volume returns, and 0 means it stays there. The previous fade is stopped first,
// as two would overwrite each other's volume.
void AudioManager::FadeSource(SourceType type, float targetVolume, float fadeTransition, float fadeDuration) {
    if (type == SourceType::other) return;
    const bool music = type == SourceType::music;
    SoundSource* source = music ? musicSource.Get() : effectsSource.Get();
    engine::Coroutine& running = music ? _musicFade : _effectsFade;
    StopCoroutine(running);
    running = {};
    if (!source) return;
    if (!music) fadeDuration = 0;
    float returnVolume = source->Source().Volume();
    // With a resting level of 0.8, a second duck begun while the volume is at 0.5 still returns to
    // 0.8.
    if (music) {
        // A duck returns to the music's resting level, not to wherever a fade or another duck had left it.
        if (fadeDuration > 0)
            returnVolume = _musicRestVolume;
        else
            _musicRestVolume = targetVolume;
    }
    running = StartCoroutine(IE_FadeSource(source, targetVolume, fadeTransition, fadeDuration, returnVolume));
}

// Fades started here are not stored, so the other overload cannot stop them; a caller must not
// overlap two on one source.
void AudioManager::FadeSource(SoundSource* source, float targetVolume, float fadeTransition,
                              float fadeDuration) {
    if (!source) return;
    StartCoroutine(
        IE_FadeSource(source, targetVolume, fadeTransition, fadeDuration, source->Source().Volume()));
}

// The source must be alive on entry. It is held by Ref and tested again after each wait, since it
// can be destroyed between frames.
engine::Routine AudioManager::IE_FadeSource(engine::Ref<SoundSource> source, float targetVolume,
                                            float fadeTransition, float fadeDuration, float returnVolume) {
    const float start = source->Source().Volume();
    float t = 0;
    while (t < 1) {
        if (!source) co_return;
        // The step may overshoot, and the clamp makes the last write land on the target: with a 1
        // s ramp and 0.3 s frames, t runs 0.3, 0.6, 0.9, 1.2 and the last counts as 1.
        t += FadeStep(fadeTransition);
        source->Source().SetVolume(std::lerp(start, targetVolume, std::clamp(t, 0.0f, 1.0f)));
        co_await engine::WaitForNextFrame{};
    }
    if (fadeDuration > 0) {
        co_await engine::WaitForSeconds(fadeDuration);
        t = 0;
        while (t < 1) {
            if (!source) co_return;
            t += FadeStep(fadeTransition);
            source->Source().SetVolume(std::lerp(targetVolume, returnVolume, std::clamp(t, 0.0f, 1.0f)));
            co_await engine::WaitForNextFrame{};
        }
    } else if (targetVolume == 0 && source) {
        // Only a lasting fade to 0 stops the source. A duck to 0 keeps it playing silently so that
        // it can return.
        source->Source().Stop();
    }
}

bool AudioManager::IsPlayingMusic() const {
    return musicSource && musicSource->Source().IsPlaying();
}

bool AudioManager::IsPlayingEffect() const {
    return effectsSource && effectsSource->Source().IsPlaying();
}

void AudioManager::StopEffect() {
    if (!effectsSource) return;
    effectsSource->Source().Stop();
    effectsSource->Source().SetLoop(false);
}

void AudioManager::Pause() {
    PauseSources(true);
}

void AudioManager::Resume() {
    PauseSources(false);
}

// The exclusions are read at each call, so ignorePause and CanPauseMusic need the same values in
// Pause and Resume for a paused source to continue.
void AudioManager::PauseSources(bool pause) {
    for (SoundSource* source : engine::Engine::Current().FindObjectsOfType<SoundSource>()) {
        if (source->ignorePause) continue;
        if (source == musicSource.Get() && !CanPauseMusic) continue;
        if (pause)
            source->Source().Pause();
        else
            source->Source().UnPause();
    }
}

float AudioManager::MixerDecibels(float volume) const {
    // A curve value of 1 gives 0 dB, 0.5 gives -40 and 0 gives -80. The sound level uses this
    // music curve too.
    return (1 - _musicVolumeCurve.Evaluate(volume)) * -80;
}

void AudioManager::MusicSettingsChanged(float volume) {
    if (auto* audio = engine::AudioEngineSystem::Current())
        audio->Audio().Mixer()->SetFloat("musicVolume", MixerDecibels(volume));
    if (!musicSource) return;
    const bool on = CurrentOptions().music;
    // Muting does not stop the track, so switching music back on lifts the mute, and PlayMusic is
    // needed only when the source is idle.
    musicSource->Source().SetMute(!on);
    // Music asked for while it was off starts once it is switched on.
    if (on && _requestedMusic && musicSource->IsIdle()) PlayMusic(*_requestedMusic, _requestedMusicFade);
}

void AudioManager::SoundSettingsChanged(float volume) {
    if (auto* audio = engine::AudioEngineSystem::Current())
        audio->Audio().Mixer()->SetFloat("soundVolume", MixerDecibels(volume));
    // PlayEffect already refuses new effects while sound is off; this silences what the shared
    // source is still playing.
    if (effectsSource) effectsSource->Source().SetMute(!CurrentOptions().sound);
}

// The load mode is ignored, so any scene load ends the looping.
void AudioManager::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode) {
    // A looping effect plays out once more and stops; it is not cut.
    if (effectsSource && effectsSource->Source().Loop()) effectsSource->Source().SetLoop(false);
}
