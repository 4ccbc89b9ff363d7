/*
 * Measures a scope by draining the device and reading the clocks at both ends, then adding the
 * differences to the device's profile.
 */
#include "engine/render/DeviceProfile.h"

#include "engine/render/GraphicsDevice.h"

#include <ctime>

namespace engine {

double ProcessCpuMs() {
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

ProfileSection::ProfileSection(const char* name) : name_(name) {
    if (GraphicsDevice* device = GraphicsDevice::Current()) {
        if (device->Profile().Enabled()) {
            device_ = device;
            // Finish comes before the clocks are read, so earlier queued work isn't charged to
            // this section.
            device_->Finish();
            start_ = std::chrono::steady_clock::now();
            cpuStart_ = ProcessCpuMs();
        }
    }
}

ProfileSection::ProfileSection(GraphicsDevice& device, const char* name) : name_(name) {
    if (!device.Profile().Enabled()) return;
    device_ = &device;
    device_->Finish();
    start_ = std::chrono::steady_clock::now();
    cpuStart_ = ProcessCpuMs();
}

ProfileSection::~ProfileSection() {
    // Tests the device stored at construction, so a section that began while profiling was on is
    // still recorded if it is turned off meanwhile.
    if (!device_) return;
    device_->Finish();
    device_->Profile().Add(
        name_, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count(),
        ProcessCpuMs() - cpuStart_);
}

} // namespace engine
