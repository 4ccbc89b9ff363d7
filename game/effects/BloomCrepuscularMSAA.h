#pragma once
#include <array>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/rendering/Camera.h"

// The chapters' render path, on the rendering camera: the active camera draws into a multisampled
// off-screen target, then a bloom chain (bright-pass, up to 16 halvings and the way back up) is
// composed over it on the screen, optionally with light shafts toward a light.
class BloomCrepuscularMSAA : public engine::Behaviour {
    TARNEL_OBJECT(BloomCrepuscularMSAA)
public:
    static constexpr int kMaxIterations = 16;
    static constexpr const char* kBloomShader = "Bloom";
    // Made into the light-shaft material when none is set and a device is there to compile it.
    static constexpr const char* kLightShaftShader = "LightShaft";
    // Bright-pass threshold in gamma space, shared by every instance.
    static float Threshold;
    // The light shafts are drawn at this fraction of the screen's width and height.
    static constexpr int kShaftDivisor = 4;
    // The light-shaft shader's pass that writes the shafts without the image under them.
    static constexpr int kShaftsAlonePass = 1;
    // The bloom shader's composite into a target of another size than the scene's.
    static constexpr int kScaledCompositePass = 6;

    bool _Crepuscular = false;
    std::shared_ptr<engine::Material> _crepuscularMaterial;
    // The light whose forward direction places the shafts.
    engine::Ref<engine::Transform> _crepuscularLight;
    bool _MSAA = false;
    int _MSAAValue = 2;
    bool _Bloom = false;
    float RenderTextureResolutoinFactor = 0.5f;
    // Bloom strength; 0 or less also renders the scene in low precision.
    float Intensity = 0.5f;
    std::shared_ptr<engine::Material> _bloomMaterial;

    void Awake() override;
    void OnPreRender() override;
    void OnPostRender() override;

    void SetMSAA(bool state, int value);
    void SetBloom(bool state) { _Bloom = state; }
    void SetCrepuscular(bool state) { _Crepuscular = state; }
    bool Bloom() const { return _Bloom; }
    engine::RenderTextureFormat SupportedHdrFormat() const;

    // The chain's height, level count and sample scale for a screen height and resolution factor;
    // false when the screen is too small for even one level (the scene is then copied as it is).
    struct ChainSize {
        int width = 0;
        int height = 0;
        int iterations = 0;
        float sampleScale = 0;
    };
    static bool Measure(int screenWidth, int screenHeight, float factor, ChainSize& size);

private:
    engine::Camera* ActiveCamera() const;
    void RenderBloom(engine::Camera* camera, const ChainSize& size);
    // Points the shafts at the light as the camera sees it; false when the light is behind the camera,
    // where there are none to draw (its passes are then left out, which looks the same and costs nothing).
    bool AimShafts(engine::Camera* camera);
    // The shafts alone of the composed image, to be added to it.
    void LightShaft(engine::RenderTexture* source, engine::RenderTexture* shafts);
    void CopyToScreen(engine::Camera* camera);

    std::array<std::shared_ptr<engine::RenderTexture>, kMaxIterations> m_blurBuffer1;
    std::array<std::shared_ptr<engine::RenderTexture>, kMaxIterations> m_blurBuffer2;
    std::shared_ptr<engine::Material> m_crepuscularMaterial;
    std::shared_ptr<engine::RenderTexture> m_Source;
};
