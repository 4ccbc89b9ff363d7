#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "game/effects/AudioItem.h"
#include "game/effects/SoundSource.h"
#include "game/foundation/Singleton.h"

// The menu's sounds: its music and the interface clicks.
class AudioMenu : public Singleton<AudioMenu> {
    TARNEL_OBJECT(AudioMenu)
public:
    // Path under assets/ of the file that holds the items; empty keeps the fields as the scene set them.
    std::string bank = "sounds/banks.json";
    AudioItem music;
    AudioItem buttonTap;
    AudioItem buttonPause;
    // Where the clicks play; a source that ignores the pause keeps the pause click audible. Without one
    // they play on the effects source.
    engine::Ref<SoundSource> clickSource;

    void Awake() override;
    void PlayDefaultClick();
    void PlayPauseClick();

private:
    void PlayClick(const AudioItem& item);
};
