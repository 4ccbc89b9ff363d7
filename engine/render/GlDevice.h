#pragma once
#include "engine/render/GlContext.h"
#include "engine/render/GraphicsDevice.h"

#include <memory>
#include <string>

namespace engine {

struct GlMesh;
struct GlTarget;
struct GlProgram;
struct GlPassPrograms;
struct RenderState;

// OpenGL 3.3 core backend. Its context must be current whenever it is used, and outlive it.
class GlDevice : public GraphicsDevice {
public:
    // Null with the reason when the context cannot run GL 3.3 core.
    static std::unique_ptr<GlDevice> Create(GlContext& context, std::string* error = nullptr);
    ~GlDevice() override;

    const char* BackendName() const override { return "gl"; }
    bool SupportsFormat(RenderTextureFormat format) const override;
    int MaxSamples() const override { return maxSamples_; }
    glm::ivec2 DefaultFramebufferSize() const override { return context_.DrawableSize(); }
    bool CompileShader(Shader& shader, std::string& log) override;
    void Finish() override;

    // The first GL error since the last call, 0 for none.
    unsigned TakeGlError();

protected:
    void DoBeginCamera(const CameraState& camera) override;
    void DoClear(bool color, bool depth, const Color& backgroundColor) override;
    void DoDrawMesh(const Mesh& mesh, int submesh, const Material& material, int pass,
                    const glm::mat4& model) override;
    void DoBlit(const Texture& source, RenderTexture* dest, const Material& material, int pass) override;
    Image DoReadPixels(RenderTexture* target) override;

private:
    explicit GlDevice(GlContext& context);

    GlMesh& MeshObject(const Mesh& mesh);
    unsigned TextureObject(const Texture& texture);
    GlTarget& TargetObject(RenderTexture& target);
    void Resolve(RenderTexture& target);
    void BindTarget(RenderTexture* target, const glm::vec4& viewport);
    void ApplyState(const RenderState& state, bool fullScreen);
    // The pass's program for this frame's lighting, built on first use.
    const GlProgram& ProgramFor(const Shader& shader, int pass, GlPassPrograms& programs);

    struct DrawCall {
        const Mesh* mesh;
        int submesh;
        const Material* material;
        int pass;
        glm::mat4 model, view, projection;
        const Texture* mainTexture; // bound as "_MainTex" in place of the material's (blits)
        RenderTexture* target;
        glm::vec4 viewport;
        bool fullScreen; // no depth test or culling
    };
    void Draw(const DrawCall& call);
    void SetUniforms(const GlProgram& program, const DrawCall& call);
    // The uniforms every draw of a camera (or every blit) shares: view, projection, time, lights, fog.
    void SetSharedUniforms(const GlProgram& program, const DrawCall& call);

    GlContext& context_;
    std::shared_ptr<int> alive_;
    int maxSamples_ = 1;
    bool formats_[3] = {true, false, false};
    RenderTexture* drawTarget_ = nullptr; // where draws currently land
    std::unique_ptr<Texture> white_;
    std::unique_ptr<Texture> blank_; // what a target that was never drawn into reads as
    std::unique_ptr<Mesh> fullScreenQuad_;
};

} // namespace engine
