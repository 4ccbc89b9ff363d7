/*
 * Arithmetic without state for blending rotations, comparing with a tolerance and centring
 * scrolled content.
 */
#include <algorithm>

#include "game/foundation/Functions.h"

engine::Quaternion Functions::Lerp(bool shortWay, engine::Quaternion p, engine::Quaternion q, float t) {
    // p and -p are the same rotation, so the sign flip only changes the path of the blend.
    if (shortWay && glm::dot(p, q) < 0) p = -p;
    return engine::Quaternion(p.w * (1 - t) + q.w * t, p.x * (1 - t) + q.x * t, p.y * (1 - t) + q.y * t,
                              p.z * (1 - t) + q.z * t);
}

bool Functions::IsInRange(float f, int target, float range) {
    return IsInRange(f, static_cast<float>(target), range);
}

bool Functions::IsInRange(float f, float target, float range) {
    // The bounds are exclusive, so with a range of 0 only the equality test can succeed.
    return (f > target - range && f < target + range) || f == target;
}

float Functions::ScrollToCenter(float position, float viewportCenterX, float targetCenterX,
                                float contentWidth, float viewportWidth) {
    float scrollable = contentWidth - viewportWidth;
    if (!(scrollable > 0)) return position;
    // With content 1000 and viewport 200 wide, a target 400 to the right gives -400 / 800 = -0.5,
    // so position 0.2 becomes 0.7.
    float normalised = (viewportCenterX - targetCenterX) / scrollable;
    return std::clamp(position - normalised, 0.0f, 1.0f);
}
