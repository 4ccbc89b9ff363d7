#pragma once
#include "engine/math/Color.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

// A texture property: the texture and the scale and offset of its coordinates (the shader reads
// them as vec4 <name>_ST = (scale, offset)).
struct TextureProperty {
    std::shared_ptr<Texture> texture;
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};
};

// A shader plus values for its properties, by name. Copies are independent (per-renderer
// instances); textures are shared between copies. A value set for a name the shader does not
// declare is kept but never reaches the GPU. Getters of unset properties give the shader's default.
class Material {
public:
    // Content names it by its path under assets/.
    using IsAsset = void;

    // A null shader is reported; such a material draws nothing.
    explicit Material(std::shared_ptr<Shader> shader);
    // Finds the shader by name on the current device.
    explicit Material(const std::string& shaderName);

    std::string name;

    const std::shared_ptr<Shader>& GetShader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader);
    int PassCount() const { return shader_ ? shader_->PassCount() : 0; }

    // The shader's queue unless set here; -1 goes back to the shader's.
    int RenderQueue() const;
    void SetRenderQueue(int queue) { renderQueue_ = queue; }
    bool IsTransparent() const { return RenderQueue() >= kFirstTransparentQueue; }

    bool HasProperty(const std::string& name) const { return shader_ && shader_->HasProperty(name); }

    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name) const;
    void SetInt(const std::string& name, int value) { SetFloat(name, static_cast<float>(value)); }
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    void SetVector(const std::string& name, const glm::vec4& value) { vectors_[name] = value; }
    glm::vec4 GetVector(const std::string& name) const;
    void SetColor(const std::string& name, const Color& value) { SetVector(name, value.ToVec4()); }
    Color GetColor(const std::string& name) const { return Color(GetVector(name)); }
    void SetMatrix(const std::string& name, const glm::mat4& value) { matrices_[name] = value; }
    glm::mat4 GetMatrix(const std::string& name) const;
    void SetFloatArray(const std::string& name, std::vector<float> values) {
        floatArrays_[name] = std::move(values);
    }
    std::vector<float> GetFloatArray(const std::string& name) const;
    void SetVectorArray(const std::string& name, std::vector<glm::vec4> values) {
        vectorArrays_[name] = std::move(values);
    }
    std::vector<glm::vec4> GetVectorArray(const std::string& name) const;

    void SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
        textures_[name].texture = std::move(texture);
    }
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    void SetTextureScale(const std::string& name, const glm::vec2& scale) { textures_[name].scale = scale; }
    glm::vec2 GetTextureScale(const std::string& name) const;
    void SetTextureOffset(const std::string& name, const glm::vec2& offset) {
        textures_[name].offset = offset;
    }
    glm::vec2 GetTextureOffset(const std::string& name) const;

    // "_Color" and "_MainTex", the names most shaders use.
    Color GetMainColor() const { return GetColor("_Color"); }
    void SetMainColor(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> GetMainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    // For the device backends: values set here, null when unset.
    const float* FindFloat(const std::string& name) const;
    const glm::vec4* FindVector(const std::string& name) const;
    const glm::mat4* FindMatrix(const std::string& name) const;
    const std::vector<float>* FindFloatArray(const std::string& name) const;
    const std::vector<glm::vec4>* FindVectorArray(const std::string& name) const;
    const TextureProperty* FindTexture(const std::string& name) const;

private:
    std::vector<float> Default(const std::string& name, UniformType type) const;

    std::shared_ptr<Shader> shader_;
    int renderQueue_ = -1;
    std::map<std::string, float> floats_;
    std::map<std::string, glm::vec4> vectors_;
    std::map<std::string, glm::mat4> matrices_;
    std::map<std::string, std::vector<float>> floatArrays_;
    std::map<std::string, std::vector<glm::vec4>> vectorArrays_;
    std::map<std::string, TextureProperty> textures_;
};

} // namespace engine
