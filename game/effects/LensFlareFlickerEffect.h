#pragma once
#include <deque>

#include "engine/core/Ref.h"
#include "engine/rendering/LensFlare.h"

// Sets a lens flare's brightness each frame to the mean of the last few random samples, so the
// glow flickers like a flame without jumping.
class LensFlareFlickerEffect : public engine::Behaviour {
    TARNEL_OBJECT(LensFlareFlickerEffect)
public:
    engine::Ref<engine::LensFlare> flare; // its own when unset
    float minIntensity = 0;
    float maxIntensity = 1;
    int smoothing = 5; // samples averaged

    void Start() override;
    void Update() override;
    // Forgets the samples so far (a tool's reset).
    void Reset();

private:
    std::deque<float> smoothQueue;
    float lastSum = 0;
};
