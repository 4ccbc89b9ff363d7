/*
 * Checks how AudioClip turns encoded bytes into 16-bit samples, and how it refuses what it cannot
 * use. Two parameterised suites feed Decode from tables, one of readable WAV layouts with their
 * expected samples and one of damaged input with a fragment of the expected error. The remaining
 * tests cover Create, Load from a path, and Ogg clips taken from the shipped assets. A refusal is
 * a null clip, and where the call takes an error string, a message that starts with the name or
 * path it was given.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Assets.h"
#include "tests/engine/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace engine;
using namespace audiotest;

namespace {

// Takes ints so that tables can mix character literals and values up to 255 without narrowing
// errors; each is cut to its low byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> b;
    for (int v : values)
        b.push_back(static_cast<uint8_t>(v));
    return b;
}

// Copies the values in the host's own byte order, so the result matches WAV data on a
// little-endian machine.
template <class T> std::vector<uint8_t> Raw(std::initializer_list<T> values) {
    std::vector<uint8_t> b(values.size() * sizeof(T));
    std::memcpy(b.data(), std::data(values), b.size());
    return b;
}

std::vector<int16_t> SamplesOf(const AudioClip& clip) {
    return clip.Samples();
}

struct DecodeCase {
    const char* what;
    WavLayout layout;
    std::vector<uint8_t> data;
    std::vector<int16_t> expected;
};

class WavDecodeTest : public testing::TestWithParam<DecodeCase> {};

} // namespace

TEST_P(WavDecodeTest, ConvertsToSixteenBitFrames) {
    const DecodeCase& c = GetParam();
    std::string error;
    auto clip = AudioClip::Decode(MakeWav(c.layout, c.data), "test.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Channels(), c.layout.channels);
    EXPECT_EQ(clip->Frequency(), static_cast<int>(c.layout.rate));
    EXPECT_EQ(SamplesOf(*clip), c.expected);
    // The inner division is between whole numbers and gives frames, not samples: two samples in
    // stereo are one frame, so at 8000 Hz the length is 1/8000 s.
    EXPECT_FLOAT_EQ(clip->Length(),
                    static_cast<float>(c.expected.size() / c.layout.channels) / c.layout.rate);
}

// Expected values follow from each encoding. Eight-bit samples are unsigned around 128, so 255
// becomes 127 * 256 = 32512. The 24-bit bytes 0, 0, 0x40 are 0x400000, whose upper 16 bits are
// 16384. Floats scale by 32767 and round: 0.5 gives 16383.5, hence 16384, and -1.0 gives -32767
// rather than -32768. A float of 2.0 is held at 32767 and NaN turns into silence. Tests are named
// by index because a test name cannot hold spaces or commas.
INSTANTIATE_TEST_SUITE_P(
    Layouts, WavDecodeTest,
    testing::Values(
        DecodeCase{"pcm16", {}, Raw<int16_t>({0, 16384, -32768, 32767}), {0, 16384, -32768, 32767}},
        DecodeCase{"pcm8", {.bits = 8}, Bytes({128, 255, 0}), {0, 32512, -32768}},
        DecodeCase{"pcm24", {.bits = 24}, Bytes({0, 0, 0x40, 0xFF, 0xFF, 0xFF}), {16384, -1}},
        DecodeCase{"pcm32", {.bits = 32}, Raw<int32_t>({0x40000000, -0x80000000LL}), {16384, -32768}},
        DecodeCase{"float32 stereo, out of range and NaN",
                   {.tag = 3, .channels = 2, .bits = 32},
                   Raw<float>({0.5f, -1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN()}),
                   {16384, -32767, 32767, 0}},
        DecodeCase{"float64", {.tag = 3, .bits = 64}, Raw<double>({-0.25, 1.0}), {-8192, 32767}},
        DecodeCase{"extensible pcm16 stereo",
                   {.tag = 0xFFFE, .subTag = 1, .channels = 2, .rate = 22050},
                   Raw<int16_t>({1, 2, 3, 4}),
                   {1, 2, 3, 4}},
        DecodeCase{"odd chunk before the format", {.junkBeforeFormat = true}, Raw<int16_t>({7, 8}), {7, 8}},
        DecodeCase{"partial trailing frame dropped", {.channels = 2}, Raw<int16_t>({5, 6, 9}), {5, 6}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::to_string(info.index); });

namespace {

// The reason is a fragment that must occur somewhere in the error, so the rest of the wording can
// change freely.
struct BadCase {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
};

// Shortens the file but leaves its size fields alone, so the last chunk claims more bytes than
// remain. The drop must not exceed the file size, or the subtraction wraps round.
std::vector<uint8_t> Truncated(std::vector<uint8_t> file, size_t drop) {
    file.resize(file.size() - drop);
    return file;
}

std::vector<uint8_t> DataBeforeFormat() {
    std::vector<uint8_t> f;
    PutTag(f, "RIFF");
    PutU32(f, 16);
    PutTag(f, "WAVE");
    PutTag(f, "data");
    PutU32(f, 0);
    return f;
}

std::vector<uint8_t> FormatOnly() {
    auto f = MakeWav({}, {});
    // With no samples, the data chunk is just its tag and size, 4 + 4 bytes at the very end.
    f.resize(f.size() - 8); // no data chunk header
    return f;
}

class BadClipTest : public testing::TestWithParam<BadCase> {};

} // namespace

TEST_P(BadClipTest, RefusesWithTheNameAndTheReason) {
    const BadCase& c = GetParam();
    std::string error;
    EXPECT_EQ(AudioClip::Decode(c.bytes, "sounds/bad.wav", error), nullptr);
    // Searching backwards from position 0 can match only at the start, so this asks for a prefix.
    EXPECT_EQ(error.rfind("sounds/bad.wav: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
}

// The 12-bit case sets its block size by hand because 12 / 8 rounds down to 1; with 2 the header
// is plausible and the bit depth is what gets refused. The block size case is the reverse: 3 is
// given where mono 16-bit needs 2. Truncation leaves 5 of the 8 sample bytes.
INSTANTIATE_TEST_SUITE_P(
    Damaged, BadClipTest,
    testing::Values(
        BadCase{"empty", {}, "the file is empty"},
        BadCase{"text", Bytes({'h', 'e', 'l', 'l', 'o'}), "neither an Ogg Vorbis nor a RIFF WAVE"},
        BadCase{"three channels", MakeWav({.channels = 3}, Raw<int16_t>({1, 2, 3})), "3 channels"},
        BadCase{"adpcm", MakeWav({.tag = 2}, {}), "unsupported sample encoding 2"},
        BadCase{"extensible adpcm", MakeWav({.tag = 0xFFFE, .subTag = 2}, {}),
                "unsupported sample encoding 2"},
        BadCase{"12-bit", MakeWav({.bits = 12, .blockAlign = 2}, {}), "12-bit PCM is not supported"},
        BadCase{"wrong block size", MakeWav({.blockAlign = 3}, {}), "block size 3"},
        BadCase{"zero rate", MakeWav({.rate = 0}, {}), "sample rate 0 Hz"},
        BadCase{"truncated data", Truncated(MakeWav({}, Raw<int16_t>({1, 2, 3, 4})), 3),
                "'data' runs past the end"},
        BadCase{"no data", FormatOnly(), "no data chunk"},
        BadCase{"data first", DataBeforeFormat(), "comes before the format chunk"},
        BadCase{"ogg header only", Bytes({'O', 'g', 'g', 'S', 0, 2, 0, 0}), "Ogg"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::to_string(info.index); });

// One fault per call: three channels, a rate of zero, then three samples that do not fill whole
// stereo frames. The last call differs from the third by one sample and must succeed, which shows
// that the count was the cause.
TEST(AudioClipTest, CreateRefusesLayoutsTheBackendsCannotPlay) {
    EXPECT_EQ(AudioClip::Create("c", 3, 8000, std::vector<int16_t>(3)), nullptr);
    EXPECT_EQ(AudioClip::Create("c", 1, 0, std::vector<int16_t>(3)), nullptr);
    EXPECT_EQ(AudioClip::Create("c", 2, 8000, std::vector<int16_t>(3)), nullptr);
    ASSERT_NE(AudioClip::Create("c", 2, 8000, std::vector<int16_t>(4)), nullptr);
}

TEST(AudioClipTest, LoadNamesTheClipAfterTheFileAndErrorsAfterThePath) {
    // The process id keeps test runs at the same time out of each other's folders.
    auto folder = std::filesystem::temp_directory_path() / ("tarnel-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto path = (folder / "chime.wav").string();
    {
        auto bytes = MakeWav({}, Raw<int16_t>({1, 2}));
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Load opens the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::string error;
    auto clip = AudioClip::Load(path, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Name(), "chime");

    auto missing = (folder / "missing.ogg").string();
    EXPECT_EQ(AudioClip::Load(missing, error), nullptr);
    // The whole message is compared: errors carry the full path, while the clip's name is the bare
    // file name without its extension.
    EXPECT_EQ(error, missing + ": cannot open the file");
    std::filesystem::remove_all(folder);
}

TEST(AudioClipTest, DecodesAShippedOggThroughTheAssetRegistry) {
    std::string error;
    auto clip = Assets::Load<AudioClip>("sounds/button_tap.ogg", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Name(), "button_tap");
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_NEAR(clip->Length(), 0.12f, 0.005f);
    // Tracks the peak rather than one sample, since lossy coding does not give back exact values.
    // A level of 0.7 is near 22900, far above the limit of 8000.
    int16_t loudest = 0;
    for (int16_t s : clip->Samples())
        loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(s)));
    EXPECT_GT(loudest, 8000); // made at 0.7 of full scale
}

TEST(AudioClipTest, TruncatedOggIsRefused) {
    std::string error;
    auto path = Assets::PathOf("sounds/button_tap.ogg");
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep the line from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure that the resize below really cuts the file; on a missing or tiny one it would pad
    // with zeros instead.
    ASSERT_GT(bytes.size(), 200u);
    bytes.resize(100); // inside the header packets
    EXPECT_EQ(AudioClip::Decode(bytes, "cut.ogg", error), nullptr);
    EXPECT_EQ(error.rfind("cut.ogg: ", 0), 0u) << error;
}

// An Ogg clip keeps its own copy of the encoded bytes and decodes the whole sound, the same, on each ask.
TEST(AudioClipTest, AnOggClipDecodesItsWholeSoundAgainFromItsOwnBytes) {
    std::ifstream in(Assets::PathOf("sounds/music_menu.ogg"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto clip = AudioClip::Decode(bytes, "menu.ogg", error);
    ASSERT_TRUE(clip) << error;
    // A copy, taken before the input is wiped, so it can be compared with a later decode.
    const std::vector<int16_t> first = clip->Samples();
    // If the clip still read from this buffer, the second decode would meet zeros and could not
    // equal the first.
    std::fill(bytes.begin(), bytes.end(), uint8_t{0});
    EXPECT_EQ(first.size(), clip->Frames() * static_cast<size_t>(clip->Channels()));
    EXPECT_GT(clip->Length(), 10.0f);
    EXPECT_EQ(clip->Samples(), first);
}
