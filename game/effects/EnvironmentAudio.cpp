/*
 * Plays a placed sound by two independent routes: the bank item through AudioManager, if it has a
 * clip, and the object's own source, if Start found one. One call to Play can therefore start
 * both.
 */
#include "game/effects/EnvironmentAudio.h"

#include "game/effects/AudioManager.h"
#include "game/foundation/GameSettings.h"

TARNEL_REGISTER(EnvironmentAudio, engine::Behaviour) {
    t.Field("_type", &EnvironmentAudio::_type)
        .Field("volume", &EnvironmentAudio::volume)
        .Field("autoPlay", &EnvironmentAudio::autoPlay)
        .Field("oneShot", &EnvironmentAudio::oneShot)
        .Field("_audioItem", &EnvironmentAudio::_audioItem);
    t.Method("Play", &EnvironmentAudio::Play);
}

void EnvironmentAudio::Start() {
    // Only once the settings manager has been reached, as the options decide what may sound.
    if (GameSettings::IsNull()) return;
    _audioSource = GetComponent<SoundSource>();
    // The volume applies to the own source alone; Play passes the bank item on without it.
    if (_audioSource) _audioSource->Source().SetVolume(volume);
    if (autoPlay) Play();
}

void EnvironmentAudio::Play() {
    if (_audioItem.clip) {
        if (auto* manager = AudioManager::Instance()) {
            if (_type == MyAudioType::sound)
                manager->PlayEffect(_audioItem);
            else
                manager->PlayMusic(_audioItem, 0.5f);
        }
    }
    // Still unset when Start returned early or the object has no SoundSource; the bank item has
    // been handled by then.
    if (!_audioSource) return;
    engine::AudioSource& s = _audioSource->Source();
    if (oneShot)
        s.PlayOneShot(s.Clip());
    else if (!s.IsPlaying())
        s.Play();
}
