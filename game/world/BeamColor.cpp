/*
 * Recolours a beam and its particle effects from one base colour. SetColor derives a shade for
 * each part it has and rebuilds the particle gradients from the ones already there, keeping their
 * mode and leading alpha keys, so a later call works on the result of the one before.
 */
#include "game/world/BeamColor.h"

#include "engine/math/ColorUtil.h"

#include <algorithm>

using engine::Color;
using engine::Gradient;
using engine::GradientAlphaKey;
using engine::GradientColorKey;

TARNEL_REGISTER(BeamColor, Behaviour) {
    t.Field("_lineRenderer", &BeamColor::_lineRenderer)
        .Field("_base", &BeamColor::_base)
        .Field("_groundResidue", &BeamColor::_groundResidue)
        .Field("_muzzleSparks", &BeamColor::_muzzleSparks)
        .Field("_colorGlow", &BeamColor::_colorGlow)
        .Field("_smoke", &BeamColor::_smoke)
        .Field("_baseSaturation", &BeamColor::_baseSaturation);
}

namespace {

// Sets alpha to 1 whatever scaling did to it, leaving fading to the alpha keys.
Color Opaque(const Color& c) {
    return {c.r, c.g, c.b, 1};
}

// The first two alpha keys carry over; the colour keys are replaced.
Gradient WithColorKeys(const Gradient& g, std::vector<GradientColorKey> keys) {
    // The min keeps the range inside the list when there are fewer than two alpha keys.
    std::vector<GradientAlphaKey> alphas(g.AlphaKeys().begin(),
                                         g.AlphaKeys().begin() + std::min<size_t>(2, g.AlphaKeys().size()));
    Gradient out;
    out.SetMode(g.Mode());
    out.SetKeys(std::move(keys), std::move(alphas));
    return out;
}

// The time of key i, or the fallback when the gradient has fewer keys.
float KeyTime(const Gradient& g, size_t i, float fallback) {
    return i < g.ColorKeys().size() ? g.ColorKeys()[i].time : fallback;
}

} // namespace

Color BeamColor::Desaturated(const Color& c, float saturationScale) {
    const engine::HSV hsv = engine::RGBToHSV(c);
    // Hue and value stay; a saturation of 0.8 scaled by 0.25 becomes 0.2.
    return engine::HSVToRGB(hsv.h, hsv.s * saturationScale, hsv.v);
}

Gradient BeamColor::ResidueGradient(const Gradient& g, const Color& c) {
    return WithColorKeys(g, {{c, KeyTime(g, 0, 0)}, {Opaque(c * 0.5f), KeyTime(g, 1, 1)}});
}

Gradient BeamColor::SparksGradient(const Gradient& g, const Color& c) {
    const auto& keys = g.ColorKeys();
    // With three keys the first stays as it is and the other two take the tint.
    if (keys.size() == 3)
        return WithColorKeys(g, {keys[0], {c, keys[1].time}, {Opaque(c * 0.5f), keys[2].time}});
    // With two keys the sparks open pale at time 0 and reach the full colour at the second key.
    if (keys.size() == 2) return WithColorKeys(g, {{Desaturated(c, 0.25f), 0}, {c, keys[1].time}});
    // Any other key count is left untinted.
    return g;
}

Gradient BeamColor::SmokeGradient(const Gradient& g, const Color& c) {
    // Darkens in steps: a channel of 1 goes to 0.5, 0.25 and 0.15. Missing keys fall back to times
    // 0, 0.5 and 1.
    return WithColorKeys(g, {{Opaque(c * 0.5f), KeyTime(g, 0, 0)},
                             {Opaque(c * 0.25f), KeyTime(g, 1, 0.5f)},
                             {Opaque(c * 0.15f), KeyTime(g, 2, 1)}});
}

void BeamColor::SetColor(const Color& color) {
    if (auto* line = _lineRenderer.Get()) line->SetColors(Desaturated(color, 0.5f), color);
    if (auto* residue = _groundResidue.Get())
        residue->colorOverLifetime = ResidueGradient(residue->colorOverLifetime, color);
    if (auto* sparks = _muzzleSparks.Get())
        sparks->colorOverLifetime = SparksGradient(sparks->colorOverLifetime, color);
    if (auto* base = _base.Get()) base->startColor = Desaturated(color, _baseSaturation);
    // Alpha is fixed at 0.7, so the alpha of the given colour has no effect on the glow.
    if (auto* glow = _colorGlow.Get()) glow->startColor = {color.r, color.g, color.b, 0.7f};
    if (auto* smoke = _smoke.Get()) smoke->colorOverLifetime = SmokeGradient(smoke->colorOverLifetime, color);
}
