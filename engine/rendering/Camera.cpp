/*
 * Tracks the enabled cameras and converts points between world, viewport and screen space.
 * OnEnable and OnDisable maintain one shared list, which main() searches by tag. The conversions
 * rest on two sources: TargetSize() with rect gives the pixel area, and the view and projection
 * matrices give the geometry. Screen conversions go through viewport space, and both ray methods
 * end in ViewportToWorldPoint, so a change to the projection or the target reaches them all.
 */
#include "engine/rendering/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/render/GraphicsDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Without a device (a headless run) screens are the window's default size.
constexpr glm::ivec2 kDefaultScreen{1280, 720};

} // namespace

TARNEL_REGISTER(Camera, Behaviour) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("depth", &Camera::depth)
        .Field("rect", &Camera::rect);
}

Camera* Camera::main() {
    for (Camera* c : Registry())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

// This is the live list, not a copy: enabling or disabling a camera during a loop over it changes
// the vector and can invalidate the iterators.
const std::vector<Camera*>& Camera::allCameras() {
    return Registry();
}

void Camera::OnEnable() {
    Registry().push_back(this);
}

void Camera::OnDisable() {
    auto& r = Registry();
    // std::remove keeps the remaining cameras in order, which decides the one main() finds when
    // several carry the tag.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

glm::ivec2 Camera::TargetSize() const {
    // The size is looked up on each call, so pixel sizes and aspect follow a resized window or a
    // swapped target at once.
    if (targetTexture) return {targetTexture->Width(), targetTexture->Height()};
    if (GraphicsDevice* d = GraphicsDevice::Current()) return d->DefaultFramebufferSize();
    return kDefaultScreen;
}

int Camera::pixelWidth() const {
    // A 1280 pixel target with rect.z = 0.5 gives 640. The minimum of 1 keeps aspect() and
    // ScreenToViewportPoint from dividing by zero when the rect is empty.
    return std::max(1, static_cast<int>(std::lround(TargetSize().x * rect.z)));
}
int Camera::pixelHeight() const {
    return std::max(1, static_cast<int>(std::lround(TargetSize().y * rect.w)));
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return ViewMatrix(transform()->position(), transform()->rotation());
}

Matrix4x4 Camera::projectionMatrix() const {
    // While a custom projection is set, the field of view, orthographic settings and aspect have
    // no effect here, but ViewportPointToRay still reads the clip plane fields.
    if (customProjection_) return *customProjection_;
    if (orthographic) return OrthographicProjection(orthographicSize, aspect(), nearClipPlane, farClipPlane);
    return PerspectiveProjection(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

CameraState Camera::State() const {
    CameraState s;
    s.view = worldToCameraMatrix();
    s.projection = projectionMatrix();
    s.viewport = rect;
    s.backgroundColor = backgroundColor;
    s.target = targetTexture;
    return s;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    CameraState s;
    s.view = worldToCameraMatrix();
    s.projection = projectionMatrix();
    return engine::WorldToViewportPoint(s, world);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // The points at this viewport position on the near and far planes, in camera space; the one asked
    // for lies on the line between them at the given depth (straight for perspective and orthographic).
    const Matrix4x4 inverseProjection = glm::inverse(projectionMatrix());
    // Viewport 0..1 becomes clip space -1..1: 0.75 gives 0.5.
    const float nx = viewport.x * 2.0f - 1.0f;
    const float ny = viewport.y * 2.0f - 1.0f;
    glm::vec4 nearPoint = inverseProjection * glm::vec4(nx, ny, -1.0f, 1.0f);
    glm::vec4 farPoint = inverseProjection * glm::vec4(nx, ny, 1.0f, 1.0f);
    // The inverse projection leaves a homogeneous point, so it must be divided by w before it is a
    // position in camera space.
    const glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
    const glm::vec3 b = glm::vec3(farPoint) / farPoint.w;
    const float span = b.z - a.z;
    // With the near point at z = 1 and the far point at z = 11, a depth of 6 gives t = 0.5. t is
    // not clamped, so depths beyond the planes extrapolate along the line; if both points share a
    // depth, the near one is used.
    const float t = std::abs(span) > 1e-12f ? (viewport.z - a.z) / span : 0.0f;
    const glm::vec3 eye = a + (b - a) * t;
    return MultiplyPoint3x4(glm::inverse(worldToCameraMatrix()), eye);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const glm::ivec2 size = TargetSize();
    // With a target 1280 wide, rect.x = 0.5 and rect.z = 0.5, screen x = 960 gives (960 - 640) /
    // 640 = 0.5. Points outside the rect fall outside 0..1.
    return {(screen.x - rect.x * size.x) / pixelWidth(), (screen.y - rect.y * size.y) / pixelHeight(),
            screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const glm::ivec2 size = TargetSize();
    return {rect.x * size.x + viewport.x * pixelWidth(), rect.y * size.y + viewport.y * pixelHeight(),
            viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    // The incoming z is ignored. Taking the direction from two unprojected points instead of from
    // the camera's position also gives the parallel rays of an orthographic view.
    const Vector3 a = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    const Vector3 b = ViewportToWorldPoint({viewport.x, viewport.y, farClipPlane});
    return {a, NormalizeSafe(b - a)};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

} // namespace engine
