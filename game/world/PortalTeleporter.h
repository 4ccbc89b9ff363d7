#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/rendering/ParticleSystem.h"

class LinkedPortals;

// The trigger in a portal's surface: while its set is open it moves the player, or a crystal box, to
// the other side, facing the mirrored way.
class PortalTeleporter : public engine::Behaviour {
    TARNEL_OBJECT(PortalTeleporter)
public:
    static constexpr float PlayerTimeout = 0.2f;
    static constexpr float ItemTimeout = 2;
    static constexpr float ItemImpulse = 5;

    engine::Action OnPlayerTeleported;
    engine::Ref<LinkedPortals> portals;
    // The player's transform; the entering body's when unset.
    engine::Ref<engine::Transform> player;
    // Where the moved body arrives.
    engine::Ref<engine::Transform> reciever;
    // The frame of the other side.
    engine::Ref<engine::Transform> otherTeleport;
    std::vector<engine::Ref<engine::GameObject>> walls;
    engine::Ref<engine::ParticleSystem> teleportEffect;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;

    engine::Transform* OutPosition() const { return outPosition.Get(); }

private:
    void ReleaseHeldItem();
    void TeleportPlayer(engine::Transform* body);
    void TeleportItem(engine::Collider* item);
    void PlayEffects();
    // The entry frame for the traveller's facing: the camera's view for the player, as for items.
    engine::Vector3 ViewForward(const engine::Transform* body) const;

    engine::Ref<engine::Transform> outPosition;
};
