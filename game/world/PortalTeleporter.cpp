/*
 * A body entering the trigger is sorted by tag into the player or a crystal box and moved to
 * `reciever`, its facing mirrored from this portal's frame into that of `otherTeleport`. Both
 * routes drop what the player holds, move the body, play the effects and then set a timeout on the
 * shared LinkedPortals set, which blocks the next move of the same kind while it is above zero.
 * OnTriggerEnter checks the references that both routes then use without a test of their own.
 */
#include "game/world/PortalTeleporter.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/rendering/Camera.h"
#include "game/input/PlayerController.h"
#include "game/world/CrystalBox.h"
#include "game/world/LinkedPortals.h"
#include "game/world/PortalMirror.h"
#include "game/world/WorldSounds.h"

TARNEL_REGISTER(PortalTeleporter, engine::Behaviour) {
    t.Field("portals", &PortalTeleporter::portals)
        // Without it the body that walked in is moved.
        .Field("player", &PortalTeleporter::player)
        .Optional()
        .Field("reciever", &PortalTeleporter::reciever)
        .Field("otherTeleport", &PortalTeleporter::otherTeleport)
        .Field("walls", &PortalTeleporter::walls)
        .Field("teleportEffect", &PortalTeleporter::teleportEffect);
}

void PortalTeleporter::Start() {
    // The first child, if there is one, marks the entry position; without it TeleportPlayer
    // measures from the portal's own transform.
    if (transform()->childCount() > 0) outPosition = transform()->GetChild(0);
}

void PortalTeleporter::OnTriggerEnter(engine::Collider* other) {
    LinkedPortals* set = portals.Get();
    if (!set || !set->IsActive() || !reciever || !otherTeleport) return;
    if (other->CompareTag("Player"))
        TeleportPlayer(player ? player.Get() : other->transform());
    else if (other->CompareTag("CrystalBox"))
        TeleportItem(other);
}

engine::Vector3 PortalTeleporter::ViewForward(const engine::Transform* body) const {
    if (const engine::Camera* camera = engine::Camera::main()) return camera->transform()->forward();
    return body->forward();
}

void PortalTeleporter::ReleaseHeldItem() {
    PlayerController* players = PlayerController::Instance();
    if (!players) return;
    players->DropHeldItem();
    // A box picked up a moment ago refuses a plain drop and would be dragged after the player.
    if (players->IsHoldingItem())
        for (CrystalBox* box : engine::Engine::Current().FindObjectsOfType<CrystalBox>())
            if (players->IsHolding(box)) box->ForceDrop();
}

void PortalTeleporter::TeleportPlayer(engine::Transform* body) {
    LinkedPortals* set = portals.Get();
    // The timeout lives on the set, so another trigger that refers to the same set is held back
    // too.
    if (set->PlayerTimeout > 0) return;
    ReleaseHeldItem();
    PlayerController* players = PlayerController::Instance();
    const engine::Transform* entryMarker = outPosition ? outPosition.Get() : transform();
    const engine::Vector3 arrival = PortalMirror::Arrival(*entryMarker, *reciever, body->position());
    if (FirstPersonController* fps = players ? players->controller.Get() : nullptr)
        fps->PauseRotationUpdate();
    // The view direction is read before the body turns, since a camera attached to the body would
    // turn with it.
    const engine::Quaternion facing = PortalMirror::Facing(*transform(), *otherTeleport, ViewForward(body));
    body->SetPositionAndRotation(arrival, facing);
    PlayEffects();
    // Each wall is flipped, not set to a fixed state, so a second passage undoes what the first
    // one did.
    for (const auto& wall : walls)
        if (wall) wall->SetActive(!wall->activeSelf());
    OnPlayerTeleported.Invoke();
    set->PlayerTimeout = PlayerTimeout;
}

void PortalTeleporter::TeleportItem(engine::Collider* item) {
    LinkedPortals* set = portals.Get();
    if (set->ItemTimeout > 0) return;
    ReleaseHeldItem();
    engine::Log::Info("TELEPORT ITEM " + gameObject()->name);
    // The collider may sit on a child of the rigidbody, so the rigidbody's own transform is the
    // one to move.
    engine::Transform* body =
        item->attachedRigidbody() ? item->attachedRigidbody()->transform() : item->transform();
    // Unlike the player, an item lands exactly on `reciever`, with no sideways offset carried
    // over.
    body->SetPositionAndRotation(reciever->position(),
                                 PortalMirror::Facing(*transform(), *otherTeleport, ViewForward(body)));
    if (engine::Rigidbody* rigidbody = body->gameObject()->GetComponent<engine::Rigidbody>()) {
        // The old velocity is cleared so that the item leaves only with the push along
        // `reciever`'s forward axis.
        rigidbody->SetVelocity({0, 0, 0});
        rigidbody->AddForce(reciever->forward() * ItemImpulse, engine::ForceMode::Impulse);
    }
    PlayEffects();
    set->ItemTimeout = ItemTimeout;
}

void PortalTeleporter::PlayEffects() {
    WorldSounds::Play(&AudioGame::teleport);
    if (teleportEffect) {
        // Switching off first gives the effect a fresh enable even if it is still active from the
        // last passage.
        teleportEffect->gameObject()->SetActive(false);
        teleportEffect->gameObject()->SetActive(true);
    }
}
