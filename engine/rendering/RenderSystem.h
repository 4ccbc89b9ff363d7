#pragma once
#include "engine/core/Engine.h"
#include "engine/render/GraphicsDevice.h"

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

namespace engine {

class Camera;

// Whether a camera with this culling mask sees objects on the layer.
bool InCullingMask(int mask, int layer);

// Renders the enabled cameras in increasing depth during the frame's render phase. For each camera:
// the pre-render hooks of the behaviours on its object (they may change its target for this frame),
// the renderers of the layers in its culling mask that lie in its view (opaque ones by queue and front
// to back, then transparent ones by queue and back to front), the image effects of its behaviours in
// component order, each reading the last one's image and the last writing into the camera's target or
// the screen, and then the post-render hooks. A behaviour is first asked on a one-pixel image whether it
// has an image effect; one without is not asked again. A camera other than the main camera (tagged
// "MainCamera") that has no target texture after its pre-render hooks is not drawn, and reported once. Device
// statistics count this frame's render.
class RenderSystem : public EngineSystem {
public:
    RenderSystem(Engine& engine, GraphicsDevice& device);

    GraphicsDevice& device() { return device_; }

    void Render() override;
    void EndFrame() override;

    // Draws one camera now, hooks and effects included.
    void RenderCamera(Camera& camera);
    // Adds a drawing step into every camera's image after its scene and before its image effects,
    // against the scene's depth (world-space UI).
    void AddScenePass(std::function<void(const Camera&)> pass) { scenePasses_.push_back(std::move(pass)); }

private:
    struct DrawItem {
        const Mesh* mesh;
        int submesh;
        const Material* material;
        Matrix4x4 model;
        int queue;
        float depth; // along the camera's forward axis
    };
    void DrawScene(const Camera& camera, const CameraState& state);
    bool HasImageEffect(Behaviour& behaviour);
    void SetLighting(const Camera& camera);

    Engine& engine_;
    GraphicsDevice& device_;
    std::vector<DrawItem> items_;
    std::vector<std::function<void(const Camera&)>> scenePasses_;
    // Behaviours that answered they have an image effect, or none (by creation sequence); those with
    // none are skipped afterwards.
    std::unordered_set<uint64_t> imageEffect_;
    std::unordered_set<uint64_t> noImageEffect_;
    // Cameras refused for drawing into the screen (by creation sequence): reported once each.
    std::unordered_set<uint64_t> refusedCameras_;
};

} // namespace engine
