#include "game/world/PortalCamera.h"

#include "engine/rendering/Camera.h"

TARNEL_REGISTER(PortalCamera, engine::Behaviour) {
    t.Field("portal", &PortalCamera::portal)
        .Field("otherPortal", &PortalCamera::otherPortal)
        .Field("IsActive", &PortalCamera::IsActive);
}

void PortalCamera::LateUpdate() {
    if (!IsActive || !portal || !otherPortal) return;
    engine::Camera* main = engine::Camera::main();
    if (!main) return;
    playerCamera = main->transform();
    transform()->SetPosition(portal->position() + (playerCamera->position() - otherPortal->position()));
    const float angle = engine::QuatAngle(portal->rotation(), otherPortal->rotation());
    const engine::Vector3 forward = engine::AngleAxis(angle, engine::kVectorUp) * playerCamera->forward();
    transform()->SetRotation(engine::LookRotation(forward, engine::kVectorUp));
}
