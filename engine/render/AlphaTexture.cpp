/*
 * Stores coverage row by row in a byte array and calls Touch after each change to it. Pixel (1, 2)
 * of a texture 4 wide is byte 2 * 4 + 1 = 9.
 */
#include "engine/render/AlphaTexture.h"

#include <algorithm>

namespace engine {

AlphaTexture::AlphaTexture(int width, int height)
    : Texture(width, height, WrapMode::Clamp),
      coverage_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0) {}

// Coordinates outside the texture read the nearest edge pixel, whereas Set drops them.
uint8_t AlphaTexture::Get(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return coverage_[static_cast<size_t>(y) * width_ + x];
}

void AlphaTexture::Set(int x, int y, uint8_t coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    coverage_[static_cast<size_t>(y) * width_ + x] = coverage;
    Touch();
}

void AlphaTexture::Clear() {
    std::fill(coverage_.begin(), coverage_.end(), uint8_t{0});
    Touch();
}

} // namespace engine
