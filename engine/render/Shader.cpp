/*
 * Builds a shader from its parsed source and forwards lookups by name to the current device's
 * library.
 */
#include "engine/render/Shader.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"

#include <utility>

namespace engine {

// passGpu_ is sized from the member source_, not the moved-from parameter, so source_ must stay
// declared before it.
Shader::Shader(std::string name, ShaderSource source)
    : name_(std::move(name)), source_(std::move(source)), passGpu_(source_.passes.size()) {}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    GraphicsDevice* device = GraphicsDevice::Current();
    if (!device) {
        Log::Error("Shader \"" + name + "\": no graphics device");
        return nullptr;
    }
    return device->Shaders().Find(name);
}

} // namespace engine
