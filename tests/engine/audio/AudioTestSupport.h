/*
 * Builds audio input in memory, so that tests need no sound files on disk. The Put helpers append
 * little-endian fields and four-letter tags to a byte vector, and MakeWav strings them together in
 * file order from a WavLayout. Nothing checks the layout for sense, so a case can ask for a header
 * that contradicts itself. MakeClip goes round the file format and hands samples straight to
 * AudioClip.
 */
#pragma once
#include "tests/support/TempFolder.h"
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace audiotest {

inline void PutU16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32(std::vector<uint8_t>& b, uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

struct WavLayout {
    uint16_t tag = 1; // 1 PCM, 3 float, 0xFFFE extensible
    uint16_t subTag = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    // Left empty, the block size follows from channels and bits; a value given here goes into the
    // header as it is, even a wrong one.
    std::optional<uint16_t> blockAlign = std::nullopt;
    bool junkBeforeFormat = false; // an odd-sized chunk the reader must skip, padding included
};

// A RIFF WAVE file around raw sample bytes.
inline std::vector<uint8_t> MakeWav(const WavLayout& l, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> body;
    PutTag(body, "WAVE");
    if (l.junkBeforeFormat) {
        PutTag(body, "LIST");
        PutU32(body, 3);
        // Declared as 3 bytes but stored as 4: the last is the padding that keeps the next chunk
        // at an even offset.
        body.insert(body.end(), {'a', 'b', 'c', 0});
    }
    PutTag(body, "fmt ");
    bool ext = l.tag == 0xFFFE;
    PutU32(body, ext ? 40 : 16);
    PutU16(body, l.tag);
    PutU16(body, l.channels);
    PutU32(body, l.rate);
    uint16_t align = l.blockAlign.value_or(static_cast<uint16_t>(l.channels * l.bits / 8));
    PutU32(body, l.rate * align);
    PutU16(body, align);
    PutU16(body, l.bits);
    // These fields add 24 bytes to the basic 16, which makes the 40 declared above.
    if (ext) {
        PutU16(body, 22);
        PutU16(body, l.bits);
        PutU32(body, 0);
        PutU16(body, l.subTag);
        for (int i = 0; i < 14; ++i)
            body.push_back(0);
    }
    PutTag(body, "data");
    PutU32(body, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    std::vector<uint8_t> file;
    PutTag(file, "RIFF");
    PutU32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A mono clip of the given length at 1000 Hz, so that times are exact in frames.
inline std::shared_ptr<engine::AudioClip> MakeClip(const std::string& name, float seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * 1000.0f), 1000);
    return engine::AudioClip::Create(name, 1, 1000, std::move(samples));
}

using ::ScopedEnv;

} // namespace audiotest
