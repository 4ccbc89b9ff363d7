#pragma once
#include "engine/audio/AudioClip.h"

namespace engine {

// Ogg Vorbis, mono or stereo, decoded whole. nullptr with the reason in error otherwise.
std::shared_ptr<AudioClip> DecodeOgg(std::span<const uint8_t> bytes, const std::string& name,
                                     std::string& error);

bool LooksLikeOgg(std::span<const uint8_t> bytes);

} // namespace engine
