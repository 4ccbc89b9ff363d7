#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct OggInfo {
    int channels = 0;
    int frequency = 0;
    size_t frames = 0;
};

// Decodes a whole Ogg Vorbis stream, mono or stereo, into interleaved samples, or only counts its frames
// when samples is null. False with the reason in error for anything else or a damaged stream.
bool DecodeOgg(std::span<const uint8_t> bytes, OggInfo& info, std::vector<int16_t>* samples,
               std::string& error);

bool LooksLikeOgg(std::span<const uint8_t> bytes);

} // namespace engine
