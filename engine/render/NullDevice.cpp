/*
 * Remembers clear colours instead of rendering. DoClear stores the colour for the current camera's
 * target, and DoReadPixels returns an image filled with the stored one. A null target means the
 * screen, whose colour lives in the device; a render texture's colour lives in its GPU slot.
 */
#include "engine/render/NullDevice.h"

#include <algorithm>

namespace engine {

namespace {

struct NullTarget : GpuResource {
    Color cleared = Color::Black();
};

} // namespace

NullDevice::NullDevice(int width, int height) : size_(std::max(width, 1), std::max(height, 1)) {}

void NullDevice::SetDefaultFramebufferSize(int width, int height) {
    size_ = {std::max(width, 1), std::max(height, 1)};
}

Color& NullDevice::ClearColorOf(RenderTexture* target) {
    if (!target) return screenColor_;
    GpuSlot& slot = target->Gpu();
    if (!slot.IsCurrent(Id(), slot.version)) {
        slot.resource = std::make_unique<NullTarget>();
        slot.deviceId = Id();
    }
    return static_cast<NullTarget&>(*slot.resource).cleared;
}

void NullDevice::DoClear(bool color, bool, const Color& backgroundColor) {
    // A depth-only clear leaves the remembered colour as it was.
    if (color) ClearColorOf(target_) = backgroundColor;
}

Image NullDevice::DoReadPixels(RenderTexture* target) {
    const glm::ivec2 size = TargetSize(target);
    return Image(size.x, size.y, Rgba8::FromColor(ClearColorOf(target)));
}

} // namespace engine
