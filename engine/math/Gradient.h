#pragma once
#include "engine/math/Color.h"

#include <vector>

namespace engine {

struct GradientColorKey {
    Color color;
    float time = 0;
    constexpr bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
    constexpr bool operator==(const GradientAlphaKey&) const = default;
};

enum class GradientMode {
    Blend, // linear between neighbouring keys
    Fixed, // the colour of the first key after the time (the last key's beyond it)
};

// A colour ramp: colour keys give RGB, alpha keys give A, each in time order. Constant beyond the
// end keys. No keys of a kind read as white (RGB) or opaque (A); the default gradient is opaque
// white from 0 to 1.
class Gradient {
public:
    Gradient();
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    Color Evaluate(float time) const;

    // Both sorted by time (keys of equal time keep their order).
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys_; }
    void SetColorKeys(std::vector<GradientColorKey> keys);
    void SetAlphaKeys(std::vector<GradientAlphaKey> keys);

    GradientMode Mode() const { return mode_; }
    void SetMode(GradientMode mode) { mode_ = mode; }

    bool operator==(const Gradient&) const = default;

    // One colour (with its alpha) everywhere.
    static Gradient Solid(const Color& color);
    // From a to b (alphas included) over [0, 1].
    static Gradient TwoColor(const Color& a, const Color& b);

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
    GradientMode mode_ = GradientMode::Blend;
};

} // namespace engine
