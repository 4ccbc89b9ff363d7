/*
 * Loads a small host scene in which the game's sound manager is wired to real sources, and hands
 * tests short cuts to them. The constructor starts the audio system first, loads the scene from
 * JSON and then picks up the settings and manager through their singletons. Tests build silent
 * clips, play them through the manager and look at the state of the engine sources behind it.
 * Volumes go through the settings object, by the same handlers as its buttons.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngineSystem.h"
#include "engine/testing/Harness.h"
#include "game/effects/AudioItem.h"
#include "game/effects/AudioManager.h"
#include "game/effects/SoundSource.h"
#include "game/foundation/GameSettings.h"
#include "tests/support/TempRecordStore.h"

// A headless engine on the null audio backend with the settings and a sound manager whose music and
// effects sources play through the mixer's groups, as in the host scene.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        // The audio system comes before the scene so that it is there when the sound sources
        // start. The engine owns it and the pointer is only borrowed.
        audio =
            &h.engine()
                 .AddSystem(std::make_unique<engine::AudioEngineSystem>(engine::AudioSystem::Create(false)))
                 ->Audio();
        // A reference names an object id and a component type. The manager refers to objects that
        // come later in the list, and the parent field places them below it.
        h.LoadSceneJson(R"({"objects": [
            {"id": "managers", "name": "Managers", "components": [{"type": "GameSettings"}]},
            {"id": "audio", "name": "Audio",
             "components": [{"type": "AudioManager", "musicSource": {"ref": "music/SoundSource"},
                             "effectsSource": {"ref": "effects/SoundSource"}}]},
            {"id": "music", "name": "Music", "parent": "audio",
             "components": [{"type": "SoundSource", "output": "Music", "loop": true}]},
            {"id": "effects", "name": "Effects", "parent": "audio",
             "components": [{"type": "SoundSource", "output": "Sound"}]}
        ]})",
                        "Host", engine::LoadSceneMode::Single);
        settings = GameSettings::Instance();
        manager = AudioManager::Instance();
        // Fatal assertions cannot be used in a constructor, so a test still runs after a failure
        // here.
        EXPECT_TRUE(h.ContentErrors().empty());
        EXPECT_TRUE(settings && manager && manager->musicSource && manager->effectsSource);
    }

    // A silent clip of the given length at 1 kHz.
    static AudioItem Item(float seconds = 1, bool loop = false, float volumeScale = 1) {
        AudioItem item;
        // One channel at 1000 samples a second, so 0.5 s gives 500 zero samples. A fraction of a
        // sample is cut off.
        item.clip = engine::AudioClip::Create("clip", 1, 1000,
                                              std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 0));
        item.loop = loop;
        item.volumeScale = volumeScale;
        return item;
    }
    engine::AudioSource& Music() { return manager->musicSource->Source(); }
    engine::AudioSource& Effects() { return manager->effectsSource->Source(); }
    // The index is checked, and one past the end of the pool throws instead of reading stray
    // memory.
    engine::AudioSource& Pooled(size_t i) { return manager->EffectsBuffer().at(i)->Source(); }
    void SetSound(float volume) {
        // The value must be stored before the handler is called, as the handler takes no argument
        // and works from the settings.
        settings->saveData.options.soundVolume = volume;
        settings->OnSoundsButton();
    }
    void SetMusic(float volume) {
        settings->saveData.options.musicVolume = volume;
        settings->OnMusicButton();
    }

    // Declared first and so destroyed last, which keeps the temporary store in place while the
    // engine shuts down.
    TempRecordStore records;
    engine::testing::Harness h;
    engine::AudioSystem* audio = nullptr;
    GameSettings* settings = nullptr;
    AudioManager* manager = nullptr;
};
