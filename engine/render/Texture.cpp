/*
 * Clamps texture sizes to at least 1 and bumps the version when a filter or wrap mode changes;
 * setting the same mode again leaves it alone.
 */
#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

Texture::Texture(int width, int height, WrapMode wrap)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), wrap_(wrap) {}

void Texture::SetFilter(FilterMode mode) {
    if (filter_ != mode) {
        filter_ = mode;
        Touch();
    }
}

void Texture::SetWrap(WrapMode mode) {
    if (wrap_ != mode) {
        wrap_ = mode;
        Touch();
    }
}

} // namespace engine
