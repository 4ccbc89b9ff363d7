/*
 * Reads a RIFF WAVE file from memory and converts its first data chunk to 16-bit samples.
 * DecodeWav steps from chunk to chunk; ParseFormat checks the format chunk and fills the Format
 * that ConvertSample depends on, so that chunk must come before the data. Other chunks are
 * skipped, and nothing after the data chunk is read.
 */
#include "engine/audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatFloat = 3;
constexpr uint16_t FormatExtensible = 0xFFFE;

// Putting the value together byte by byte works for any alignment and host byte order: 0x34, 0x12
// gives 0x1234.
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t ReadU32(const uint8_t* p) {
    // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit
    // a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool IsTag(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

int16_t FromFloat(double v) {
    // NaN is the one value unequal to itself; clamp would let it through, and lround has no
    // defined result for it.
    if (!(v == v)) return 0; // NaN
    v = std::clamp(v, -1.0, 1.0);
    // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767 and 0.5 rounds
    // to 16384.
    return static_cast<int16_t>(std::lround(v * 32767.0));
}

struct Format {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t frequency = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

// The caller has already checked that size bytes lie within the file, so the length checks here
// are enough to keep the reads in bounds.
bool ParseFormat(const uint8_t* p, uint32_t size, Format& f, std::string& error) {
    if (size < 16) {
        error = "the format chunk is too short";
        return false;
    }
    f.tag = ReadU16(p);
    f.channels = ReadU16(p + 2);
    f.frequency = ReadU32(p + 4);
    f.blockAlign = ReadU16(p + 12);
    f.bits = ReadU16(p + 14);
    if (f.tag == FormatExtensible) {
        // The sub-format GUID starts with the plain format tag.
        if (size < 40) {
            error = "the extensible format chunk is too short";
            return false;
        }
        // Overwriting the tag lets the checks below and ConvertSample treat plain and extensible
        // files alike.
        f.tag = ReadU16(p + 24);
    }
    if (f.tag != FormatPcm && f.tag != FormatFloat) {
        error = "unsupported sample encoding " + std::to_string(f.tag) + " (only PCM and IEEE float)";
        return false;
    }
    if (f.channels != 1 && f.channels != 2) {
        error = std::to_string(f.channels) + " channels (only mono and stereo are supported)";
        return false;
    }
    if (f.frequency == 0 || f.frequency > 384000) {
        error = "sample rate " + std::to_string(f.frequency) + " Hz is out of range";
        return false;
    }
    bool pcmBits = f.tag == FormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    bool floatBits = f.tag == FormatFloat && (f.bits == 32 || f.bits == 64);
    if (!pcmBits && !floatBits) {
        error =
            std::to_string(f.bits) + "-bit " + (f.tag == FormatPcm ? "PCM" : "float") + " is not supported";
        return false;
    }
    // 16-bit stereo needs a block of 2 * 16 / 8 = 4 bytes. The match also rules out a zero block
    // size, by which DecodeWav divides.
    if (f.blockAlign != f.channels * f.bits / 8) {
        error = "block size " + std::to_string(f.blockAlign) + " does not match the sample layout";
        return false;
    }
    return true;
}

int16_t ConvertSample(const uint8_t* p, const Format& f) {
    if (f.tag == FormatFloat) {
        if (f.bits == 32) {
            float v;
            std::memcpy(&v, p, 4);
            return FromFloat(v);
        }
        double v;
        std::memcpy(&v, p, 8);
        return FromFloat(v);
    }
    switch (f.bits) {
    case 8:
        // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
    case 16:
        return static_cast<int16_t>(ReadU16(p));
    case 24:
        // The lowest byte comes first, so skipping it keeps the top 16 bits: 0x123456 becomes
        // 0x1234.
        return static_cast<int16_t>(ReadU16(p + 1));
    // Only 32-bit PCM gets here, as ParseFormat rejects other sizes; its two low bytes are
    // dropped.
    default:
        return static_cast<int16_t>(ReadU16(p + 2));
    }
}

} // namespace

bool LooksLikeWav(std::span<const uint8_t> bytes) {
    // The four bytes between the tags hold the RIFF size, which is not checked.
    return bytes.size() >= 12 && IsTag(bytes.data(), "RIFF") && IsTag(bytes.data() + 8, "WAVE");
}

std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, const std::string& name,
                                     std::string& error) {
    if (!LooksLikeWav(bytes)) {
        error = "not a RIFF WAVE file";
        return nullptr;
    }
    Format format;
    bool haveFormat = false;
    size_t at = 12;
    // Fewer than 8 bytes cannot hold a chunk header, so such a tail is ignored.
    while (at + 8 <= bytes.size()) {
        const uint8_t* header = bytes.data() + at;
        uint32_t size = ReadU32(header + 4);
        size_t body = at + 8;
        // Comparing with the bytes that remain avoids a sum that could overflow; the loop
        // condition keeps body within the file.
        if (size > bytes.size() - body) {
            error = "chunk '" + std::string(reinterpret_cast<const char*>(header), 4) +
                    "' runs past the end of the file";
            return nullptr;
        }
        if (IsTag(header, "fmt ")) {
            if (!ParseFormat(bytes.data() + body, size, format, error)) return nullptr;
            haveFormat = true;
        } else if (IsTag(header, "data")) {
            if (!haveFormat) {
                error = "the data chunk comes before the format chunk";
                return nullptr;
            }
            // A trailing partial frame is dropped.
            size_t frames = size / format.blockAlign;
            size_t sampleBytes = format.bits / 8;
            std::vector<int16_t> samples(frames * format.channels);
            const uint8_t* p = bytes.data() + body;
            for (size_t i = 0; i < samples.size(); ++i, p += sampleBytes)
                samples[i] = ConvertSample(p, format);
            return AudioClip::Create(name, format.channels, static_cast<int>(format.frequency),
                                     std::move(samples));
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1);
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return nullptr;
}

} // namespace engine
