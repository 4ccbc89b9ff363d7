#include "game/world/TarnelHubs.h"

namespace TarnelHubs {

void CameraShake(float intensity, float decrease) {
    (void)intensity;
    (void)decrease;
}

void LookAtTarget(engine::Transform* target, float lookDuration, float transitionDuration, bool goBackToFPS) {
    (void)target;
    (void)lookDuration;
    (void)transitionDuration;
    (void)goBackToFPS;
}

} // namespace TarnelHubs
