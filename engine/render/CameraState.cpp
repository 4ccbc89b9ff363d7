/*
 * Builds view and projection matrices and reads them back, to recover a camera's position or
 * project a world point into its viewport.
 */
#include "engine/render/CameraState.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

glm::vec3 CameraState::Position() const {
    return glm::vec3(glm::inverse(view)[3]);
}

glm::vec3 WorldToViewportPoint(const CameraState& camera, const glm::vec3& world) {
    const glm::vec4 eye = camera.view * glm::vec4(world, 1.0f);
    const glm::vec4 clip = camera.projection * eye;
    // Keeps the division finite for points in the camera's plane. Points behind a perspective
    // camera still get x and y, mirrored, so check that z is positive.
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, eye.z};
}

glm::mat4 PerspectiveProjection(float fovY, float aspect, float nearPlane, float farPlane) {
    // The floor on aspect avoids dividing by zero for a target without width.
    return glm::perspectiveLH_NO(glm::radians(fovY), std::max(aspect, 1e-6f), nearPlane, farPlane);
}

glm::mat4 OrthographicProjection(float halfHeight, float aspect, float nearPlane, float farPlane) {
    const float halfWidth = halfHeight * aspect;
    return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
}

glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation) {
    // The camera's placement rotates first, then translates; its inverse takes world points into
    // camera space.
    return glm::inverse(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation));
}

} // namespace engine
