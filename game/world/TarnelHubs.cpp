/*
 * Forwards shakes and looks to the current CameraDirector, looked up on each call, and fills in
 * the arguments that callers do not choose.
 */
#include "game/world/TarnelHubs.h"

#include "game/ui/CameraDirector.h"

namespace TarnelHubs {

void CameraShake(float intensity, float decrease) {
    if (CameraDirector* director = CameraDirector::Instance())
        director->CameraShake(intensity, decrease, true);
}

void LookAtTarget(engine::Transform* target, float lookDuration, float transitionDuration, bool goBackToFPS) {
    if (CameraDirector* director = CameraDirector::Instance())
        director->LookAtTarget(target, lookDuration, transitionDuration, 0, nullptr, goBackToFPS);
}

} // namespace TarnelHubs
