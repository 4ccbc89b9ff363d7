#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/effects/SoundSource.h"

// Something the cannon shoots down: a hit (a projectile's cast or a projectile entering its trigger)
// plays its sound, lets its fragments fly apart and removes it.
class LaserTarget : public engine::Behaviour {
    TARNEL_OBJECT(LaserTarget)
public:
    static constexpr float ExplosionRadius = 2;
    static constexpr float ExplosionUpwards = 1;

    engine::Ref<SoundSource> _myAudio;
    std::vector<engine::Ref<engine::Rigidbody>> _rigidbodies;
    engine::Ref<engine::Transform> _detachOnDestroy;
    float _force = 2;
    std::vector<engine::Ref<engine::Collider>> _colliders;
    engine::Event<LaserTarget*> OnDestroyed;
    engine::Ref<engine::Transform> MyTransform;

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;

    void DestroyTarget();
    void SetAudioClip(std::shared_ptr<const engine::AudioClip> clip);
    engine::Vector3 GetTargetPosition() const;
    const std::vector<engine::Ref<engine::Collider>>& Colliders() const { return _colliders; }
    bool IsDestroyed() const { return _destroyed; }

private:
    bool _destroyed = false;
};
