#pragma once
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A texture with its pixels on the CPU; changes reach the GPU at the next draw that samples it. A texture
// read from an image file keeps only the file's bytes until its pixels are asked for, so content images
// take their compressed size in memory beside the GPU's copy.
class Texture2D : public Texture {
public:
    // Content names it by its path under assets/.
    using IsAsset = void;

    Texture2D(int width, int height, Rgba8 fill = {255, 255, 255, 255});
    explicit Texture2D(Image image);

    // An image file (PNG, JPEG, TGA or BMP), decoded once to check it; null with the reason in error when
    // it cannot be read or decoded.
    static std::shared_ptr<Texture2D> LoadFile(const std::string& path, std::string& error);
    // The same, logging the reason.
    static std::shared_ptr<Texture2D> Load(const std::string& path);

    // Decoded on the first ask for a texture read from a file, and kept from then on.
    const Image& Pixels() const;
    // What a device uploads: for a texture that keeps only its file's bytes, decoded into scratch.
    const Image& UploadPixels(Image& scratch) const;
    Rgba8 GetPixel(int x, int y) const;
    // Out-of-range coordinates are ignored.
    void SetPixel(int x, int y, Rgba8 pixel);
    // Replaces size and content.
    void SetPixels(Image image);

    bool Mipmaps() const { return mipmaps_; }
    void SetMipmaps(bool on);

private:
    Image Decoded() const;

    mutable Image image_;
    // The file's bytes while the pixels are not kept decoded.
    mutable std::vector<uint8_t> encoded_;
    bool mipmaps_ = false;
};

} // namespace engine
