/*
 * Samples a colour ramp from two independent key lists, one for RGB and one for alpha, which may
 * differ in length and times. The setters sort each list by time, and the shared Sample template
 * relies on that order for its binary search. Evaluate samples both lists with the same time and
 * mode, then joins the results.
 */
#include "engine/math/Gradient.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Reads a sorted key list at time: value(key) is the key's value, Mix the blend of two values.
template <typename Key, typename Value, typename Get, typename Mix>
Value Sample(const std::vector<Key>& keys, float time, GradientMode mode, Value none, Get value, Mix mix) {
    if (keys.empty()) return none;
    // NaN compares false with every key time, so the search would run to the last key; this picks
    // the first instead.
    if (std::isnan(time)) return value(keys.front());
    // The first key after the time: Fixed mode's answer, and the right end of Blend's segment.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    if (next == keys.end()) return value(keys.back());
    // Before the first key there is no left neighbour, so that key holds. In Fixed mode a time
    // exactly on a key already reads the following one: with keys at 0 and 1, time 0 gives the key
    // at 1.
    if (mode == GradientMode::Fixed || next == keys.begin()) return value(*next);
    const Key& a = *(next - 1);
    const Key& b = *next;
    float span = b.time - a.time;
    // Keys at 0.2 and 0.6 read at 0.3 give t = 0.25.
    float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    return mix(value(a), value(b), t);
}

template <typename Key> void SortKeys(std::vector<Key>& keys) {
    // Stability matters for keys sharing a time, which form a hard edge: the first of them ends
    // the segment before and the last starts the one after.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

} // namespace

Gradient::Gradient()
    : colorKeys_{{Color::White(), 0.0f}, {Color::White(), 1.0f}}, alphaKeys_{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   GradientMode mode)
    : mode_(mode) {
    // Passing through SetKeys lets callers give the keys in any order.
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

Color Gradient::Evaluate(float time) const {
    // The alpha stored in the colour keys is blended here too but dropped below; only the alpha
    // keys decide the result's alpha.
    Color rgb = Sample(
        colorKeys_, time, mode_, Color::White(), [](const GradientColorKey& k) { return k.color; },
        [](const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); });
    float alpha = Sample(
        alphaKeys_, time, mode_, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float t) { return a + (b - a) * t; });
    return {rgb.r, rgb.g, rgb.b, alpha};
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    SetColorKeys(std::move(colorKeys));
    SetAlphaKeys(std::move(alphaKeys));
}

void Gradient::SetColorKeys(std::vector<GradientColorKey> keys) {
    SortKeys(keys);
    colorKeys_ = std::move(keys);
}

void Gradient::SetAlphaKeys(std::vector<GradientAlphaKey> keys) {
    SortKeys(keys);
    alphaKeys_ = std::move(keys);
}

Gradient Gradient::Solid(const Color& color) {
    // The alpha has to be copied into alpha keys, since Evaluate ignores the one inside the colour
    // keys.
    return Gradient({{color, 0.0f}, {color, 1.0f}}, {{color.a, 0.0f}, {color.a, 1.0f}});
}

Gradient Gradient::TwoColor(const Color& a, const Color& b) {
    return Gradient({{a, 0.0f}, {b, 1.0f}}, {{a.a, 0.0f}, {b.a, 1.0f}});
}

} // namespace engine
