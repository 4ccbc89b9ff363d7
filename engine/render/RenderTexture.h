#pragma once
#include "engine/render/RenderTextureFormat.h"
#include "engine/render/Texture.h"

#include <memory>

namespace engine {

struct RenderTextureDesc {
    int width = 1;
    int height = 1;
    int depthBits = 0; // 0, 16 or 24
    RenderTextureFormat format = RenderTextureFormat::RGBA8;
    int msaa = 1; // samples per pixel

    // Sizes at least 1 (a minimised window asks for 0), depth rounded up to 0, 16 or 24, samples
    // rounded down to 1, 2, 4 or 8.
    RenderTextureDesc Clamped() const;
    bool operator==(const RenderTextureDesc&) const = default;
};

// An off-screen colour target with an optional depth buffer. A multisampled target is resolved
// when it is next sampled or read back.
class RenderTexture : public Texture {
public:
    explicit RenderTexture(const RenderTextureDesc& desc);
    RenderTexture(int width, int height, int depthBits,
                  RenderTextureFormat format = RenderTextureFormat::RGBA8, int msaa = 1);

    const RenderTextureDesc& Desc() const { return desc_; }
    int DepthBits() const { return desc_.depthBits; }
    RenderTextureFormat Format() const { return desc_.format; }
    int Msaa() const { return desc_.msaa; }

    // Temporary targets come from the shared pool and go back to it; a released target may be
    // handed out again by the next request of the same description.
    static std::shared_ptr<RenderTexture>
    GetTemporary(int width, int height, int depthBits = 0,
                 RenderTextureFormat format = RenderTextureFormat::RGBA8, int msaa = 1);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Whether the current device can render into the format (RGBA8 always).
    static bool SupportsFormat(RenderTextureFormat format);

private:
    RenderTextureDesc desc_;
};

} // namespace engine
