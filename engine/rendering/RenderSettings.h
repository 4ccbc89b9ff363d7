#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/render/LightingState.h"

namespace engine {

enum class AmbientMode { Skybox, Trilight, Flat };

// The lighting environment of the frame: ambient light, the sky colour cameras clear to when they
// clear to the sky, and fog. Our forward shaders take one ambient colour, so every mode lights with
// ambientLight x ambientIntensity; the mode is kept for the code that switches it.
class RenderSettings {
public:
    static AmbientMode ambientMode;
    // Also the ambient sky colour: one value under both names.
    static Color ambientLight;
    static float ambientIntensity;
    static Color skyboxColor;
    static bool fog;
    static FogMode fogMode; // Off is taken as Exponential while fog is on
    static Color fogColor;
    static float fogDensity;
    static float fogStartDistance;
    static float fogEndDistance;

    static Color ambientSkyColor() { return ambientLight; }
    static void SetAmbientSkyColor(const Color& c) { ambientLight = c; }
    // Back to the defaults of an empty scene.
    static void Reset();
    // The ambient and fog part of a frame's lighting.
    static void Apply(LightingState& lighting);
};

// A scene's lighting environment: written into RenderSettings when the scene's objects come to life,
// so each loaded scene brings its own.
class SceneRenderSettings : public Behaviour {
    TARNEL_OBJECT(SceneRenderSettings)
public:
    AmbientMode ambientMode = AmbientMode::Skybox;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    float ambientIntensity = 1.0f;
    Color skyboxColor{0.45f, 0.6f, 0.8f, 1.0f};
    bool fog = false;
    FogMode fogMode = FogMode::Exponential;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;

    void Awake() override;
};

} // namespace engine
