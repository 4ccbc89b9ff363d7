#pragma once
#include "engine/math/Color.h"
#include "engine/render/RenderTexture.h"

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

enum class ClearFlags { Nothing, Depth, ColorAndDepth };

// What one camera render needs: matrices for our left-handed +Z-forward world (the projection maps
// it to GL's clip space), the viewport as fractions of the target, clearing, and the target.
struct CameraState {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f}; // x, y, width, height in [0, 1] of the target
    ClearFlags clearFlags = ClearFlags::ColorAndDepth;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::shared_ptr<RenderTexture> target; // none: the default framebuffer

    // The camera's world position, from the view matrix.
    glm::vec3 Position() const;
};

// Where a world point appears: x and y from (0, 0) at the lower left of the camera's viewport to
// (1, 1) at the upper right, z its depth in world units along the camera's forward axis.
glm::vec3 WorldToViewportPoint(const CameraState& camera, const glm::vec3& world);

// Vertical field of view in degrees; depth from near to far maps to GL's -1..1.
glm::mat4 PerspectiveProjection(float fovY, float aspect, float nearPlane, float farPlane);
// halfHeight is half the visible height in world units.
glm::mat4 OrthographicProjection(float halfHeight, float aspect, float nearPlane, float farPlane);
// The view matrix of a camera placed in the world with this position and rotation.
glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation);

} // namespace engine
