#pragma once
#include "engine/render/GpuSlot.h"

#include <cstdint>

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

// Base of everything a material can sample. Sizes are at least 1 pixel.
class Texture {
public:
    virtual ~Texture() = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    FilterMode Filter() const { return filter_; }
    void SetFilter(FilterMode mode);
    WrapMode Wrap() const { return wrap_; }
    void SetWrap(WrapMode mode);

    // Bumped on every change the device must upload again.
    uint64_t Version() const { return version_; }
    // For the device backends.
    GpuSlot& Gpu() const { return gpu_; }

protected:
    Texture(int width, int height, WrapMode wrap);
    Texture(const Texture&) = default;
    Texture& operator=(const Texture&) = default;
    void Touch() { ++version_; }

    int width_;
    int height_;

private:
    FilterMode filter_ = FilterMode::Bilinear;
    WrapMode wrap_;
    uint64_t version_ = 1;
    mutable GpuSlot gpu_;
};

} // namespace engine
