/*
 * Checks the sound banks and the components that play from them, on the engine and audio manager
 * of the shared AudioTest fixture. The bank tests load the real bank files and follow their items
 * to files on disk; the others clear the bank path and fill in items by hand. Banks do their
 * loading and their first sound pass when their object becomes active, so a test that changes a
 * bank's set-up creates the object inactive and activates it last.
 */
#include "tests/game/effects/AudioFixture.h"

#include <filesystem>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "game/effects/AudioGame.h"
#include "game/effects/AudioMenu.h"
#include "game/effects/EnvironmentAudio.h"

namespace {

// Every item a bank holds, as its fields write it back: field name and the item's JSON.
std::vector<std::pair<std::string, engine::Json>> ItemsOf(const engine::Object& bank) {
    // Walks the reflected fields instead of naming them, so an item added to a bank is checked
    // without touching this code. A list gives one entry per element under the same field name; a
    // single object counts as an item if it has a clip key.
    std::vector<std::pair<std::string, engine::Json>> items;
    engine::SaveContext ctx;
    for (const engine::FieldInfo* f : bank.GetTypeInfo()->AllFields()) {
        engine::Json value = f->write(&bank, ctx);
        // This list holds sources registered at run time, not bank items, and may well be empty.
        if (value.is_array() && f->name != "activeSources") {
            EXPECT_FALSE(value.empty()) << f->name << " needs at least one item";
            for (auto& item : value)
                items.emplace_back(f->name, item);
        } else if (value.is_object() && value.contains("clip")) {
            items.emplace_back(f->name, value);
        }
    }
    return items;
}

} // namespace

TEST_F(AudioTest, EveryBankItemResolvesToASoundFile) {
    auto* audioObject = engine::GameObject::Create("Banks", h.engine().activeScene());
    auto* game = audioObject->AddComponent<AudioGame>();
    auto* menu = audioObject->AddComponent<AudioMenu>();
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u);

    auto items = ItemsOf(*game);
    // The four lists hold 14 items between them. Adding an item to the bank means raising this
    // number.
    EXPECT_EQ(items.size(), 79u) << "65 single items and the four lists";
    auto menuItems = ItemsOf(*menu);
    EXPECT_EQ(menuItems.size(), 3u);
    items.insert(items.end(), menuItems.begin(), menuItems.end());
    for (const auto& [field, item] : items) {
        // Fatal, because reading a clip that is not a string as one would throw on the next line.
        ASSERT_TRUE(item["clip"].is_string()) << field << " has no clip";
        std::string path = item["clip"].get<std::string>();
        EXPECT_TRUE(std::filesystem::is_regular_file(engine::Assets::PathOf(path))) << field << ": " << path;
    }
    EXPECT_TRUE(game->heartbeat.clip) << "the tree outro plays it";
    EXPECT_EQ(menu->music.clip->Name(), "music_menu");
    EXPECT_TRUE(menu->music.loop);
}

TEST_F(AudioTest, ABankFileProblemIsReportedWithItsField) {
    auto* audioObject = engine::GameObject::Create("Banks", h.engine().activeScene());
    // Kept inactive so the path below replaces the default before the bank is read on activation.
    audioObject->SetActive(false);
    auto* game = audioObject->AddComponent<AudioGame>();
    game->bank = "sounds/none.json";
    audioObject->SetActive(true);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "AudioGame"));
}

TEST_F(AudioTest, TheHostSceneCarriesTheManagerAndItsBanks) {
    ASSERT_TRUE(h.LoadScene("MainMenu"));
    EXPECT_TRUE(h.ContentErrors().empty());
    h.RunFrames(10);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u);
    auto* host = AudioManager::Instance();
    // Fatal, since the checks below go through these pointers.
    ASSERT_TRUE(host && AudioGame::Instance() && AudioMenu::Instance());
    EXPECT_EQ(host->musicSource->Source().OutputAudioMixerGroup(), audio->Mixer()->FindGroup("Music"));
    EXPECT_EQ(host->effectsSource->Source().OutputAudioMixerGroup(), audio->Mixer()->FindGroup("Sound"));
    EXPECT_FLOAT_EQ(host->musicSource->Source().Volume(), 0) << "the first music fades in from silence";
    host->PlayMusic(AudioMenu::Instance()->music, 0.5f);
    // Runs past the half-second fade, so the volume should have reached full by then.
    h.RunSeconds(0.6);
    EXPECT_TRUE(host->IsPlayingMusic());
    EXPECT_NEAR(host->musicSource->Source().Volume(), 1, 0.02f);
}

TEST_F(AudioTest, ThePauseClickIsHeardThroughThePause) {
    auto* clicks = engine::GameObject::Create("Clicks", h.engine().activeScene());
    clicks->SetActive(false);
    auto* source = clicks->AddComponent<SoundSource>();
    source->ignorePause = true;
    auto* menu = clicks->AddComponent<AudioMenu>();
    // With no bank file to load, the two items set below are not overwritten on activation.
    menu->bank.clear();
    menu->buttonTap = Item(0.5f);
    menu->buttonPause = Item(0.5f);
    menu->clickSource = source;
    clicks->SetActive(true);

    menu->PlayDefaultClick();
    // No frame passes between the clicks, so the first still holds the click source and the second
    // moves to a pooled one in the manager's buffer. That one has to take over the exemption from
    // pausing.
    menu->PlayPauseClick();
    manager->Pause();
    EXPECT_TRUE(source->Source().IsPlaying());
    ASSERT_EQ(manager->EffectsBuffer().size(), 1u);
    EXPECT_TRUE(Pooled(0).IsPlaying()) << "the overflow of a click is a click too";
    // An ordinary effect is stopped by the same call, which shows that the exemption belongs to
    // the clicks and not to effects in general.
    manager->PlayEffect(Item());
    manager->Pause();
    EXPECT_TRUE(Effects().IsPaused());
}

TEST_F(AudioTest, TheSoundPassStartsFxSourcesAndDropsDestroyedOnes) {
    auto* scene = h.engine().activeScene();
    // Started for the FX in its name, unlike the plain source beside it. The listed one has no
    // such name and starts because it was added to the bank.
    auto* fx = engine::GameObject::Create("WaterFX", scene)->AddComponent<SoundSource>();
    auto* plain = engine::GameObject::Create("Water", scene)->AddComponent<SoundSource>();
    auto* listed = engine::GameObject::Create("Listed", scene)->AddComponent<SoundSource>();
    auto* gone = engine::GameObject::Create("Gone", scene)->AddComponent<SoundSource>();
    for (SoundSource* s : {fx, plain, listed, gone})
        s->Source().SetClip(Item(5).clip);
    auto* bank = engine::GameObject::Create("Bank", scene);
    bank->SetActive(false);
    auto* game = bank->AddComponent<AudioGame>();
    game->bank.clear();
    game->AddActiveSource(gone);
    game->AddActiveSource(listed);
    // Destroyed while still on the bank's list and before the activation that runs the pass, so
    // the pass meets an entry whose object is gone.
    engine::Object::DestroyImmediate(gone->gameObject());
    bank->SetActive(true);

    EXPECT_TRUE(fx->Source().IsPlaying());
    EXPECT_FALSE(plain->Source().IsPlaying());
    EXPECT_TRUE(listed->Source().IsPlaying());
    // The listed source remains. The one found by its name is played without being added here, yet
    // the call below stops it as well.
    ASSERT_EQ(game->activeSources.size(), 1u);
    game->SceneFXUpdate(false);
    EXPECT_FALSE(fx->Source().IsPlaying());
    EXPECT_FALSE(listed->Source().IsPlaying());
}

TEST_F(AudioTest, EnvironmentAudioOverlapsOnlyAsOneShot) {
    struct Case {
        bool oneShot;
        size_t oneShots;
    };
    for (Case c : {Case{true, 2}, Case{false, 0}}) {
        auto* object = engine::GameObject::Create("Ambient", h.engine().activeScene());
        auto* source = object->AddComponent<SoundSource>();
        source->Source().SetClip(Item(5).clip);
        auto* environment = object->AddComponent<EnvironmentAudio>();
        environment->oneShot = c.oneShot;
        environment->volume = 0.4f;
        // The volume was set after the component was added; this frame carries it over to the
        // source before the first play.
        h.RunFrames(1);
        EXPECT_FLOAT_EQ(source->Source().Volume(), 0.4f);
        environment->Play();
        h.RunFrames(30);
        environment->Play();
        // As a one-shot both plays sound at once and count as 2. Otherwise the clip plays on the
        // source itself and the count stays 0.
        EXPECT_EQ(source->Source().OneShots().size(), c.oneShots) << c.oneShot;
        if (!c.oneShot) {
            // A restart would have put the time back to the beginning.
            EXPECT_GT(source->Source().Time(), 0.4f) << "a second play does not restart it";
        }
    }
}

TEST_F(AudioTest, EnvironmentAudioPlaysItsItemAsEffectOrMusic) {
    auto* object = engine::GameObject::Create("Zone", h.engine().activeScene());
    // There is no sound source on this object: the item goes out through the manager's music or
    // effects source. The type is looked at on each play, so one component can serve both in turn.
    auto* environment = object->AddComponent<EnvironmentAudio>();
    environment->_audioItem = Item(30, true);
    environment->_type = MyAudioType::music;
    environment->Play();
    EXPECT_EQ(Music().Clip(), environment->_audioItem.clip);
    environment->_type = MyAudioType::sound;
    environment->_audioItem = Item(1);
    environment->Play();
    EXPECT_EQ(Effects().Clip(), environment->_audioItem.clip);
}
