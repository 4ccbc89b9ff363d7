#pragma once
#include "engine/render/GpuSlot.h"
#include "engine/render/ShaderSource.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A parsed shader with its numbered passes; the device that loaded it keeps its programs.
class Shader {
public:
    Shader(std::string name, ShaderSource source);

    // The current device's shader of that name, loaded from assets/shaders/<name>.glsl on first use;
    // null (after an error line naming the file) when it is missing or does not build.
    static std::shared_ptr<Shader> Find(const std::string& name);

    const std::string& Name() const { return name_; }
    const std::string& File() const { return source_.files.front(); }
    const ShaderSource& Source() const { return source_; }
    int PassCount() const { return static_cast<int>(source_.passes.size()); }
    const PassSource& Pass(int index) const { return source_.passes[static_cast<size_t>(index)]; }
    int RenderQueue() const { return source_.renderQueue; }

    // True when some pass declares the uniform.
    bool HasProperty(std::string_view name) const { return source_.FindProperty(name) != nullptr; }
    const UniformDecl* FindProperty(std::string_view name) const { return source_.FindProperty(name); }
    const std::vector<UniformDecl>& Properties() const { return source_.properties; }

    // For the device backends: one slot a pass.
    GpuSlot& PassGpu(int index) const { return passGpu_[static_cast<size_t>(index)]; }

private:
    std::string name_;
    ShaderSource source_;
    mutable std::vector<GpuSlot> passGpu_;
};

} // namespace engine
