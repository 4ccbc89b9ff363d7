#pragma once
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

// A texture with its pixels kept on the CPU; changes reach the GPU at the next draw that samples it.
class Texture2D : public Texture {
public:
    // Content names it by its path under assets/.
    using IsAsset = void;

    Texture2D(int width, int height, Rgba8 fill = {255, 255, 255, 255});
    explicit Texture2D(Image image);

    // Loads an image file; logs the reason and returns null when it cannot.
    static std::shared_ptr<Texture2D> Load(const std::string& path);

    const Image& Pixels() const { return image_; }
    Rgba8 GetPixel(int x, int y) const;
    // Out-of-range coordinates are ignored.
    void SetPixel(int x, int y, Rgba8 pixel);
    // Replaces size and content.
    void SetPixels(Image image);

    bool Mipmaps() const { return mipmaps_; }
    void SetMipmaps(bool on);

private:
    Image image_;
    bool mipmaps_ = false;
};

} // namespace engine
