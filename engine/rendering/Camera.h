#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/CameraState.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {

class RenderTexture;

// A half line from origin along a unit direction.
struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// Looks along its transform's forward axis and renders the layers of its culling mask into its
// target texture, or into the screen when it has none. Screen points are pixels of the target with
// the origin at the lower left; viewport points run 0..1 over the camera's rect; the z of both is
// the distance in front of the camera in world units.
class Camera : public Behaviour {
    TARNEL_OBJECT(Camera)
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the visible height
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    int cullingMask = -1;                 // bit n draws layer n
    float depth = 0.0f;                   // cameras render in increasing depth
    Vector4 rect{0.0f, 0.0f, 1.0f, 1.0f}; // x, y, width, height as fractions of the target
    // None: the screen. Pre-render hooks may set it for this frame's render.
    std::shared_ptr<RenderTexture> targetTexture;

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    // Size in pixels of the target, or of the screen.
    glm::ivec2 TargetSize() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4x4 worldToCameraMatrix() const;
    // From the fields, unless a projection was set from outside (a portal's camera takes its viewer's).
    Matrix4x4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& projection) { customProjection_ = projection; }
    // Back to the projection the fields describe.
    void ResetProjectionMatrix() { customProjection_.reset(); }
    // The device's view of this camera as it renders now.
    CameraState State() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::optional<Matrix4x4> customProjection_;
};

} // namespace engine
