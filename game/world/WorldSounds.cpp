/*
 * Resolves sound items against the current AudioGame bank and hands them to AudioManager, looking
 * both up afresh on every call, so nothing is cached between scenes.
 */
#include "game/world/WorldSounds.h"

#include "engine/math/Random.h"
#include "game/effects/AudioManager.h"

void WorldSounds::Play(AudioItem AudioGame::*item) {
    if (auto* bank = AudioGame::Instance()) Play(bank->*item);
}

void WorldSounds::Play(const AudioItem& item) {
    if (auto* audio = AudioManager::Instance()) audio->PlayEffect(item);
}

void WorldSounds::PlayRandom(std::vector<AudioItem> AudioGame::*items) {
    auto* bank = AudioGame::Instance();
    auto* audio = AudioManager::Instance();
    // The bank must be checked before the member pointer is applied, since that reads from the
    // bank itself.
    if (bank && audio) audio->PlayRandomEffect(bank->*items);
}

void WorldSounds::PlayDelayed(AudioItem AudioGame::*item, float delay) {
    auto* bank = AudioGame::Instance();
    auto* audio = AudioManager::Instance();
    if (bank && audio) audio->PlayEffectDelayed(bank->*item, delay);
}

void WorldSounds::PlayStoneTrigger() {
    Play(engine::Random::Value() < 0.5f ? &AudioGame::stoneTrigger1 : &AudioGame::stoneTrigger2);
}
