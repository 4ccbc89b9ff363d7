#pragma once
#include "engine/math/Color.h"

#include <vector>

#include <glm/vec3.hpp>

namespace engine {

enum class FogMode { Off, Linear, Exponential, ExponentialSquared };

struct DirectionalLight {
    bool enabled = false;
    glm::vec3 direction{0.0f, -1.0f, 0.0f}; // the way the light travels (the light's forward)
    Color color = Color::White();
    float intensity = 1.0f;
};

struct PointLight {
    glm::vec3 position{0.0f};
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f; // no light beyond
};

struct FogSettings {
    FogMode mode = FogMode::Off;
    Color color{0.5f, 0.5f, 0.5f, 1.0f};
    float density = 0.01f; // exponential modes
    float start = 0.0f;    // linear mode
    float end = 300.0f;
};

// The forward-lighting inputs of a frame: ambient, one directional light, a few point lights
// (the first kMaxPointLights are used) and fog.
struct LightingState {
    static constexpr int kMaxPointLights = 4;

    Color ambient{0.2f, 0.2f, 0.2f, 1.0f};
    DirectionalLight sun;
    std::vector<PointLight> pointLights;
    FogSettings fog;
};

} // namespace engine
