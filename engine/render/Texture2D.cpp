#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <utility>

namespace engine {

Texture2D::Texture2D(int width, int height, Rgba8 fill)
    : Texture(width, height, WrapMode::Repeat), image_(width_, height_, fill) {}

Texture2D::Texture2D(Image image) : Texture(image.width, image.height, WrapMode::Repeat) {
    SetPixels(std::move(image));
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path) {
    Image image;
    std::string error;
    if (!LoadImageFile(path, image, error)) {
        Log::Error("Texture: " + error);
        return nullptr;
    }
    return std::make_shared<Texture2D>(std::move(image));
}

Rgba8 Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return image_.At(x, y);
}

void Texture2D::SetPixel(int x, int y, Rgba8 pixel) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    image_.At(x, y) = pixel;
    Touch();
}

void Texture2D::SetPixels(Image image) {
    if (image.width <= 0 || image.height <= 0) image = Image(1, 1, {255, 255, 255, 255});
    image_ = std::move(image);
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
