/*
 * Keeps a sliding window of random samples together with its running sum, so a frame costs one
 * draw and one division, not a pass over the window. The queue and the sum describe the same
 * samples and have to change together.
 */
#include "game/effects/LensFlareFlickerEffect.h"

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"

TARNEL_REGISTER(LensFlareFlickerEffect, engine::Behaviour) {
    t.Field("flare", &LensFlareFlickerEffect::flare)
        .Field("minIntensity", &LensFlareFlickerEffect::minIntensity)
        .Field("maxIntensity", &LensFlareFlickerEffect::maxIntensity)
        .Field("smoothing", &LensFlareFlickerEffect::smoothing);
    t.Method("Reset", &LensFlareFlickerEffect::Reset);
}

void LensFlareFlickerEffect::Start() {
    smoothQueue.clear();
    if (!flare) flare = GetComponent<engine::LensFlare>();
}

void LensFlareFlickerEffect::Update() {
    if (!flare) return;
    // A smoothing below 1 keeps one sample, like 1.
    while (!smoothQueue.empty() && static_cast<int>(smoothQueue.size()) >= smoothing) {
        // Makes room before the new sample goes in: with smoothing 5 and 5 queued, one leaves. If
        // smoothing drops from 5 to 2, four leave in a single frame.
        lastSum -= smoothQueue.front();
        smoothQueue.pop_front();
    }
    const float sample = engine::Random::Range(minIntensity, maxIntensity);
    smoothQueue.push_back(sample);
    lastSum += sample;
    // The push above leaves at least one sample, so the divisor is never 0.
    flare->brightness = lastSum / static_cast<float>(smoothQueue.size());
}

void LensFlareFlickerEffect::Reset() {
    smoothQueue.clear();
    lastSum = 0;
}
