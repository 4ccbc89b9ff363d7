#pragma once
#include <chrono>
#include <map>
#include <string>

namespace engine {

class GraphicsDevice;

// Where a device's frame goes, for benchmarks: while profiling is on, each section waits for the device
// to finish the work before it and the work inside it, and adds its wall time under its name. Nested
// sections count in each of them. The waits keep the device from overlapping parts, so a profiled frame
// is slower than a plain one: compare the sections with each other, not with an unprofiled frame.
// Each section also adds the processor time of the whole process in it: on a software renderer that is
// the work of all its threads, which a busy machine stretches in wall time but leaves about the same.
class DeviceProfile {
public:
    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }
    // Milliseconds by section name since the last Clear.
    const std::map<std::string, double>& Sections() const { return sections_; }
    // Processor milliseconds of the process by section name since the last Clear.
    const std::map<std::string, double>& CpuSections() const { return cpuSections_; }
    void Clear() {
        sections_.clear();
        cpuSections_.clear();
    }
    void Add(const char* name, double ms, double cpuMs) {
        sections_[name] += ms;
        cpuSections_[name] += cpuMs;
    }

private:
    bool enabled_ = false;
    std::map<std::string, double> sections_;
    std::map<std::string, double> cpuSections_;
};

// Processor time used by every thread of the process, in ms.
double ProcessCpuMs();

// Times one section of the current device's work when its profile is enabled; does nothing otherwise.
class ProfileSection {
public:
    explicit ProfileSection(const char* name);
    ProfileSection(GraphicsDevice& device, const char* name);
    ~ProfileSection();
    ProfileSection(const ProfileSection&) = delete;
    ProfileSection& operator=(const ProfileSection&) = delete;

private:
    GraphicsDevice* device_ = nullptr; // null while not profiling
    const char* name_;
    std::chrono::steady_clock::time_point start_;
    double cpuStart_ = 0;
};

} // namespace engine
