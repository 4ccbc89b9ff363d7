#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/rendering/LineRenderer.h"
#include "engine/rendering/ParticleSystem.h"

// Paints the parts of one laser beam piece (line, flares, sparks, smoke) in a colour. Every part is
// optional.
class BeamColor : public engine::Behaviour {
    TARNEL_OBJECT(BeamColor)
public:
    engine::Ref<engine::LineRenderer> _lineRenderer;
    engine::Ref<engine::ParticleSystem> _base;
    engine::Ref<engine::ParticleSystem> _groundResidue;
    engine::Ref<engine::ParticleSystem> _muzzleSparks;
    engine::Ref<engine::ParticleSystem> _colorGlow;
    engine::Ref<engine::ParticleSystem> _smoke;
    float _baseSaturation = 1;

    void SetColor(const engine::Color& color);

    // The gradient edits, one per particle part, on their own so their key rules can be checked.
    static engine::Gradient ResidueGradient(const engine::Gradient& g, const engine::Color& c);
    static engine::Gradient SparksGradient(const engine::Gradient& g, const engine::Color& c);
    static engine::Gradient SmokeGradient(const engine::Gradient& g, const engine::Color& c);
    // The colour with its saturation scaled, opaque.
    static engine::Color Desaturated(const engine::Color& c, float saturationScale);
};
