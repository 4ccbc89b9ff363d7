#include "game/world/PortalMirror.h"

PortalMirror::Pose PortalMirror::ViewThrough(const engine::Transform& entry, const engine::Transform& exit,
                                             const engine::Vector3& viewerPosition,
                                             const engine::Vector3& viewerForward) {
    const engine::Vector3 p = entry.InverseTransformPoint(viewerPosition) * Flip;
    const engine::Vector3 d = entry.InverseTransformDirection(viewerForward) * Flip;
    return {exit.TransformPoint(p), exit.TransformDirection(d)};
}

engine::Vector3 PortalMirror::Arrival(const engine::Transform& entryMarker,
                                      const engine::Transform& arrivalMarker,
                                      const engine::Vector3& position) {
    const engine::Vector3 local = entryMarker.InverseTransformPoint(position);
    return arrivalMarker.TransformPoint({-local.x, local.y, 0});
}

engine::Quaternion PortalMirror::Facing(const engine::Transform& entry, const engine::Transform& exit,
                                        const engine::Vector3& viewForward) {
    const engine::Vector3 forward =
        exit.TransformDirection(entry.InverseTransformDirection(viewForward) * Flip);
    engine::Vector3 euler = engine::EulerAngles(engine::LookRotation(forward));
    euler.x = 0;
    return engine::Euler(euler);
}
