/*
 * Plays effects through the audio manager and checks which source takes each one, with what volume
 * and pitch, and what muting, pausing and scene loads do to it. An effect goes first to the main
 * effects source. While that one is playing, further one-shot effects overflow into a buffer of
 * pooled sources, where an idle source is reused before a new one is added. The manager keeps this
 * state between calls, so the result of a test depends on the order of its PlayEffect calls and on
 * the time run between them.
 */
#include "tests/game/effects/AudioFixture.h"

#include "engine/core/GameObject.h"

TEST_F(AudioTest, AnIdleEffectsSourceTakesTheEffect) {
    AudioItem item = Item(1, false, 0.6f);
    manager->PlayEffect(item);
    EXPECT_TRUE(Effects().IsPlaying());
    EXPECT_EQ(Effects().Clip(), item.clip);
    EXPECT_FLOAT_EQ(Effects().Volume(), 0.6f);
    EXPECT_TRUE(manager->EffectsBuffer().empty());
}

TEST_F(AudioTest, OverflowEffectsReuseIdlePooledSourcesAndGrowOnlyWhenAllAreBusy) {
    AudioItem longItem = Item(5), shortItem = Item(0.1f);
    manager->PlayEffect(longItem);
    manager->PlayEffect(shortItem);
    ASSERT_EQ(manager->EffectsBuffer().size(), 1u);
    // By 0.5 s the 0.1 s clip in pooled source 0 has ended, while the 5 s clip still keeps the
    // main source busy. The next effect therefore has to overflow and finds an idle pooled source.
    h.RunSeconds(0.5);
    EXPECT_FALSE(Pooled(0).IsPlaying());

    manager->PlayEffect(longItem);
    EXPECT_EQ(manager->EffectsBuffer().size(), 1u) << "the idle pooled source is reused";
    EXPECT_EQ(Pooled(0).Clip(), longItem.clip);
    manager->PlayEffect(shortItem);
    EXPECT_EQ(manager->EffectsBuffer().size(), 2u) << "every pooled source busy: a new one";
    for (auto& ref : manager->EffectsBuffer())
        EXPECT_EQ(ref->Source().OutputAudioMixerGroup(), audio->Mixer()->FindGroup("Sound"));
}

TEST_F(AudioTest, TwoOverflowEffectsInOneFrameTakeTwoPooledSources) {
    AudioItem item = Item(2);
    manager->PlayEffect(item);
    manager->PlayEffect(item);
    // The 2 s clips end within these 2.5 s, so both sources are idle again. Of the next three
    // calls, the first takes the main source, the second pooled source 0, and the third must
    // already see that one as taken although no frame has run since.
    h.RunSeconds(2.5);
    manager->PlayEffect(item);
    manager->PlayEffect(item);
    manager->PlayEffect(item);
    ASSERT_EQ(manager->EffectsBuffer().size(), 2u);
    EXPECT_TRUE(Pooled(0).IsPlaying());
    EXPECT_TRUE(Pooled(1).IsPlaying());
}

TEST_F(AudioTest, APooledSourceHeldByThePauseIsNotReused) {
    AudioItem item = Item(2);
    manager->PlayEffect(item);
    manager->PlayEffect(item);
    h.RunFrames(5);
    manager->Pause();
    const float held = Pooled(0).Time();
    manager->PlayEffect(item);
    EXPECT_TRUE(Effects().IsPlaying()) << "a paused effects source is not playing and takes the next effect";
    // The previous call took the main source, and pooled source 0 is held, not finished. Reusing
    // it would lose the sound that Resume should continue, so the buffer grows instead.
    manager->PlayEffect(item);
    EXPECT_EQ(manager->EffectsBuffer().size(), 2u);
    EXPECT_FLOAT_EQ(Pooled(0).Time(), held);
}

TEST_F(AudioTest, ThePitchGoesWithTheNewSoundOnly) {
    manager->PlayEffect(Item(2));
    manager->PlayEffect(Item(2), false, 0.7f);
    EXPECT_FLOAT_EQ(Effects().Pitch(), 1) << "the sound already playing keeps its pitch";
    EXPECT_FLOAT_EQ(Pooled(0).Pitch(), 0.7f);
    // Both earlier sources are still busy, so this lands in pooled source 1, with the default
    // pitch of 1 and not the 0.7 of the call before.
    manager->PlayEffect(Item(2));
    EXPECT_FLOAT_EQ(Pooled(1).Pitch(), 1);
}

TEST_F(AudioTest, PlayEffectDecisions) {
    AudioItem running = Item(3), next = Item(1, false, 0.8f), noClip;
    manager->PlayEffect(running);

    manager->PlayEffect(noClip);
    EXPECT_TRUE(manager->EffectsBuffer().empty()) << "an item without a clip is ignored";

    manager->PlayEffect(next, false, 1, false);
    EXPECT_EQ(Effects().Clip(), running.clip) << "busy without one-shot: dropped";
    EXPECT_TRUE(manager->EffectsBuffer().empty());

    manager->PlayEffect(next, false, 1, true, nullptr, 0.3f);
    ASSERT_EQ(manager->EffectsBuffer().size(), 1u);
    EXPECT_FLOAT_EQ(Pooled(0).Volume(), 0.3f) << "an override above -1 wins over the item's volume";

    manager->PlayEffect(next, true);
    EXPECT_EQ(Effects().Clip(), next.clip) << "a loop replaces what the source plays";
    EXPECT_TRUE(Effects().Loop());
    EXPECT_FLOAT_EQ(Effects().Volume(), 0.8f);
}

TEST_F(AudioTest, RandomEffectsSkipEmptyListsAndItemsWithoutAClip) {
    manager->PlayRandomEffect({});
    manager->PlayRandomEffect({AudioItem{}});
    EXPECT_FALSE(Effects().IsPlaying());
    AudioItem a = Item(), b = Item();
    manager->PlayRandomEffect({a, b});
    EXPECT_TRUE(Effects().Clip() == a.clip || Effects().Clip() == b.clip);
}

TEST_F(AudioTest, SoundOffSilencesEffectsAndMusicOffTheMusic) {
    SetSound(0);
    EXPECT_TRUE(Effects().Mute());
    manager->PlayEffect(Item());
    manager->PlayEffectDelayed(Item(), 0.1f);
    // Longer than the 0.1 s delay, so the delayed effect has been dropped and is not merely still
    // waiting.
    h.RunSeconds(0.3);
    EXPECT_FALSE(Effects().IsPlaying());
    EXPECT_FALSE(Music().Mute());

    SetMusic(0);
    EXPECT_TRUE(Music().Mute());
    SetSound(0.5f);
    EXPECT_FALSE(Effects().Mute());
    manager->PlayEffectDelayed(Item(), 0.1f);
    h.RunFrames(1);
    EXPECT_FALSE(Effects().IsPlaying()) << "a delayed effect waits its delay";
    h.RunSeconds(0.2);
    EXPECT_TRUE(Effects().IsPlaying());
}

TEST_F(AudioTest, VolumeSettingsSetTheMixerInDecibels) {
    struct Row {
        float volume, decibels;
    };
    // The mapping is a straight line, 80 * (volume - 1) decibels: 0.75 gives 80 * -0.25 = -20.
    for (Row row : {Row{1, 0}, Row{0.75f, -20}, Row{0.5f, -40}, Row{0.25f, -60}, Row{0, -80}}) {
        SetMusic(row.volume);
        SetSound(row.volume);
        float music = 1, sound = 1;
        ASSERT_TRUE(audio->Mixer()->GetFloat("musicVolume", music));
        ASSERT_TRUE(audio->Mixer()->GetFloat("soundVolume", sound));
        EXPECT_FLOAT_EQ(music, row.decibels) << row.volume;
        EXPECT_FLOAT_EQ(sound, row.decibels) << row.volume;
        EXPECT_FLOAT_EQ(manager->MixerDecibels(row.volume), row.decibels);
    }
}

TEST_F(AudioTest, PauseHoldsEverySourceButTheMusicUntilTheMusicMayBePaused) {
    // A source of its own in the scene, outside the manager's pool, to show that Pause and Resume
    // reach such sources too.
    auto* fx = engine::GameObject::Create("AmbientFX", h.engine().activeScene())->AddComponent<SoundSource>();
    fx->Source().SetClip(Item(5).clip);
    fx->Source().Play();
    manager->PlayMusic(Item(20, true), 0);
    manager->PlayEffect(Item(5));
    manager->PlayEffect(Item(5));
    h.RunFrames(2);

    manager->Pause();
    EXPECT_TRUE(Music().IsPlaying());
    for (engine::AudioSource* s : {&Effects(), &Pooled(0), &fx->Source()})
        EXPECT_TRUE(s->IsPaused());
    manager->Resume();
    for (engine::AudioSource* s : {&Music(), &Effects(), &Pooled(0), &fx->Source()})
        EXPECT_TRUE(s->IsPlaying());

    // Pausing the music is opt-in: with this flag left alone, the Pause above kept the music
    // running.
    manager->CanPauseMusic = true;
    manager->Pause();
    EXPECT_TRUE(Music().IsPaused());
    manager->Resume();
    EXPECT_TRUE(Music().IsPlaying());
}

TEST_F(AudioTest, ALoopingEffectStopsLoopingWhenASceneLoads) {
    manager->PlayEffect(Item(1, true), true);
    h.LoadSceneJson(R"({"objects": []})", "Chapter");
    EXPECT_FALSE(Effects().Loop());
    EXPECT_TRUE(Effects().IsPlaying()) << "it plays out, it is not cut";
}
