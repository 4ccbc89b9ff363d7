/*
 * Steps an AudioSystem over a NullAudioBackend by chosen frame times, so timeline checks need
 * neither a sound device nor real waiting. Calls on the source show at once in its Time and
 * IsPlaying, while the backend's voices are read after an Update has carried the change across.
 * Tests therefore follow one pattern: change the source, update, then compare the source's own
 * state with the voice table. The two tests at the end leave the fixture aside and check which
 * backend AudioSystem::Create picks.
 */
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;
using audiotest::MakeClip;

namespace {

// Each test starts with a fresh system and one source holding the two-second clip, not yet
// playing.
class SourceTimelineTest : public testing::Test {
protected:
    SourceTimelineTest() {
        auto backend = std::make_unique<NullAudioBackend>();
        // The pointer has to be taken before the move below, which leaves the local unique_ptr
        // empty.
        null = backend.get();
        system = std::make_unique<AudioSystem>(std::move(backend));
        source = system->CreateSource();
        source->SetClip(twoSeconds);
    }

    // Looks the voice up afresh, so it follows the source when a seek or restart gives it another
    // voice id. The result is nullptr when the backend holds no voice under that id.
    const NullAudioBackend::Voice* ClipVoice() const {
        auto it = null->Voices().find(system->ClipVoice(*source));
        return it == null->Voices().end() ? nullptr : &it->second;
    }

    std::shared_ptr<AudioClip> twoSeconds = MakeClip("two", 2.0f);
    std::shared_ptr<AudioClip> oneSecond = MakeClip("one", 1.0f);
    std::shared_ptr<AudioClip> halfSecond = MakeClip("half", 0.5f);
    // Borrowed: the system owns the backend, so this is valid only while the system lives.
    NullAudioBackend* null = nullptr;
    // Members are destroyed in reverse order, so the source handle goes first, then the system
    // with its backend, then the clips.
    std::unique_ptr<AudioSystem> system;
    std::shared_ptr<AudioSource> source;
};

} // namespace

TEST_F(SourceTimelineTest, PlayPauseUnPauseAndStop) {
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    system->Update(0.5f);
    EXPECT_FLOAT_EQ(source->Time(), 0.5f);
    ASSERT_NE(ClipVoice(), nullptr);
    EXPECT_EQ(ClipVoice()->offset, 0.0f);
    // Kept to prove below that pausing and resuming stay on one voice.
    VoiceId first = system->ClipVoice(*source);

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    // A second passes while paused. The position stays at 0.5 instead of reaching 1.5, and the
    // voice is kept in the paused state rather than freed.
    system->Update(1.0f);
    EXPECT_FLOAT_EQ(source->Time(), 0.5f);
    EXPECT_EQ(null->Status(first), VoiceStatus::Paused);

    source->UnPause();
    system->Update(0.25f);
    EXPECT_FLOAT_EQ(source->Time(), 0.75f);
    EXPECT_EQ(null->Status(first), VoiceStatus::Playing);
    EXPECT_EQ(system->ClipVoice(*source), first); // resumed, not restarted

    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    // Stop rewinds at once, without an Update; the voice table is looked at only after the next
    // one.
    EXPECT_EQ(source->Time(), 0.0f);
    system->Update(0.1f);
    EXPECT_EQ(source->Time(), 0.0f);
    EXPECT_TRUE(null->Voices().empty());
}

TEST_F(SourceTimelineTest, AClipThatDoesNotLoopEndsAndOneThatLoopsWraps) {
    source->SetClip(oneSecond);
    source->Play();
    system->Update(0.6f);
    // 0.6 + 0.6 = 1.2 runs past the one-second length, so the clip ends and the time returns to 0
    // instead of staying at 1.0.
    system->Update(0.6f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    EXPECT_TRUE(null->Voices().empty());

    source->SetLoop(true);
    source->Play();
    system->Update(0.6f);
    VoiceId voice = system->ClipVoice(*source);
    system->Update(0.6f);
    EXPECT_TRUE(source->IsPlaying());
    // The position wraps by the clip length: 1.2 - 1.0 = 0.2. The subtraction leaves a rounding
    // error, hence the tolerance.
    EXPECT_NEAR(source->Time(), 0.2f, 1e-5f);
    EXPECT_EQ(system->ClipVoice(*source), voice); // the device loops the same voice
    EXPECT_TRUE(ClipVoice()->params.loop);

    // Clearing the loop lets the clip play out.
    source->SetLoop(false);
    // From 0.2 this reaches 0.9, still inside the clip; the next 0.2 leads to 1.1 and ends it now
    // that the loop is off.
    system->Update(0.7f);
    EXPECT_TRUE(source->IsPlaying());
    system->Update(0.2f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SourceTimelineTest, PitchScalesTheTimeline) {
    // elapsed is the real time of the whole case in seconds, time the expected position within the
    // clip.
    struct Case {
        float pitch;
        float elapsed;
        bool playing;
        float time;
    };
    // A one-second clip lasts 1 / pitch seconds.
    const Case cases[] = {{1.0f, 0.9f, true, 0.9f},  {2.0f, 0.4f, true, 0.8f},  {2.0f, 0.55f, false, 0.0f},
                          {0.5f, 1.5f, true, 0.75f}, {0.5f, 2.1f, false, 0.0f}, {0.0f, 5.0f, true, 0.0f},
                          {-1.0f, 5.0f, true, 0.0f}};
    // The position moves by elapsed times pitch: at pitch 2, 0.4 s gives 0.8, while 0.55 s gives
    // 1.1 and ends the clip. At pitch 0.5, 2.1 s gives 1.05, also past the end. Zero and negative
    // pitch hold the position at 0 and keep the source playing.
    for (const Case& c : cases) {
        source->SetClip(oneSecond);
        source->SetPitch(c.pitch);
        source->Play();
        // Ten small steps make the position add up over several updates, as it does in real
        // frames.
        for (int i = 0; i < 10; ++i)
            system->Update(c.elapsed / 10.0f);
        EXPECT_EQ(source->IsPlaying(), c.playing) << "pitch " << c.pitch;
        EXPECT_NEAR(source->Time(), c.time, 1e-4f) << "pitch " << c.pitch;
        // A clip that has ended has no voice left to inspect.
        if (c.playing) {
            // Compared with the source's own pitch, not with the case's, so the check also holds
            // if the setter adjusts the value.
            EXPECT_EQ(ClipVoice()->params.pitch, source->Pitch());
        }
        source->Stop();
    }
}

TEST_F(SourceTimelineTest, SettingTheTimeMovesThePlayingVoice) {
    source->Play();
    system->Update(0.1f);
    VoiceId before = system->ClipVoice(*source);
    source->SetTime(1.5f);
    system->Update(0.1f);
    // A seek is carried out by a new voice started at the new offset, so ids saved before SetTime
    // no longer name the source's clip voice.
    EXPECT_NE(system->ClipVoice(*source), before);
    EXPECT_FLOAT_EQ(ClipVoice()->offset, 1.5f);
    // The update that starts the new voice also advances the time: 1.5 + 0.1.
    EXPECT_FLOAT_EQ(source->Time(), 1.6f);

    // The time is held between 0 and the clip length, here 2.0, and NaN becomes 0.
    source->SetTime(-3.0f);
    EXPECT_EQ(source->Time(), 0.0f);
    source->SetTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(source->Time(), 0.0f);
    source->SetTime(9.0f);
    EXPECT_EQ(source->Time(), 2.0f);
    // The position already stands at the end, so even a tiny step finishes the clip.
    system->Update(0.01f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SourceTimelineTest, PlayRestartsAlsoFromAPauseAndNeedsAClip) {
    source->Play();
    system->Update(0.7f);
    source->Pause();
    // Unlike UnPause, Play on a paused source begins again from 0.
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    system->Update(0.1f);
    // The clip had reached 0.7, so an offset of 0 shows a voice started anew and not the paused
    // one resumed.
    EXPECT_EQ(ClipVoice()->offset, 0.0f);
    EXPECT_FALSE(ClipVoice()->paused);

    // A new clip stops the old one; without a clip Play does nothing.
    source->SetClip(oneSecond);
    EXPECT_FALSE(source->IsPlaying());
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    // The voice of the clip that was replaced is released by this update.
    system->Update(0.1f);
    EXPECT_TRUE(null->Voices().empty());
}

TEST_F(SourceTimelineTest, GainIsVolumeTimesGroupTimesListenerAndMuteSilencesWithoutStopping) {
    source->SetVolume(0.5f);
    source->SetOutputAudioMixerGroup(system->Mixer()->FindGroup("Sound"));
    // The parameter is in decibels: 10^(-6.0206 / 20) is about 0.5.
    system->Mixer()->SetFloat("soundVolume", -6.0206f);
    system->Listener().volume = 0.5f;
    source->Play();
    system->Update(0.1f);
    // Source 0.5 times group 0.5 times listener 0.5.
    EXPECT_NEAR(ClipVoice()->params.gain, 0.125f, 1e-4f);

    system->Mixer()->SetFloat("soundVolume", 0.0f);
    system->Update(0.1f);
    // 0 dB is a factor of 1, which leaves 0.5 * 0.5. The voice already playing takes the new gain
    // on the next update.
    EXPECT_NEAR(ClipVoice()->params.gain, 0.25f, 1e-4f);

    source->SetMute(true);
    system->Update(0.1f);
    EXPECT_EQ(ClipVoice()->params.gain, 0.0f);
    EXPECT_TRUE(source->IsPlaying());
    // Three updates of 0.1 have passed, and the muted one counts too.
    EXPECT_NEAR(source->Time(), 0.3f, 1e-5f);
    source->SetMute(false);
    system->Update(0.1f);
    EXPECT_NEAR(ClipVoice()->params.gain, 0.25f, 1e-4f);

    // Volume is limited to the range 0 to 1, and NaN turns into silence.
    source->SetVolume(3.0f);
    EXPECT_EQ(source->Volume(), 1.0f);
    source->SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(source->Volume(), 0.0f);
}

TEST_F(SourceTimelineTest, OneShotsOverlapAndEnd) {
    source->SetVolume(0.8f);
    source->Play();
    source->PlayOneShot(halfSecond, 0.5f);
    source->PlayOneShot(halfSecond, 0.5f);
    system->Update(0.1f);
    ASSERT_EQ(source->OneShots().size(), 2u);
    auto shots = system->OneShotVoices(*source);
    ASSERT_EQ(shots.size(), 2u);
    // One voice for the clip and one for each one-shot, even though both shots use the same clip.
    EXPECT_EQ(null->Voices().size(), 3u);
    // The shot's own scale is multiplied by the source volume: 0.5 * 0.8 = 0.4.
    for (VoiceId v : shots)
        EXPECT_NEAR(null->Voices().at(v).params.gain, 0.4f, 1e-6f);

    // A third, later one-shot ends on its own time.
    system->Update(0.3f);
    source->PlayOneShot(halfSecond);
    // The first two shots pass 0.6 and end, while the third is only at 0.2. The next 0.35 takes
    // that one to 0.55, past its half second, and leaves just the clip's voice, at 0.95 of 2
    // seconds.
    system->Update(0.2f);
    EXPECT_EQ(source->OneShots().size(), 1u);
    EXPECT_EQ(null->Voices().size(), 2u);
    system->Update(0.35f);
    EXPECT_TRUE(source->OneShots().empty());
    EXPECT_EQ(null->Voices().size(), 1u);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(SourceTimelineTest, AOneShotAloneCountsAsPlayingButLeavesTheTimeAtZero) {
    source->PlayOneShot(halfSecond);
    EXPECT_TRUE(source->IsPlaying());
    system->Update(0.2f);
    EXPECT_TRUE(source->IsPlaying());
    // Time follows the source's clip only; a one-shot keeps its own time in OneShots.
    EXPECT_EQ(source->Time(), 0.0f);

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    // Longer than the whole shot, which survives only because the pause also freezes one-shots.
    system->Update(1.0f);
    ASSERT_EQ(source->OneShots().size(), 1u);
    EXPECT_FLOAT_EQ(source->OneShots()[0].time, 0.2f);
    EXPECT_EQ(null->Status(system->OneShotVoices(*source)[0]), VoiceStatus::Paused);

    source->UnPause();
    source->Stop();
    // Stop drops the one-shots at once; their voices are checked after the next update.
    EXPECT_TRUE(source->OneShots().empty());
    system->Update(0.1f);
    EXPECT_TRUE(null->Voices().empty());
}

TEST_F(SourceTimelineTest, OneShotsFollowThePitch) {
    source->SetPitch(2.0f);
    source->PlayOneShot(oneSecond);
    system->Update(0.4f);
    EXPECT_FLOAT_EQ(source->OneShots()[0].time, 0.8f);
    EXPECT_EQ(null->Voices().at(system->OneShotVoices(*source)[0]).params.pitch, 2.0f);
    // 0.8 + 0.1 * 2 reaches the length of 1.0, and that is enough to end the shot.
    system->Update(0.1f);
    EXPECT_TRUE(source->OneShots().empty());
}

TEST_F(SourceTimelineTest, AReleasedSourceFreesItsVoices) {
    source->Play();
    source->PlayOneShot(halfSecond);
    system->Update(0.1f);
    EXPECT_EQ(null->Voices().size(), 2u);
    // With its last handle gone, the source can't be stopped by a call, so the next update has to
    // free both the clip voice and the one-shot voice.
    source.reset();
    system->Update(0.1f);
    EXPECT_TRUE(null->Voices().empty());
}

TEST_F(SourceTimelineTest, BadFrameTimesMoveNothing) {
    source->Play();
    system->Update(0.5f);
    system->Update(-1.0f);
    // A NaN added to the position would stay there for good, since every later sum would be NaN as
    // well.
    system->Update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(source->Time(), 0.5f);
}

TEST(AudioSystemTest, WithoutOpenAlTheNullBackendIsChosenQuietly) {
    LogCapture log;
    // Passing false asks for no OpenAL, so the null backend is the expected choice and no reason
    // to warn.
    auto system = AudioSystem::Create(false);
    EXPECT_EQ(system->Backend().Name(), "null");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST(AudioSystemDeathTest, NoDeviceFallsBackToTheNullBackendWithOneWarning) {
    // In this style the child runs the test binary afresh, so OpenAL has not yet read its settings
    // when the variable is set. The variable also stays out of the parent process. The child
    // reports its checks through the exit code, and its error output must mention the null
    // backend.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A driver list naming no real driver opens no device, as on a machine without a sound card.
    EXPECT_EXIT(
        {
            ::setenv("ALSOFT_DRIVERS", "nosuchdriver", 1);
            LogCapture log;
            auto system = AudioSystem::Create(true);
            bool ok = system->Backend().Name() == "null" && log.Count(LogLevel::Warning) == 1 &&
                      log.Contains(LogLevel::Warning, "no output device opened");
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "null backend");
}
