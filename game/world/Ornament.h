#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/rendering/ParticleSystem.h"
#include "game/effects/MeshColorLerp.h"

// A stone ornament that lights up: its colour effects glow to their end colour, with sparks and a sound.
class Ornament : public engine::Behaviour {
    TARNEL_OBJECT(Ornament)
public:
    engine::Ref<MeshColorLerp> _colorLerp;
    engine::Ref<engine::ParticleSystem> _particles;
    std::vector<engine::Ref<MeshColorLerp>> _additionalColorLerps;

    void Activate(float delay = 0);
    void SetActiveState(bool state);

private:
    std::vector<MeshColorLerp*> Effects() const;
};
