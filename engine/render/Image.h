#pragma once
#include "engine/math/Color.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// One 8-bit RGBA pixel.
struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 255;

    bool operator==(const Rgba8&) const = default;
    // Clamps to [0, 1] and rounds.
    static Rgba8 FromColor(const Color& c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

// A block of pixels whose rows run bottom to top, as GL stores them: At(0, 0) is the lower left pixel
// and texture coordinate (0, 0) samples it.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba8> pixels;

    Image() = default;
    Image(int w, int h, Rgba8 fill = {});

    Rgba8& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgba8& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Decodes PNG, JPEG, TGA or BMP; false with a reason on failure.
bool DecodeImage(const void* data, size_t size, Image& out, std::string& error);
bool LoadImageFile(const std::string& path, Image& out, std::string& error);
// Writes a PNG with the top row first, as image viewers expect; false (and an error line) on failure.
bool WritePng(const std::string& path, const Image& image);

} // namespace engine
