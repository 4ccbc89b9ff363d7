/*
 * Checks how the audio manager moves volumes over time: ducks that lower, hold and return, fades
 * that end in a stop, and fades that replace one another. A test starts a sound, requests a fade,
 * then runs the harness clock and reads the source's volume at chosen moments. Fades follow game
 * time, so a time scale of 0 freezes them.
 */
#include "tests/game/effects/AudioFixture.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/time/Clock.h"

namespace {

struct Sample {
    double at; // seconds after the call
    float volume;
};

} // namespace

class FadesTest : public AudioTest {
protected:
    // Starts the music at full volume, then runs the timeline from the moment of `start`.
    void PlayingMusic() {
        // A fade-in time of 0, with two frames for the volume to settle, so that later timelines
        // start from exactly 1.
        manager->PlayMusic(Item(30, true), 0);
        h.RunFrames(2);
        ASSERT_FLOAT_EQ(Music().Volume(), 1);
    }
    void ExpectTimeline(const std::vector<Sample>& samples) {
        double now = 0;
        for (const Sample& s : samples) {
            // Sample times are absolute, so only the gap since the last one is run. They must
            // ascend, and the fade must be requested right before this helper is called.
            h.RunSeconds(s.at - now);
            now = s.at;
            EXPECT_NEAR(Music().Volume(), s.volume, 0.03f) << "at " << s.at << " s";
        }
    }
};

TEST_F(FadesTest, ADuckLowersHoldsAndReturns) {
    PlayingMusic();
    manager->FadeSource(AudioManager::SourceType::music, 0.25f, 1, 6);
    // Half a second into the 1 s transition the volume is 1 - 0.75 * 0.5 = 0.625. The hold lasts
    // from 1 to 7 s and the return ends at 8 s.
    ExpectTimeline({{0.5, 0.625f}, {1.1, 0.25f}, {6.9, 0.25f}, {7.5, 0.625f}, {8.2, 1}});
    EXPECT_TRUE(Music().IsPlaying());
}

TEST_F(FadesTest, ADuckDuringTheFadeInReturnsToTheMusicsLevel) {
    manager->PlayMusic(Item(30, true, 0.8f), 2);
    h.RunSeconds(0.5);
    manager->FadeSource(AudioManager::SourceType::music, 0.25f, 1, 3);
    ExpectTimeline({{1.1, 0.25f}, {5.2, 0.8f}});
}

TEST_F(FadesTest, ASecondDuckDuringTheHoldStillReturnsToFull) {
    PlayingMusic();
    manager->FadeSource(AudioManager::SourceType::music, 0.25f, 1, 3);
    h.RunSeconds(2);
    manager->FadeSource(AudioManager::SourceType::music, 0.25f, 1, 3);
    // The second duck starts at the lowered 0.25. Had it taken that as the level to return to, the
    // music would stay quiet for good.
    ExpectTimeline({{1.1, 0.25f}, {5.2, 1}});
}

TEST_F(FadesTest, StopMusicDuringADuckReplacesIt) {
    PlayingMusic();
    manager->FadeSource(AudioManager::SourceType::music, 0.25f, 1, 6);
    h.RunSeconds(2);
    manager->StopMusic(0.3f);
    h.RunSeconds(0.4);
    EXPECT_FLOAT_EQ(Music().Volume(), 0);
    EXPECT_FALSE(Music().IsPlaying());
    // The duck would have been back at full volume 8 s after its start; this runs to 8.4 s.
    h.RunSeconds(6);
    EXPECT_FLOAT_EQ(Music().Volume(), 0) << "the replaced duck never returns";
}

TEST_F(FadesTest, StopMusicAtOnceSilencesThisFrameAndStopsTheNext) {
    PlayingMusic();
    manager->StopMusic(0);
    EXPECT_FLOAT_EQ(Music().Volume(), 0);
    EXPECT_TRUE(Music().IsPlaying());
    h.RunFrames(1);
    EXPECT_FALSE(Music().IsPlaying());
}

TEST_F(FadesTest, AZeroTransitionWhilePausedJumpsToTheTarget) {
    PlayingMusic();
    engine::Time::SetTimeScale(0);
    manager->FadeSource(AudioManager::SourceType::music, 0.4f, 0, 0);
    // No time passes and the transition is 0 long, so a plain elapsed / duration would be 0 / 0,
    // which is NaN.
    h.RunFrames(1);
    EXPECT_FALSE(std::isnan(Music().Volume()));
    EXPECT_FLOAT_EQ(Music().Volume(), 0.4f);
    engine::Time::SetTimeScale(1);
}

TEST_F(FadesTest, FadesStandStillWhileTheGameIsPaused) {
    PlayingMusic();
    manager->FadeSource(AudioManager::SourceType::music, 0, 1, 0);
    h.RunSeconds(0.5);
    engine::Time::SetTimeScale(0);
    const float held = Music().Volume();
    h.RunFrames(60);
    EXPECT_FLOAT_EQ(Music().Volume(), held);
    engine::Time::SetTimeScale(1);
    h.RunSeconds(0.6);
    EXPECT_FALSE(Music().IsPlaying());
}

TEST_F(FadesTest, AnEffectsFadeNeverHoldsAndStopsAtSilence) {
    manager->PlayEffect(Item(20));
    manager->FadeSource(AudioManager::SourceType::effects, 0, 0.5f, 5);
    h.RunSeconds(0.6);
    EXPECT_FALSE(Effects().IsPlaying());
    EXPECT_FLOAT_EQ(Effects().Volume(), 0);
}

TEST_F(FadesTest, AFadeOfAGivenSourceIsNotCancelledByTheManagersFades) {
    auto* story = engine::GameObject::Create("Story", h.engine().activeScene())->AddComponent<SoundSource>();
    story->Source().SetClip(Item(20).clip);
    story->Source().Play();
    manager->FadeSource(story, 0, 1, 0);
    manager->StopMusic(0.5f);
    manager->FadeSource(AudioManager::SourceType::effects, 1, 0.5f, 0);
    h.RunSeconds(1.1);
    EXPECT_FLOAT_EQ(story->Source().Volume(), 0);
    EXPECT_FALSE(story->Source().IsPlaying());
}

TEST_F(FadesTest, MusicAskedForWhileOffStartsWhenSwitchedOn) {
    SetMusic(0);
    manager->PlayMusic(Item(30, true), 0.5f);
    EXPECT_FALSE(Music().IsPlaying()) << "nothing starts while music is off";
    SetMusic(0.6f);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_FALSE(Music().Mute());
    h.RunSeconds(0.6);
    // The source reaches the item's own volume of 1, not 0.6, because the music setting is applied
    // in the mixer.
    EXPECT_NEAR(Music().Volume(), 1, 0.02f);

    manager->StopMusic(0);
    h.RunFrames(2);
    SetMusic(0);
    SetMusic(0.6f);
    EXPECT_FALSE(Music().IsPlaying()) << "stopped music stays stopped";
}
