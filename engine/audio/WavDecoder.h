#pragma once
#include "engine/audio/AudioClip.h"

namespace engine {

// RIFF WAVE: PCM 8, 16, 24 or 32 bits, IEEE float 32 or 64 bits (also in the extensible layout),
// mono or stereo. nullptr with the reason in error for anything else or a damaged file.
std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, const std::string& name,
                                     std::string& error);

bool LooksLikeWav(std::span<const uint8_t> bytes);

} // namespace engine
