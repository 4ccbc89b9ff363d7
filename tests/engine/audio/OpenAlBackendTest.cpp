/*
 * Runs the audio system on a real OpenAL device and checks voices, buffers, timing and loudness.
 * The fixture uses a driver without output and asks the backend directly what each voice is doing
 * after an Update. Loudness needs the mixed signal itself, so the last test renders to WAV files
 * in child processes, then loads them in the parent and compares their levels. Where no suitable
 * device or driver exists, tests are skipped rather than failed.
 */
#include "engine/audio/OpenAlBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"

#include "tests/engine/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

using namespace engine;
using audiotest::MakeClip;

namespace {

// OpenAL Soft's null driver mixes in real time into nothing: a real device for machines without sound.
class OpenAlBackendTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto backend = OpenAlBackend::Open(error);
        if (!backend) GTEST_SKIP() << "no OpenAL device: " << error;
        // Taken before the move below empties the pointer. The system then owns the backend, so
        // this one is valid only as long as the system lives.
        openAl = backend.get();
        system = std::make_unique<AudioSystem>(std::move(backend));
    }

    // Looks the voice up afresh on each call, so it reports on whichever voice the source has now.
    VoiceStatus StatusOfClip(const AudioSource& s) { return openAl->Status(system->ClipVoice(s)); }

    // Declared first on purpose: it is in place before SetUp opens the device, and members are
    // destroyed in reverse, so it outlasts the system.
    audiotest::ScopedEnv driver{"ALSOFT_DRIVERS", "null"};
    OpenAlBackend* openAl = nullptr;
    std::unique_ptr<AudioSystem> system;
    std::shared_ptr<AudioClip> longClip = MakeClip("long", 30.0f);
};

} // namespace

TEST_F(OpenAlBackendTest, VoicesFollowPlayPauseAndStop) {
    auto source = system->CreateSource();
    source->SetClip(longClip);
    source->Play();
    system->Update(0.016f);
    EXPECT_EQ(StatusOfClip(*source), VoiceStatus::Playing);

    source->Pause();
    system->Update(0.016f);
    EXPECT_EQ(StatusOfClip(*source), VoiceStatus::Paused);
    source->UnPause();
    system->Update(0.016f);
    EXPECT_EQ(StatusOfClip(*source), VoiceStatus::Playing);

    // The id is kept from before Stop, so the backend can be asked about that very voice
    // afterwards. Unknown means that the voice is gone, not just silent.
    VoiceId voice = system->ClipVoice(*source);
    source->Stop();
    system->Update(0.016f);
    EXPECT_EQ(openAl->Status(voice), VoiceStatus::Unknown);
}

TEST_F(OpenAlBackendTest, OneShotsGetVoicesOfTheirOwnAndClipsShareABuffer) {
    auto a = system->CreateSource();
    auto b = system->CreateSource();
    a->SetClip(longClip);
    b->SetClip(longClip);
    a->Play();
    b->Play();
    auto shot = MakeClip("shot", 10.0f);
    for (int i = 0; i < 3; ++i)
        a->PlayOneShot(shot);
    system->Update(0.016f);
    // Five voices are playing, but they use only two clips, so there are two buffers.
    EXPECT_EQ(openAl->BufferCount(), 2u);
    auto shots = system->OneShotVoices(*a);
    ASSERT_EQ(shots.size(), 3u);
    for (VoiceId v : shots)
        EXPECT_EQ(openAl->Status(v), VoiceStatus::Playing);
    EXPECT_EQ(StatusOfClip(*a), VoiceStatus::Playing);
    EXPECT_EQ(StatusOfClip(*b), VoiceStatus::Playing);

    // Once the one-shots are over and nothing holds their clip, its buffer goes.
    a->Stop();
    // Drops the test's own hold on the clip. The one-shots last 10 s, so it is Stop that ends
    // them, not time. The remaining buffer belongs to the long clip, which the fixture still
    // holds.
    shot.reset();
    system->Update(0.016f);
    EXPECT_EQ(openAl->BufferCount(), 1u);
}

// Drives both backends in step with the same clip, pitch and pauses. At pitch 1.5 an update of
// 0.02 s moves 0.03 s through the clip, so 34 updates pass its 1 s end. With ten paused frames
// that falls at frame 43, inside the 60 of the loop.
TEST_F(OpenAlBackendTest, ReportsTheSameTimelineAsTheNullBackend) {
    AudioSystem reference(std::make_unique<NullAudioBackend>());
    auto clip = MakeClip("clip", 1.0f);
    auto heard = system->CreateSource();
    auto counted = reference.CreateSource();
    for (auto* s : {heard.get(), counted.get()}) {
        s->SetClip(clip);
        s->SetPitch(1.5f);
        s->Play();
    }
    for (int frame = 0; frame < 60; ++frame) {
        if (frame == 10) {
            heard->Pause();
            counted->Pause();
        }
        if (frame == 20) {
            heard->UnPause();
            counted->UnPause();
        }
        system->Update(0.02f);
        reference.Update(0.02f);
        ASSERT_EQ(heard->IsPlaying(), counted->IsPlaying()) << "frame " << frame;
        // Compared without tolerance. The loop does not sleep, so the positions must follow the
        // time handed to Update, not the device's clock.
        ASSERT_EQ(heard->Time(), counted->Time()) << "frame " << frame;
    }
    EXPECT_FALSE(heard->IsPlaying());
    // Zero is the id for having no voice.
    EXPECT_EQ(system->ClipVoice(*heard), 0u);
}

namespace {

// OpenAL picks its driver once per process, so each render runs in a child of its own, through
// OpenAL Soft's wave driver, which writes what the device mixes to a file in real time.
void RenderThroughSoundGroup(const std::string& folder, const std::string& name, float decibels) {
    std::string conf = folder + "/" + name + ".conf";
    std::FILE* f = std::fopen(conf.c_str(), "w");
    // Exit codes tell the parent what happened: 3 for no configuration file, 2 for no OpenAL
    // backend, 0 for a finished render.
    if (!f) std::exit(3);
    std::fprintf(f, "[wave]\nfile=%s/%s.wav\n", folder.c_str(), name.c_str());
    std::fclose(f);
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    {
        // Lives in an inner block because std::exit does not destroy local variables; the system
        // must be gone before the process ends.
        auto system = AudioSystem::Create(true);
        if (system->Backend().Name() != "OpenAL") std::exit(2);
        // One second at 441 Hz is 441 whole waves of 50 samples each, so the loop joins without a
        // click.
        std::vector<int16_t> sine(22050);
        for (size_t i = 0; i < sine.size(); ++i)
            sine[i] = static_cast<int16_t>(16000 * std::sin(i * 2 * M_PI * 441 / 22050.0));
        auto source = system->CreateSource();
        source->SetClip(AudioClip::Create("sine", 1, 22050, std::move(sine)));
        source->SetLoop(true);
        source->SetOutputAudioMixerGroup(system->Mixer()->FindGroup("Sound"));
        system->Mixer()->SetFloat("soundVolume", decibels);
        source->Play();
        // Twenty steps of 20 ms give about 0.4 s of sound. The sleep matters because the driver
        // writes in real time.
        for (int frame = 0; frame < 20; ++frame) {
            system->Update(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::exit(0);
}

// Uses the middle half only, which leaves out silence or fades at either end. Channels stay
// interleaved and are averaged together. A clip without samples gives NaN.
double MiddleRms(const AudioClip& clip) {
    auto s = clip.Samples();
    size_t from = s.size() / 4, to = s.size() * 3 / 4;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

// Takes the raw wait status. Code 2 is accepted so that the parent can go on, find no files and
// skip; code 3 or a signal fails the test.
bool ExitedCleanlyOrWithoutDriver(int status) {
    return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 2);
}

} // namespace

TEST(OpenAlOutputDeathTest, AGroupAtMinusSixDecibelsHalvesWhatIsHeard) {
    // In this style the child starts the program anew instead of only forking, so it has no OpenAL
    // state from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The children re-run this test from the start, so they find the folder through the environment.
    const char* given = std::getenv("TARNEL_WAVE_TEST_DIR");
    // A child has a process id of its own and would otherwise make up a different folder.
    auto folder =
        given ? std::filesystem::path(given)
              : std::filesystem::temp_directory_path() / ("tarnel-wave-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    audiotest::ScopedEnv shared("TARNEL_WAVE_TEST_DIR", folder.c_str());
    ASSERT_EXIT(RenderThroughSoundGroup(folder.string(), "full", 0.0f), ExitedCleanlyOrWithoutDriver, "");
    ASSERT_EXIT(RenderThroughSoundGroup(folder.string(), "half", -6.0206f), ExitedCleanlyOrWithoutDriver, "");
    std::string error;
    auto full = AudioClip::Load((folder / "full.wav").string(), error);
    auto half = AudioClip::Load((folder / "half.wav").string(), error);
    // Both clips are loaded by now, and removing the folder here also covers the skip below.
    std::filesystem::remove_all(folder);
    if (!full || !half) GTEST_SKIP() << "OpenAL's wave driver wrote nothing: " << error;
    double loud = MiddleRms(*full);
    // Guards the ratio: two nearly silent files would make it meaningless.
    ASSERT_GT(loud, 1000.0);
    EXPECT_NEAR(MiddleRms(*half) / loud, 0.5, 0.03);
}
