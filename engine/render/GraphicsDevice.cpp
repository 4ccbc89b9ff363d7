/*
 * Does the part of rendering that does not depend on the backend: it checks arguments, counts work
 * and then hands over to the Do* steps. Draws use the camera state that BeginCamera stored, so
 * that call comes first. A file-wide pointer tracks the current device, set by construction and
 * cleared when that device is destroyed.
 */
#include "engine/render/GraphicsDevice.h"

#include "engine/core/Log.h"
#include "engine/render/RenderTexturePool.h"

#include <atomic>

namespace engine {

namespace {

GraphicsDevice* current = nullptr;
// Ids start at 1, so a fresh GpuSlot, whose deviceId is 0, matches no device.
std::atomic<uint64_t> nextId{1};

} // namespace

GraphicsDevice::GraphicsDevice() : id_(nextId++), shaders_(*this, ShaderLibrary::DefaultRoot()) {
    current = this;
}

GraphicsDevice::~GraphicsDevice() {
    // An older device going away must not unset a newer one that has since become current.
    if (current == this) current = nullptr;
}

GraphicsDevice* GraphicsDevice::Current() {
    return current;
}
void GraphicsDevice::SetCurrent(GraphicsDevice* device) {
    current = device;
}

glm::ivec2 GraphicsDevice::TargetSize(const RenderTexture* target) const {
    return target ? glm::ivec2(target->Width(), target->Height()) : DefaultFramebufferSize();
}

void GraphicsDevice::BeginCamera(const CameraState& camera) {
    camera_ = camera;
    ++stats_.cameras;
    DoBeginCamera(camera_);
    // Runs after DoBeginCamera so that the clear applies to the new camera's target. Any flag but
    // Nothing clears depth; colour is cleared only for ColorAndDepth.
    if (camera_.clearFlags != ClearFlags::Nothing)
        DoClear(camera_.clearFlags == ClearFlags::ColorAndDepth, true, camera_.backgroundColor);
}

void GraphicsDevice::Clear(bool color, bool depth, const Color& backgroundColor) {
    if (color || depth) DoClear(color, depth, backgroundColor);
}

void GraphicsDevice::DrawMesh(const Mesh& mesh, int submesh, const Material& material, int pass,
                              const glm::mat4& model) {
    if (!material.GetShader()) return; // reported when the material was made
    if (pass < 0 || pass >= material.PassCount()) {
        Log::Warning("DrawMesh: shader \"" + material.GetShader()->Name() + "\" has no pass " +
                     std::to_string(pass));
        return;
    }
    if (submesh < 0 || submesh >= mesh.SubMeshCount()) {
        Log::Warning("DrawMesh: mesh \"" + mesh.name + "\" has no submesh " + std::to_string(submesh));
        return;
    }
    if (const std::string& problem = mesh.Validate(); !problem.empty()) {
        Log::Warning("DrawMesh: mesh \"" + mesh.name + "\": " + problem);
        return;
    }
    // Counted after the checks, so skipped draws do not show up in the stats.
    ++stats_.drawCalls;
    DoDrawMesh(mesh, submesh, material, pass, model);
}

const Material* GraphicsDevice::CopyMaterial() {
    if (!copyMaterialTried_) {
        // Set before the lookup, so a missing Blit shader is searched for only once; later calls
        // just return null.
        copyMaterialTried_ = true;
        if (auto shader = shaders_.Find("Blit")) copyMaterial_ = std::make_unique<Material>(shader);
    }
    return copyMaterial_.get();
}

void GraphicsDevice::Blit(const Texture* source, RenderTexture* dest, const Material* material, int pass) {
    if (!material) {
        material = CopyMaterial();
        // The caller's pass number belongs to a material that was not given, so the plain copy
        // uses its first pass.
        pass = 0;
    }
    if (!source || !material || !material->GetShader()) return;
    if (pass < 0 || pass >= material->PassCount()) {
        Log::Warning("Blit: shader \"" + material->GetShader()->Name() + "\" has no pass " +
                     std::to_string(pass));
        return;
    }
    // Counts requests, not draws: a blit onto its own source counts once although it runs DoBlit
    // twice.
    ++stats_.blits;
    if (source == dest) {
        // Reading and writing one texture in a draw is undefined in GL: go through a copy.
        const Material* copy = CopyMaterial();
        if (!copy) return;
        // dest cannot be null here, as it equals the source checked above. The temporary only
        // carries colour between two draws, so it drops multisampling and depth and keeps the rest
        // of the description.
        RenderTextureDesc desc = dest->Desc();
        desc.msaa = 1;
        desc.depthBits = 0;
        auto temp = RenderTexturePool::Shared().Get(desc);
        DoBlit(*source, temp.get(), *copy, 0);
        DoBlit(*temp, dest, *material, pass);
        RenderTexturePool::Shared().Release(temp);
        return;
    }
    DoBlit(*source, dest, *material, pass);
}

Image GraphicsDevice::ReadPixels(RenderTexture* target) {
    return DoReadPixels(target);
}

} // namespace engine
