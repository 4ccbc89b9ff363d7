#pragma once
#include "engine/render/Shader.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class GraphicsDevice;

// Loads shaders by name for one device and keeps them; a shader that failed is not retried (and
// not reported again) until Clear.
class ShaderLibrary {
public:
    ShaderLibrary(GraphicsDevice& device, std::string root);

    // $TARNEL_ASSETS/shaders, else the source tree's assets/shaders.
    static std::string DefaultRoot();

    const std::string& Root() const { return root_; }
    void SetRoot(std::string root);

    std::shared_ptr<Shader> Find(const std::string& name);
    // Builds a shader from text under a name (replacing one of that name); null after an error line.
    std::shared_ptr<Shader> AddFromSource(const std::string& name, const std::string& text,
                                          const std::string& file = "<memory>");
    void Clear() { shaders_.clear(); }

private:
    std::shared_ptr<Shader> Build(const std::string& name, const std::string& text, const std::string& file);

    GraphicsDevice& device_;
    std::string root_;
    std::map<std::string, std::shared_ptr<Shader>> shaders_;
};

} // namespace engine
