#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// A simpler portal view: follows the main camera at the offset between two portals, turned by the angle
// between them.
class PortalCamera : public engine::Behaviour {
    TARNEL_OBJECT(PortalCamera)
public:
    engine::Ref<engine::Transform> playerCamera;
    engine::Ref<engine::Transform> portal;
    engine::Ref<engine::Transform> otherPortal;
    bool IsActive = true;

    void LateUpdate() override;
};
