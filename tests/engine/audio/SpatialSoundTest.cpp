// Sounds in the world are heard from where they are: panned by their side of the listener and rolled
// off with distance; 2D sounds play flat wherever their source is.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlBackend.h"

#include "tests/engine/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

using namespace engine;

namespace {

// One placement of a source around a listener who stays at the origin; only the direction the
// listener faces changes between cases.
struct HearingCase {
    const char* name;
    glm::vec3 source;
    bool spatial;
    glm::vec3 listenerForward;
    float left, right; // expected gains of each side
};

// Listener at the origin; a source within 1 m is at full gain, 4 m away at a quarter.
constexpr float kHalf = 0.70710678f;
// A centred sound gets cos 45° on each side, so the squares of both gains add up to 1. Gain falls
// as near distance over distance: 1 / 4 = 0.25. Beyond the far distance of 20 it stops falling, so
// a source at 100 still has 1 / 20 = 0.05. Turning the listener round swaps the sides.
const HearingCase kHearing[] = {
    {"ahead, near", {0, 0, 0.5f}, true, {0, 0, 1}, kHalf, kHalf},
    {"to the left", {-4, 0, 0}, true, {0, 0, 1}, 0.25f, 0},
    {"to the right", {4, 0, 0}, true, {0, 0, 1}, 0, 0.25f},
    {"to the left of a listener turned round", {-4, 0, 0}, true, {0, 0, -1}, 0, 0.25f},
    {"to the right of a listener facing left", {0, 0, 4}, true, {-1, 0, 0}, 0, 0.25f},
    {"beyond the far distance", {-100, 0, 0}, true, {0, 0, 1}, 0.05f, 0},
    {"2D far to the left", {-100, 0, 0}, false, {0, 0, 1}, kHalf, kHalf},
};

TEST(SpatialSound, TheNullBackendPansAndRollsOffAsTheSourceSitsAroundTheListener) {
    auto backend = std::make_unique<NullAudioBackend>();
    NullAudioBackend* null = backend.get();
    AudioSystem system(std::move(backend));
    auto clip = audiotest::MakeClip("tone", 5.0f);
    for (const HearingCase& c : kHearing) {
        SCOPED_TRACE(c.name);
        auto source = system.CreateSource();
        source->SetClip(clip);
        source->SetLoop(true);
        source->SetSpatial(c.spatial);
        // Near and far distance; the expected gains in the table depend on these two values.
        source->SetDistances(1, 20);
        source->SetPosition(c.source);
        source->Play();
        // The listener is shared by all the cases, so its direction must be set before the update
        // that works out the gains.
        system.Listener().forward = c.listenerForward;
        system.Update(0.02f);
        ChannelGains gains = null->Gains(system.ClipVoice(*source));
        EXPECT_NEAR(gains.left, c.left, 1e-4f);
        EXPECT_NEAR(gains.right, c.right, 1e-4f);
        source->Stop();
        // Lets the system act on the stop before the next case adds its own source.
        system.Update(0.02f);
    }
}

TEST(SpatialSound, AMovingSourceAndOneShotsFollowTheirPosition) {
    auto backend = std::make_unique<NullAudioBackend>();
    NullAudioBackend* null = backend.get();
    AudioSystem system(std::move(backend));
    auto source = system.CreateSource();
    source->SetSpatial(true);
    source->SetPosition({-3, 0, 0});
    // Five seconds, so the shot is still sounding after both updates.
    source->PlayOneShot(audiotest::MakeClip("shot", 5.0f));
    system.Update(0.02f);
    ASSERT_EQ(system.OneShotVoices(*source).size(), 1u);
    // The id is read once and used again after the move, which shows that the same voice is panned
    // anew.
    VoiceId shot = system.OneShotVoices(*source).front();
    EXPECT_GT(null->Gains(shot).left, null->Gains(shot).right);
    source->SetPosition({3, 0, 0});
    system.Update(0.02f);
    EXPECT_LT(null->Gains(shot).left, null->Gains(shot).right) << "the voice moved with its source";
}

// Reads the 16-bit stereo samples of a WAV file.
std::vector<int16_t> ReadStereo16(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A WAV file begins with a 12-byte header, followed by chunks made of a 4-byte name, a 4-byte
    // size and the contents. The condition makes sure the name and size can be read. A file that
    // can't be opened gives no bytes and skips the loop.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        // Copied rather than cast, because the position need not be aligned for a 32-bit read. The
        // bytes are taken in the machine's order, which matches the file on a little-endian
        // machine.
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // The size in the file may exceed what was really written, so it is cut to the bytes
            // that remain after the chunk header.
            size = std::min<uint32_t>(size, static_cast<uint32_t>(bytes.size() - at - 8));
            std::vector<int16_t> samples(size / 2);
            std::memcpy(samples.data(), bytes.data() + at + 8, samples.size() * 2);
            return samples;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return {};
}

TEST(SpatialSound, OpenAlPlaysASoundOnTheListenersLeftLouderOnTheLeftChannel) {
    TempFolder folder;
    const auto wav = folder.Path() / "out.wav";
    const auto conf = folder.Path() / "alsoft.conf";
    // The temporary stream closes at the end of the statement, so the settings are fully on disk
    // before OpenAL reads them.
    std::ofstream(conf) << "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nhrtf=false\n"
                        << "[wave]\nfile=" << wav.string() << "\n";
    // This and the next variable must be set before the backend opens.
    audiotest::ScopedEnv config{"ALSOFT_CONF", conf.string().c_str()};
    audiotest::ScopedEnv drivers{"ALSOFT_DRIVERS", "wave"};
    {
        std::string error;
        auto backend = OpenAlBackend::Open(error);
        if (!backend) GTEST_SKIP() << "no OpenAL wave output: " << error;
        // The system takes over the backend and lives only in this block, so it is gone before the
        // file is read below.
        AudioSystem system(std::move(backend));
        // One second at 48000 Hz holds 440 whole waves, so the loop joins without a click. The
        // peak of 12000 stays well inside the 16-bit range.
        std::vector<int16_t> tone(48000);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<int16_t>(12000 * std::sin(2 * 3.14159265 * 440 * double(i) / 48000));
        auto source = system.CreateSource();
        source->SetClip(AudioClip::Create("tone", 1, 48000, std::move(tone)));
        source->SetLoop(true);
        source->SetSpatial(true);
        source->SetPosition({-2, 0, 0}); // the listener looks along +Z, so this is its left
        source->Play();
        for (int i = 0; i < 25; ++i) {
            system.Update(0.02f);
            // The output runs in real time, so the loop really has to wait: 25 steps of 20 ms give
            // about half a second of sound.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // OpenAL Soft reads its configuration once a process; ctest runs each test in a process of its own.
    if (!std::filesystem::exists(wav)) GTEST_SKIP() << "OpenAL Soft was configured earlier in this process";
    const std::vector<int16_t> samples = ReadStereo16(wav);
    ASSERT_GT(samples.size(), 4000u) << "the wave output wrote the mix";
    double left = 0, right = 0;
    // Samples alternate left and right; the bound leaves out an odd sample at the end.
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        // Squares are summed as double, since an int total would soon overflow.
        left += double(samples[i]) * samples[i];
        right += double(samples[i + 1]) * samples[i + 1];
    }
    EXPECT_GT(left, 0);
    // These sums measure energy, so a factor of 4 means about twice the amplitude.
    EXPECT_GT(left, 4 * right) << "left " << left << ", right " << right;
}

} // namespace
