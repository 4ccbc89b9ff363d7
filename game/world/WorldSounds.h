#pragma once
#include <vector>

#include "game/effects/AudioGame.h"
#include "game/effects/AudioItem.h"

// The world's effects, played from the game's sound bank through the sound manager; silent when the
// host scene has neither.
class WorldSounds {
public:
    static void Play(AudioItem AudioGame::*item);
    static void Play(const AudioItem& item);
    static void PlayRandom(std::vector<AudioItem> AudioGame::*items);
    static void PlayDelayed(AudioItem AudioGame::*item, float delay);
    // A stone pressed by a foot: one of two sounds, even odds.
    static void PlayStoneTrigger();
};
