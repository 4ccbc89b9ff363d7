#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/world/Ornament.h"

// A zone the chapter script switches on and off; while on it reports the player coming and going.
class ActionTrigger : public engine::Behaviour {
    TARNEL_OBJECT(ActionTrigger)
public:
    engine::Ref<Ornament> _ornament;
    std::string TriggerTag = "Player";
    bool DisableOnTrigger = false;

    engine::Action OnTriggerEnterAction;
    engine::Event<engine::Transform*> OnTriggerEnterTransformAction;
    engine::Action OnTriggerExitAction;

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    void SetActive(bool state);
    bool IsActive() const { return _isActive; }

private:
    bool _isActive = false;
    engine::Ref<engine::Collider> _collider;
};
