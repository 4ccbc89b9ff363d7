#pragma once
#include "engine/render/GraphicsDevice.h"

namespace engine {

// Keeps every piece of state and draws nothing: for headless runs and tests. Reading pixels back
// gives the target's last clear colour.
class NullDevice : public GraphicsDevice {
public:
    explicit NullDevice(int width = 1280, int height = 720);

    const char* BackendName() const override { return "null"; }
    bool SupportsFormat(RenderTextureFormat) const override { return true; }
    int MaxSamples() const override { return 8; }
    glm::ivec2 DefaultFramebufferSize() const override { return size_; }
    // The window's size, as a window layer would report it (clamped to at least 1).
    void SetDefaultFramebufferSize(int width, int height);

    bool CompileShader(Shader&, std::string&) override { return true; }

protected:
    void DoBeginCamera(const CameraState& camera) override { target_ = camera.target.get(); }
    void DoClear(bool color, bool depth, const Color& backgroundColor) override;
    void DoDrawMesh(const Mesh&, int, const Material&, int, const glm::mat4&) override {}
    void DoBlit(const Texture&, RenderTexture*, const Material&, int) override {}
    Image DoReadPixels(RenderTexture* target) override;

private:
    Color& ClearColorOf(RenderTexture* target);

    glm::ivec2 size_;
    RenderTexture* target_ = nullptr;
    Color screenColor_ = Color::Black();
};

} // namespace engine
