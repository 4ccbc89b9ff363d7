/*
 * Holds the current ambient and fog settings as static values shared by the whole program. A
 * scene's component overwrites them in Awake, Reset puts the component's defaults back, and Apply
 * translates them into the lighting handed to the device. Each copy goes field by field, so a new
 * setting has to be added to every one of these steps that should carry it.
 */
#include "engine/rendering/RenderSettings.h"

namespace engine {

// These starting values match the member initializers of SceneRenderSettings, which Reset reads; a
// change to one set needs the same change in the other.
AmbientMode RenderSettings::ambientMode = AmbientMode::Skybox;
Color RenderSettings::ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
float RenderSettings::ambientIntensity = 1.0f;
Color RenderSettings::skyboxColor{0.45f, 0.6f, 0.8f, 1.0f};
bool RenderSettings::fog = false;
FogMode RenderSettings::fogMode = FogMode::Exponential;
Color RenderSettings::fogColor{0.5f, 0.5f, 0.5f, 1.0f};
float RenderSettings::fogDensity = 0.01f;
float RenderSettings::fogStartDistance = 0.0f;
float RenderSettings::fogEndDistance = 300.0f;

void RenderSettings::Reset() {
    // A temporary component serves only as the source of default values; its Awake is not called
    // here.
    const SceneRenderSettings defaults;
    ambientMode = defaults.ambientMode;
    ambientLight = defaults.ambientLight;
    ambientIntensity = defaults.ambientIntensity;
    skyboxColor = defaults.skyboxColor;
    fog = defaults.fog;
    fogMode = defaults.fogMode;
    fogColor = defaults.fogColor;
    fogDensity = defaults.fogDensity;
    fogStartDistance = defaults.fogStartDistance;
    fogEndDistance = defaults.fogEndDistance;
}

// Writes just the ambient and fog parts, so the caller can fill in sun and point lights
// separately. An intensity of 0.5 turns a red of 0.212 into 0.106, while alpha is set to 1
// regardless.
void RenderSettings::Apply(LightingState& lighting) {
    const Color a = ambientLight * ambientIntensity;
    lighting.ambient = {a.r, a.g, a.b, 1.0f};
    lighting.fog.mode = !fog ? FogMode::Off : (fogMode == FogMode::Off ? FogMode::Exponential : fogMode);
    lighting.fog.color = fogColor;
    lighting.fog.density = fogDensity;
    lighting.fog.start = fogStartDistance;
    lighting.fog.end = fogEndDistance;
}

TARNEL_REGISTER(SceneRenderSettings, Behaviour) {
    t.Field("ambientMode", &SceneRenderSettings::ambientMode)
        .Field("ambientLight", &SceneRenderSettings::ambientLight)
        .Field("ambientIntensity", &SceneRenderSettings::ambientIntensity)
        .Field("skyboxColor", &SceneRenderSettings::skyboxColor)
        .Field("fog", &SceneRenderSettings::fog)
        .Field("fogMode", &SceneRenderSettings::fogMode)
        .Field("fogColor", &SceneRenderSettings::fogColor)
        .Field("fogDensity", &SceneRenderSettings::fogDensity)
        .Field("fogStartDistance", &SceneRenderSettings::fogStartDistance)
        .Field("fogEndDistance", &SceneRenderSettings::fogEndDistance);
}

// The values are copied once: later edits to this component's fields do not reach RenderSettings
// through it, and when several components wake, the last one wins.
void SceneRenderSettings::Awake() {
    RenderSettings::ambientMode = ambientMode;
    RenderSettings::ambientLight = ambientLight;
    RenderSettings::ambientIntensity = ambientIntensity;
    RenderSettings::skyboxColor = skyboxColor;
    RenderSettings::fog = fog;
    RenderSettings::fogMode = fogMode;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
}

} // namespace engine
