#pragma once
#include "engine/core/Transform.h"

// How a pair of portal frames maps what stands before one onto the other: half a turn about the
// frame's up axis, so that what faces into one portal faces out of its pair.
class PortalMirror {
public:
    static constexpr engine::Vector3 Flip{-1, 1, -1};

    struct Pose {
        engine::Vector3 position;
        engine::Vector3 forward;
    };
    // The pose behind `exit` matching a viewer's before `entry`.
    static Pose ViewThrough(const engine::Transform& entry, const engine::Transform& exit,
                            const engine::Vector3& viewerPosition, const engine::Vector3& viewerForward);
    // Where a body at `position` arrives: mirrored sideways, at the same height, on the arrival plane.
    static engine::Vector3 Arrival(const engine::Transform& entryMarker,
                                   const engine::Transform& arrivalMarker, const engine::Vector3& position);
    // The level rotation a traveller leaves with, looking along the mirrored view direction.
    static engine::Quaternion Facing(const engine::Transform& entry, const engine::Transform& exit,
                                     const engine::Vector3& viewForward);
};
