/*
 * Turns a shader name into a compiled shader and remembers the outcome. Find answers from the map
 * first; on a miss it reads the file and passes the text to Build, which parses it and then has
 * the device compile it. AddFromSource skips the file but shares Build and the map.
 */
#include "engine/render/ShaderLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace engine {

namespace {

bool ReadText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

} // namespace

ShaderLibrary::ShaderLibrary(GraphicsDevice& device, std::string root)
    : device_(device), root_(std::move(root)) {}

std::string ShaderLibrary::DefaultRoot() {
    if (const char* assets = std::getenv("TARNEL_ASSETS"); assets && *assets)
        return std::string(assets) + "/shaders";
    return std::string(TARNEL_DEFAULT_ASSETS) + "/shaders";
}

// Entries, null ones included, were found under the old root, so they go with it; shaders added
// from source are dropped too.
void ShaderLibrary::SetRoot(std::string root) {
    root_ = std::move(root);
    shaders_.clear();
}

std::shared_ptr<Shader> ShaderLibrary::Find(const std::string& name) {
    if (auto it = shaders_.find(name); it != shaders_.end()) return it->second;
    const std::string path = root_ + "/" + name + ".glsl";
    std::string text;
    std::shared_ptr<Shader> shader;
    if (ReadText(path, text))
        shader = Build(name, text, path);
    else
        Log::Error("Shader \"" + name + "\": cannot open " + path);
    shaders_[name] = shader;
    return shader;
}

std::shared_ptr<Shader> ShaderLibrary::AddFromSource(const std::string& name, const std::string& text,
                                                     const std::string& file) {
    auto shader = Build(name, text, file);
    // A failed build stores null over an earlier good shader of that name.
    shaders_[name] = shader;
    return shader;
}

std::shared_ptr<Shader> ShaderLibrary::Build(const std::string& name, const std::string& text,
                                             const std::string& file) {
    ShaderSource source;
    std::string error;
    // Includes resolve from the root, not from the including file's folder, and need their
    // extension written out.
    auto readInclude = [this](const std::string& include, std::string& out) {
        return ReadText(root_ + "/" + include, out);
    };
    if (!ParseShaderSource(text, file, readInclude, source, error)) {
        Log::Error("Shader \"" + name + "\": " + error);
        return nullptr;
    }
    auto shader = std::make_shared<Shader>(name, std::move(source));
    if (!device_.CompileShader(*shader, error)) {
        // Parse errors already name file and line; device errors get the file added here.
        Log::Error("Shader \"" + name + "\" (" + file + ") does not compile:\n" + error);
        return nullptr;
    }
    return shader;
}

} // namespace engine
