#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace soundsynth {

// Encodes mono samples in -1..1 as Ogg Vorbis. The stream serial is given so that the same input
// always makes the same file. Throws std::runtime_error.
void WriteOgg(const std::string& path, const std::vector<float>& samples, int rate, float quality,
              uint32_t serial);

} // namespace soundsynth
