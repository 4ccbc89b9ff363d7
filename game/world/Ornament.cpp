#include "game/world/Ornament.h"

#include "game/world/WorldSounds.h"

TARNEL_REGISTER(Ornament, engine::Behaviour) {
    t.Field("_colorLerp", &Ornament::_colorLerp)
        .Field("_particles", &Ornament::_particles)
        .Field("_additionalColorLerps", &Ornament::_additionalColorLerps);
    t.Method("Activate", &Ornament::Activate).Method("SetActiveState", &Ornament::SetActiveState);
}

std::vector<MeshColorLerp*> Ornament::Effects() const {
    std::vector<MeshColorLerp*> out;
    if (_colorLerp) out.push_back(_colorLerp.Get());
    for (const auto& lerp : _additionalColorLerps)
        if (lerp) out.push_back(lerp.Get());
    return out;
}

void Ornament::Activate(float delay) {
    for (MeshColorLerp* lerp : Effects())
        lerp->LerpColor(true, delay, false, true);
    if (_particles) {
        _particles->startDelay = delay;
        _particles->Stop();
        _particles->Play();
    }
    WorldSounds::PlayDelayed(&AudioGame::lightIgnite, delay);
}

void Ornament::SetActiveState(bool state) {
    for (MeshColorLerp* lerp : Effects()) {
        if (state) {
            // A lit ornament restored before its effect was created must not be put out by it.
            lerp->SetResetOnStart(false);
            lerp->ResetToEnd();
        } else {
            lerp->ResetToStart();
        }
    }
}
