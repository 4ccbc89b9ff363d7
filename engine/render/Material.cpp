/*
 * Stores property values by name, one map per kind, and answers reads from them, falling back on
 * the shader's declaration or a neutral value. The Get functions apply those fallbacks, while the
 * Find functions return only what was set on the material. Nothing is checked against the shader
 * when a value is set.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

#include <utility>

namespace engine {

namespace {

// The pointer refers to the value inside the map. std::map does not move its entries, so adding
// other properties leaves it valid.
template <typename Map> const typename Map::mapped_type* Lookup(const Map& map, const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    if (!shader_) Log::Error("Material made without a shader; it draws nothing");
}

Material::Material(const std::string& shaderName) : shader_(Shader::Find(shaderName)) {
    name = shaderName;
    if (!shader_)
        Log::Error("Material: shader \"" + shaderName + "\" is not available; the material draws nothing");
}

// Values set earlier stay, keyed by name, so they also apply to the new shader wherever it
// declares the same names.
void Material::SetShader(std::shared_ptr<Shader> shader) {
    shader_ = std::move(shader);
}

int Material::RenderQueue() const {
    // Any negative number counts as unset, not just -1.
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->RenderQueue() : kQueueGeometry;
}

// Uses the declared default only when its type matches the one asked for; otherwise gives one zero
// per component. GetFloat relies on the result having a first element.
std::vector<float> Material::Default(const std::string& name, UniformType type) const {
    const UniformDecl* decl = shader_ ? shader_->FindProperty(name) : nullptr;
    if (decl && decl->type == type && !decl->defaultValue.empty()) return decl->defaultValue;
    return std::vector<float>(static_cast<size_t>(ComponentCount(type)), 0.0f);
}

float Material::GetFloat(const std::string& name) const {
    if (const float* v = FindFloat(name)) return *v;
    const UniformDecl* decl = shader_ ? shader_->FindProperty(name) : nullptr;
    // SetInt stores its values as floats, so an integer property is read here too. It must be
    // looked up as Int, or the type check in Default would turn a declared default of 3 into 0.
    return Default(name, decl && decl->type == UniformType::Int ? UniformType::Int : UniformType::Float)[0];
}

glm::vec4 Material::GetVector(const std::string& name) const {
    if (const glm::vec4* v = FindVector(name)) return *v;
    const UniformDecl* decl = shader_ ? shader_->FindProperty(name) : nullptr;
    // Arrays have no single vector to give, so they read as zero, as do undeclared names.
    if (!decl || decl->defaultValue.empty() || decl->arraySize > 0) return glm::vec4(0.0f);
    glm::vec4 out(0.0f);
    // The declared type is not compared; a shorter default fills the leading components, so (2, 3)
    // reads as (2, 3, 0, 0).
    for (size_t i = 0; i < 4 && i < decl->defaultValue.size(); ++i)
        out[static_cast<int>(i)] = decl->defaultValue[i];
    return out;
}

// An unset matrix reads as identity without asking the shader for a default.
glm::mat4 Material::GetMatrix(const std::string& name) const {
    const glm::mat4* v = FindMatrix(name);
    return v ? *v : glm::mat4(1.0f);
}

// Unset arrays read as empty, again without consulting the shader.
std::vector<float> Material::GetFloatArray(const std::string& name) const {
    const auto* v = FindFloatArray(name);
    return v ? *v : std::vector<float>{};
}

std::vector<glm::vec4> Material::GetVectorArray(const std::string& name) const {
    const auto* v = FindVectorArray(name);
    return v ? *v : std::vector<glm::vec4>{};
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    const TextureProperty* t = FindTexture(name);
    return t ? t->texture : nullptr;
}

glm::vec2 Material::GetTextureScale(const std::string& name) const {
    const TextureProperty* t = FindTexture(name);
    return t ? t->scale : glm::vec2(1.0f);
}

glm::vec2 Material::GetTextureOffset(const std::string& name) const {
    const TextureProperty* t = FindTexture(name);
    return t ? t->offset : glm::vec2(0.0f);
}

const float* Material::FindFloat(const std::string& name) const {
    return Lookup(floats_, name);
}
const glm::vec4* Material::FindVector(const std::string& name) const {
    return Lookup(vectors_, name);
}
const glm::mat4* Material::FindMatrix(const std::string& name) const {
    return Lookup(matrices_, name);
}
const std::vector<float>* Material::FindFloatArray(const std::string& name) const {
    return Lookup(floatArrays_, name);
}
const std::vector<glm::vec4>* Material::FindVectorArray(const std::string& name) const {
    return Lookup(vectorArrays_, name);
}
// Setting just a scale or offset also creates an entry, so a non-null result can still hold a null
// texture.
const TextureProperty* Material::FindTexture(const std::string& name) const {
    return Lookup(textures_, name);
}

} // namespace engine
