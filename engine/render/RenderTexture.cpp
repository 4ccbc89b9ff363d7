/*
 * Describes render targets and normalises what callers ask for. Temporary targets are passed
 * through to the shared pool, and format support is answered by the current graphics device.
 */
#include "engine/render/RenderTexture.h"

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTexturePool.h"

#include <algorithm>

namespace engine {

const char* ToString(RenderTextureFormat format) {
    switch (format) {
    case RenderTextureFormat::RGBA8:
        return "RGBA8";
    case RenderTextureFormat::RGBA16F:
        return "RGBA16F";
    case RenderTextureFormat::R11G11B10F:
        return "R11G11B10F";
    }
    return "?";
}

RenderTextureDesc RenderTextureDesc::Clamped() const {
    RenderTextureDesc d = *this;
    d.width = std::max(width, 1);
    d.height = std::max(height, 1);
    // Zero or less means no depth buffer, 1 to 16 becomes 16, and anything above becomes 24, so a
    // request for 32 also gets 24.
    d.depthBits = depthBits <= 0 ? 0 : (depthBits <= 16 ? 16 : 24);
    // Rounds down to a supported step: 6 samples become 4, and 0 or a negative count becomes 1.
    d.msaa = msaa >= 8 ? 8 : (msaa >= 4 ? 4 : (msaa >= 2 ? 2 : 1));
    return d;
}

RenderTexture::RenderTexture(const RenderTextureDesc& desc)
    : Texture(desc.width, desc.height, WrapMode::Clamp), desc_(desc.Clamped()) {}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format, int msaa)
    : RenderTexture(RenderTextureDesc{width, height, depthBits, format, msaa}) {}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           RenderTextureFormat format, int msaa) {
    return RenderTexturePool::Shared().Get({width, height, depthBits, format, msaa});
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    RenderTexturePool::Shared().Release(texture);
}

bool RenderTexture::SupportsFormat(RenderTextureFormat format) {
    // Answered before the device lookup, so it holds even with no current device; other formats
    // then report false.
    if (format == RenderTextureFormat::RGBA8) return true;
    GraphicsDevice* device = GraphicsDevice::Current();
    return device && device->SupportsFormat(format);
}

} // namespace engine
