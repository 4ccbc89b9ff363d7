#pragma once

namespace engine {

// Colour formats of render targets: 8-bit RGBA, half-float RGBA, packed float RGB.
enum class RenderTextureFormat { RGBA8, RGBA16F, R11G11B10F };

const char* ToString(RenderTextureFormat format);

} // namespace engine
