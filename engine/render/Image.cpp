/*
 * Moves images between encoded files and bottom-up RGBA pixels in memory. Loading reads the whole
 * file and hands the bytes to the decoder; both decoding and PNG writing reverse the row order,
 * because the file side has the top row first.
 */
#include "engine/render/Image.h"

#include "engine/core/Log.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Clamping comes first so the result fits a byte; halves round up, so 0.5 gives 127.5 and then
// 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

Rgba8 Rgba8::FromColor(const Color& c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Negative sizes become 0, giving an empty image. The pixel count uses the clamped members, which
// are declared before pixels and so are initialised first.
Image::Image(int w, int h, Rgba8 fill)
    : width(std::max(w, 0)), height(std::max(h, 0)), pixels(static_cast<size_t>(width) * height, fill) {}

bool DecodeImage(const void* data, size_t size, Image& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for four channels whatever the file holds, which lets the buffer be read as
    // Rgba8 below.
    unsigned char* decoded = stbi_load_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size),
                                                   &w, &h, &channels, 4);
    if (!decoded) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode image";
        return false;
    }
    // The decoder gives the top row first; flip to our bottom-up order.
    out = Image(w, h);
    for (int y = 0; y < h; ++y) {
        // With h = 3, output row 0 comes from decoded row 2, and row 2 from decoded row 0.
        const auto* row = reinterpret_cast<const Rgba8*>(decoded) + static_cast<size_t>(h - 1 - y) * w;
        std::copy(row, row + w, out.pixels.begin() + static_cast<ptrdiff_t>(y) * w);
    }
    stbi_image_free(decoded);
    return true;
}

bool LoadImageFile(const std::string& path, Image& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!DecodeImage(bytes.data(), bytes.size(), out, error)) {
        // The decoder knows only the bytes, so the path is added here.
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0) {
        Log::Error("WritePng " + path + ": empty image");
        return false;
    }
    // The image is const, so the rows are reversed in a copy.
    std::vector<Rgba8> topDown(image.pixels.size());
    for (int y = 0; y < image.height; ++y) {
        auto row = image.pixels.begin() + static_cast<ptrdiff_t>(image.height - 1 - y) * image.width;
        std::copy(row, row + image.width, topDown.begin() + static_cast<ptrdiff_t>(y) * image.width);
    }
    // The last argument is the distance between rows in bytes: four per pixel, without padding.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, topDown.data(), image.width * 4)) {
        Log::Error("WritePng: cannot write " + path);
        return false;
    }
    return true;
}

} // namespace engine
