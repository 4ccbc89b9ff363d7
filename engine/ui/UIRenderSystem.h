#pragma once
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Canvas;

// Draws the canvases after the cameras: camera and world canvases through their camera, then screen
// overlays in pixels, each layer in sorting order and each graphic in hierarchy order. Masks clip the
// quads below them on the CPU, so the UI shader needs nothing beyond texture times colour.
// Add it after the RenderSystem so it draws over the cameras' images.
class UIRenderSystem : public EngineSystem {
public:
    UIRenderSystem(Engine& engine, GraphicsDevice& device);
    ~UIRenderSystem() override;
    void Render() override;
    // Draws one canvas layer now (a root canvas, or a nested one that sorts itself).
    void DrawCanvas(Canvas& canvas);

private:
    struct Batch;
    Batch& NextBatch();
    std::vector<std::unique_ptr<Batch>> batches_;
    size_t used_ = 0;
    Engine& engine_;
    GraphicsDevice& device_;
    std::shared_ptr<Texture2D> white_;
};

} // namespace engine
