/*
 * Holds a texture's pixels in one of two forms: decoded in image_, or as an image file's own bytes
 * in encoded_. A non-empty encoded_ marks the second form, and image_ is then an empty
 * placeholder. Pixels() switches a texture to the decoded form, even on a const object because
 * both members are mutable, while UploadPixels() decodes without switching. Changes to pixels,
 * size or mipmaps end in Touch().
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

namespace engine {

Texture2D::Texture2D(int width, int height, Rgba8 fill)
    : Texture(width, height, WrapMode::Repeat), image_(width_, height_, fill) {}

Texture2D::Texture2D(Image image) : Texture(image.width, image.height, WrapMode::Repeat) {
    SetPixels(std::move(image));
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Image image;
    if (!DecodeImage(bytes.data(), bytes.size(), image, error)) {
        error = path + ": " + error;
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(1, 1);
    texture->width_ = image.width;
    texture->height_ = image.height;
    texture->image_ = Image();
    texture->encoded_ = std::move(bytes);
    return texture;
}

Image Texture2D::Decoded() const {
    Image image;
    std::string error;
    // The bytes decoded at load, so they decode again; a plain texture of the size if they ever did not.
    if (!DecodeImage(encoded_.data(), encoded_.size(), image, error) || image.width != width_ ||
        image.height != height_)
        image = Image(width_, height_, {255, 255, 255, 255});
    return image;
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path) {
    std::string error;
    auto texture = LoadFile(path, error);
    if (!texture) Log::Error("Texture: " + error);
    return texture;
}

const Image& Texture2D::Pixels() const {
    if (!encoded_.empty()) {
        image_ = Decoded();
        encoded_ = {};
    }
    return image_;
}

const Image& Texture2D::UploadPixels(Image& scratch) const {
    if (encoded_.empty()) return image_;
    // encoded_ stays filled, so the texture keeps its compact form; the returned reference lasts
    // only as long as scratch does.
    scratch = Decoded();
    return scratch;
}

Rgba8 Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return Pixels().At(x, y);
}

void Texture2D::SetPixel(int x, int y, Rgba8 pixel) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Called for its effect: without it a file texture would be written while image_ is empty, and
    // a later decode would overwrite the edit.
    Pixels();
    image_.At(x, y) = pixel;
    Touch();
}

void Texture2D::SetPixels(Image image) {
    // An empty image becomes one white pixel, so the size never drops below 1 and the clamps in
    // GetPixel keep a valid range.
    if (image.width <= 0 || image.height <= 0) image = Image(1, 1, {255, 255, 255, 255});
    image_ = std::move(image);
    // Leftover file bytes would make the next Pixels() decode the old picture over the new one.
    encoded_ = {};
    width_ = image_.width;
    height_ = image_.height;
    Touch();
}

void Texture2D::SetMipmaps(bool on) {
    if (mipmaps_ != on) {
        mipmaps_ = on;
        Touch();
    }
}

} // namespace engine
