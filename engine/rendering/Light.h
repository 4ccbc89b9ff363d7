#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

#include <vector>

namespace engine {

enum class LightType { Directional, Point };

// A directional light shines along its transform's forward axis; a point light fades to nothing at
// its range.
class Light : public Behaviour {
    TARNEL_OBJECT(Light)
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;

    // Enabled lights on active objects, in the order they were enabled.
    static const std::vector<Light*>& All();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
