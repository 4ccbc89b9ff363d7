#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/scene/Prefab.h"

// The cannon's shot. It casts a sphere along its flight every physics step, so even a fast shot cannot
// pass through a thin target; on impact it destroys a laser target or presses a shot-stone, leaves its
// effects behind and goes.
class PrismorProjectileScript : public engine::Behaviour {
    TARNEL_OBJECT(PrismorProjectileScript)
public:
    static constexpr float FlightEffectLife = 3;
    static constexpr float ImpactEffectLife = 3.5f;
    static constexpr float MuzzleEffectLife = 1.5f;
    static constexpr float TrailLife = 2;
    // Layers 17, 20 and 21 (the zones) are flown through.
    static constexpr uint32_t PassThroughLayers = (1u << 17) | (1u << 20) | (1u << 21);

    std::vector<std::shared_ptr<engine::Prefab>> impactParticles;
    std::vector<std::shared_ptr<engine::Prefab>> projectileParticles;
    std::vector<std::shared_ptr<engine::Prefab>> muzzleParticles;
    std::vector<std::shared_ptr<engine::Prefab>> trailParticles;
    float colliderRadius = 1.0f;
    float collideOffset = 0.15f;
    uint32_t _layerMask = PassThroughLayers;
    int _index = 0;

    void SetColorIndex(int index) { _index = index; }
    bool HasHit() const { return _hit; }

    void Start() override;
    void FixedUpdate() override;

private:
    void Impact(engine::GameObject* hitObject, const engine::Vector3& point, const engine::Vector3& normal);

    engine::Ref<engine::GameObject> _flight;
    bool _hit = false;
};
