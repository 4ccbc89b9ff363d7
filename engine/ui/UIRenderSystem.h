#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Camera;
class Canvas;

// Draws the canvases: world canvases into every camera that sees their layer, after its scene and
// against its depth, so that scenery in front hides them; then, after the cameras, camera canvases
// through their camera and screen overlays in pixels. Each layer goes in sorting order and each graphic
// in hierarchy order. Masks clip the quads below them on the CPU, so the UI shaders need nothing
// beyond texture times colour. Add it after the RenderSystem: it hooks into the cameras' drawing and
// draws over their images.
class UIRenderSystem : public EngineSystem {
public:
    UIRenderSystem(Engine& engine, GraphicsDevice& device);
    ~UIRenderSystem() override;
    void Render() override;
    // Draws one canvas layer now (a root canvas, or a nested one that sorts itself).
    void DrawCanvas(Canvas& canvas);

private:
    struct Batch;
    struct Walk;
    // One graphic's share of its layer as last drawn: what its quads were made from and what they became
    // in the layer's space, so that a graphic that looks as it did is neither moved nor clipped again.
    struct Piece {
        uint64_t graphic = 0; // instance id; 0 for none yet
        bool shown = false;   // whether it went into a batch
        std::vector<UIVertex> built;
        uint64_t graphicStamp = 0, layerStamp = 0; // world stamps of the two transforms
        bool clipped = false;
        UIRect clip;
        Color tint;
        std::shared_ptr<Texture> texture;
        const Material* source = nullptr;
        std::vector<UIVertex> drawn; // in the layer's space, clipped and tinted
    };
    // The batches one canvas layer drew, kept so that a layer that looks as it did keeps its meshes.
    struct LayerBatches {
        std::vector<std::unique_ptr<Batch>> batches;
        size_t used = 0;
        int64_t drawnFrame = 0;
        // In the order of the layer's walk.
        std::vector<Piece> pieces;
    };
    static Batch& NextBatch(LayerBatches& layer);
    void DrawWorldCanvases(const Camera& camera);
    // laidOut: the canvas's layout is this frame's already.
    void DrawThroughCamera(Canvas& canvas, bool laidOut);
    // inScene: drawn within a camera's image, depth-tested against its scene.
    void DrawLayer(Canvas& canvas, CameraState state, bool inScene, bool laidOut);
    // By the canvas's instance id, for the canvases drawn this frame or the last.
    std::unordered_map<uint64_t, LayerBatches> layers_;
    // Buffers kept from layer to layer and frame to frame.
    std::unique_ptr<Walk> walk_;
    std::vector<const GameObject*> above_;
    std::vector<UIVertex> quads_;
    Engine& engine_;
    GraphicsDevice& device_;
    std::shared_ptr<Texture2D> white_;
};

} // namespace engine
