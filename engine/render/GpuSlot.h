#pragma once
#include <cstdint>
#include <memory>

namespace engine {

// What a backend keeps for one resource (buffers, textures, programs); freed with the resource.
class GpuResource {
public:
    virtual ~GpuResource() = default;
};

// A resource's backend data, tagged with the device that made it and the content version it holds,
// so a device rebuilds it after the content changes or when another device draws the resource.
// Copying a resource never copies its backend data.
struct GpuSlot {
    std::unique_ptr<GpuResource> resource;
    uint64_t deviceId = 0;
    uint64_t version = 0;

    GpuSlot() = default;
    GpuSlot(const GpuSlot&) {}
    GpuSlot& operator=(const GpuSlot&) { return *this; }
    GpuSlot(GpuSlot&&) = default;
    GpuSlot& operator=(GpuSlot&&) = default;

    bool IsCurrent(uint64_t device, uint64_t contentVersion) const {
        return resource && deviceId == device && version == contentVersion;
    }
};

} // namespace engine
