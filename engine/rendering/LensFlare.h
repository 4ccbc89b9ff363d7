#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/rendering/Renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// A glow at the object's position, added over the image after the scene as a camera-facing quad.
// Its size follows brightness as a share of the view's height, so it reads the same at any
// distance. It shows while its position lies in a camera's view; nothing tests whether geometry
// stands in front, but the quad is depth tested, so near walls still cover it. Coming into view it
// fades in at fadeSpeed (per second; 0 or less: at once).
class LensFlare : public Behaviour {
    TARNEL_OBJECT(LensFlare)
public:
    float brightness = 1.0f;
    Color color = Color::White();
    float fadeSpeed = 3.0f;

    // The enabled flares on active objects, in the order they were enabled.
    static const std::vector<LensFlare*>& All();
    // Draws the flares of the layers in cullingMask that lie in the view of clipFromWorld.
    static void DrawVisible(GraphicsDevice& device, int cullingMask, const Matrix4x4& clipFromWorld,
                            const RenderView& view);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Draw(GraphicsDevice& device, const glm::vec4& clip, const Matrix4x4& clipFromWorld,
              const RenderView& view);

    float fade_ = 0.0f;
    bool inView_ = false; // in some camera's view since the last update
    Mesh mesh_;
    std::unique_ptr<Material> material_;
    uint64_t materialDevice_ = 0; // the device whose shader material_ uses; 0: none yet
};

} // namespace engine
