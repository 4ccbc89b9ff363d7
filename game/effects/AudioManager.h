#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Curve.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Routine.h"
#include "game/effects/AudioItem.h"
#include "game/effects/SoundSource.h"
#include "game/foundation/Singleton.h"

// Plays all music and sounds: the music on one source, effects on another, and overflow effects on a
// pool of sources that grows only when every pooled source is busy.
class AudioManager : public Singleton<AudioManager> {
    TARNEL_OBJECT(AudioManager)
public:
    enum class SourceType { music = 0, effects = 1, other = 2 };

    engine::Ref<SoundSource> musicSource;
    engine::Ref<SoundSource> effectsSource;
    // Mixer group of the pooled sources.
    std::string soundGroup = "Sound";
    // Maps a volume setting (0..1) to the mixer level: (1 - curve(volume)) x -80 dB.
    engine::AnimationCurve _musicVolumeCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    // Once set (by the finale's end music) the pause screen freezes the music too.
    bool CanPauseMusic = false;

    void Awake() override;
    // Puts the ear where the game view is: the player's camera in a chapter, the menu camera otherwise.
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

    void PlayEffect(const AudioItem& item, bool loop = false, float pitch = 1, bool allowOneShot = true,
                    SoundSource* source = nullptr, float overrideVolume = -1);
    void PlayRandomEffect(const std::vector<AudioItem>& items, bool loop = false, float pitch = 1,
                          bool allowOneShot = true);
    void PlayEffectDelayed(const AudioItem& item, float delay);
    void PlayMusic(const AudioItem& item, float fadeDuration);
    void StopMusic(float fade);
    // Fades to targetVolume over fadeTransition seconds; with a hold (fadeDuration > 0) it waits that
    // long and returns. A new fade of the same source replaces the running one.
    void FadeSource(SourceType type, float targetVolume, float fadeTransition, float fadeDuration);
    // The same on any source; nothing cancels it.
    void FadeSource(SoundSource* source, float targetVolume, float fadeTransition, float fadeDuration);
    bool IsPlayingMusic() const;
    bool IsPlayingEffect() const;
    void StopEffect();
    void Pause();
    void Resume();

    void MusicSettingsChanged(float volume);
    void SoundSettingsChanged(float volume);
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);

    // The mixer level in decibels for a volume setting.
    float MixerDecibels(float volume) const;
    const std::vector<engine::Ref<SoundSource>>& EffectsBuffer() const { return _effectsBuffer; }

private:
    engine::Routine IE_FadeSource(engine::Ref<SoundSource> source, float targetVolume, float fadeTransition,
                                  float fadeDuration, float returnVolume);
    engine::Routine IE_PlayEffectDelayed(AudioItem item, float delay);
    void CreateASIfNeededAndPlayEffect(const AudioItem& item, float overrideVolume, float pitch,
                                       bool ignorePause);
    void PauseSources(bool pause);

    std::vector<engine::Ref<SoundSource>> _effectsBuffer;
    engine::Coroutine _musicFade;
    engine::Coroutine _effectsFade;
    // The level the music rests at between ducks: what PlayMusic and unheld fades brought it to.
    float _musicRestVolume = 0;
    // The music last asked for and not stopped since, so that switching music on can start it.
    std::optional<AudioItem> _requestedMusic;
    float _requestedMusicFade = 0;
};
