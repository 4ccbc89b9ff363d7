#pragma once
#include "engine/render/Texture.h"

#include <cstdint>
#include <vector>

namespace engine {

// Coverage alone, one byte a pixel on the CPU and on the GPU, sampled as white with the coverage as
// alpha: a glyph atlas in a quarter of an RGBA image's memory. Rows run bottom to top, as in Image.
class AlphaTexture : public Texture {
public:
    // Fully transparent.
    AlphaTexture(int width, int height);

    const std::vector<uint8_t>& Coverage() const { return coverage_; }
    uint8_t Get(int x, int y) const;
    // Out-of-range coordinates are ignored; the texture reaches the GPU again at its next use.
    void Set(int x, int y, uint8_t coverage);
    void Clear();

private:
    std::vector<uint8_t> coverage_;
};

} // namespace engine
