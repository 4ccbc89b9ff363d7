#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/effects/AmbientEffects.h"
#include "game/effects/EnvironmentAudio.h"

// A zone that now and then plays an ambient sound and particles as the player walks in: by chance,
// with a rest between plays and an optional limit on their number.
class EnvironmentTrigger : public engine::Behaviour {
    TARNEL_OBJECT(EnvironmentTrigger)
public:
    engine::Ref<EnvironmentParticles> myParticles;
    engine::Ref<EnvironmentAudio> myAudio;
    float triggerChance = 1;
    float triggerInterval = 0;
    // 0: no limit.
    int triggerCount = 0;
    std::string triggerTag = "Player";
    bool _shake = false;
    float _shaleIntensity = 0.1f;
    float _shakeDecrease = 0.002f;
    bool _shakeConstant = false;

    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

    bool CanTrigger() const { return canTrigger; }
    int TriggeredCount() const { return triggeredCounter; }

private:
    bool LimitReached() const { return triggerCount != 0 && triggeredCounter >= triggerCount; }

    float timer = 0;
    bool canTrigger = false;
    int triggeredCounter = 0;
};
