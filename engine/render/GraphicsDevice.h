#pragma once
#include "engine/render/CameraState.h"
#include "engine/render/DeviceProfile.h"
#include "engine/render/Image.h"
#include "engine/render/LightingState.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderLibrary.h"

#include <cstdint>
#include <memory>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

namespace engine {

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int blits = 0;
};

// The renderer's device: binds camera targets, draws meshes through material passes, blits and
// reads pixels back. Checks shared by all backends live here; backends implement the Do* steps.
class GraphicsDevice {
public:
    virtual ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    // The device Shader::Find and RenderTexture::SupportsFormat use. A new device becomes current;
    // destroying the current one leaves none.
    static GraphicsDevice* Current();
    static void SetCurrent(GraphicsDevice* device);

    virtual const char* BackendName() const = 0;
    // Tells this device's backend data apart from any other's, also after a device at the same
    // address replaced it.
    uint64_t Id() const { return id_; }
    ShaderLibrary& Shaders() { return shaders_; }

    virtual bool SupportsFormat(RenderTextureFormat format) const = 0;
    virtual int MaxSamples() const = 0;
    virtual glm::ivec2 DefaultFramebufferSize() const = 0;

    void SetLighting(const LightingState& lighting) { lighting_ = lighting; }
    const LightingState& Lighting() const { return lighting_; }
    // Seconds that time-driven shaders read as u_Time.
    void SetTime(float seconds) { time_ = seconds; }
    float Time() const { return time_; }

    // Binds the camera's target and viewport and clears as the camera asks.
    void BeginCamera(const CameraState& camera);
    const CameraState& Camera() const { return camera_; }
    // Clears the current camera's viewport.
    void Clear(bool color, bool depth, const Color& backgroundColor);
    // Draws one submesh through one pass of the material with the current camera. A material without
    // a shader, a pass or submesh out of range, or an invalid mesh is skipped (the last two with a
    // warning).
    void DrawMesh(const Mesh& mesh, int submesh, const Material& material, int pass, const glm::mat4& model);
    // Draws source over the whole of dest (null: the default framebuffer) through a pass of the
    // material with source bound as "_MainTex"; no material means a plain copy. Depth is neither
    // tested nor written. Source and dest may be the same target.
    void Blit(const Texture* source, RenderTexture* dest, const Material* material = nullptr, int pass = 0);
    // The target's pixels (null: the default framebuffer), bottom row first.
    Image ReadPixels(RenderTexture* target);

    // Builds a shader's programs; false with the compiler's report.
    virtual bool CompileShader(Shader& shader, std::string& log) = 0;

    const RenderStats& Stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }

    // Waits until the device has carried out all the work given to it.
    virtual void Finish() {}
    DeviceProfile& Profile() { return profile_; }

protected:
    GraphicsDevice();
    glm::ivec2 TargetSize(const RenderTexture* target) const;

    virtual void DoBeginCamera(const CameraState& camera) = 0;
    virtual void DoClear(bool color, bool depth, const Color& backgroundColor) = 0;
    virtual void DoDrawMesh(const Mesh& mesh, int submesh, const Material& material, int pass,
                            const glm::mat4& model) = 0;
    virtual void DoBlit(const Texture& source, RenderTexture* dest, const Material& material, int pass) = 0;
    virtual Image DoReadPixels(RenderTexture* target) = 0;

private:
    const Material* CopyMaterial();

    uint64_t id_;
    ShaderLibrary shaders_;
    LightingState lighting_;
    float time_ = 0.0f;
    CameraState camera_;
    RenderStats stats_;
    DeviceProfile profile_;
    std::unique_ptr<Material> copyMaterial_;
    bool copyMaterialTried_ = false;
};

} // namespace engine
