#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/rendering/ParticleSystem.h"

// A bridge of two lightning parts and a middle, switched on and stretched step by step. The same calls
// restore it, with the middle muted.
class LightningBridge : public engine::Behaviour {
    TARNEL_OBJECT(LightningBridge)
public:
    engine::Ref<engine::GameObject> _part1;
    engine::Ref<engine::Transform> _collider1;
    engine::Ref<engine::GameObject> _collider1Wall;
    engine::Ref<engine::ParticleSystem> _part1PS1;
    engine::Ref<engine::ParticleSystem> _part1PS2;
    engine::Ref<engine::GameObject> _part2;
    engine::Ref<engine::Transform> _collider2;
    engine::Ref<engine::ParticleSystem> _part2PS1;
    engine::Ref<engine::ParticleSystem> _part2PS2;
    std::vector<engine::Ref<engine::GameObject>> _middle;

    void SetPart1Active();
    void ExtendPart1();
    void SetPart2Active();
    void ExtendPart2();
    void SetMiddleActive(bool muted = false);
};
