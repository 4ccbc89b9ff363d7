#include "engine/render/DeviceProfile.h"

#include "engine/render/GraphicsDevice.h"

namespace engine {

ProfileSection::ProfileSection(const char* name) : name_(name) {
    if (GraphicsDevice* device = GraphicsDevice::Current()) {
        if (device->Profile().Enabled()) {
            device_ = device;
            device_->Finish();
            start_ = std::chrono::steady_clock::now();
        }
    }
}

ProfileSection::ProfileSection(GraphicsDevice& device, const char* name) : name_(name) {
    if (!device.Profile().Enabled()) return;
    device_ = &device;
    device_->Finish();
    start_ = std::chrono::steady_clock::now();
}

ProfileSection::~ProfileSection() {
    if (!device_) return;
    device_->Finish();
    device_->Profile().Add(
        name_, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count());
}

} // namespace engine
