/*
 * Fills the menu's sound items from the bank when the object wakes and plays its two clicks. Both
 * click methods meet in PlayClick, which hands the item to AudioManager.
 */
#include "game/effects/AudioMenu.h"

#include "game/effects/AudioManager.h"
#include "game/effects/SoundBankFile.h"

TARNEL_REGISTER(AudioMenu, engine::Behaviour) {
    t.Field("bank", &AudioMenu::bank)
        .Field("music", &AudioMenu::music)
        .Field("buttonTap", &AudioMenu::buttonTap)
        .Field("buttonPause", &AudioMenu::buttonPause)
        .Field("clickSource", &AudioMenu::clickSource);
    t.Method("PlayDefaultClick", &AudioMenu::PlayDefaultClick)
        .Method("PlayPauseClick", &AudioMenu::PlayPauseClick);
}

void AudioMenu::Awake() {
    if (!bank.empty()) SoundBankFile::Fill(*this, bank);
}

void AudioMenu::PlayDefaultClick() {
    PlayClick(buttonTap);
}

void AudioMenu::PlayPauseClick() {
    PlayClick(buttonPause);
}

void AudioMenu::PlayClick(const AudioItem& item) {
    // Without an AudioManager the click is dropped silently, so callers need no check of their
    // own.
    if (auto* manager = AudioManager::Instance())
        manager->PlayEffect(item, false, 1, true, clickSource.Get());
}
