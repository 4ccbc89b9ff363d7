#pragma once
#include "engine/core/Transform.h"

// The towers' calls into the camera director; nothing happens while it is missing.
namespace TarnelHubs {

void CameraShake(float intensity, float decrease);
// A look at the target for lookDuration after a transition, then back to the player if asked.
void LookAtTarget(engine::Transform* target, float lookDuration, float transitionDuration, bool goBackToFPS);

} // namespace TarnelHubs
