#include "engine/render/CameraState.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace engine {

glm::vec3 CameraState::Position() const {
    return glm::vec3(glm::inverse(view)[3]);
}

glm::mat4 PerspectiveProjection(float fovY, float aspect, float nearPlane, float farPlane) {
    return glm::perspectiveLH_NO(glm::radians(fovY), std::max(aspect, 1e-6f), nearPlane, farPlane);
}

glm::mat4 OrthographicProjection(float halfHeight, float aspect, float nearPlane, float farPlane) {
    const float halfWidth = halfHeight * aspect;
    return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
}

glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation) {
    return glm::inverse(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation));
}

} // namespace engine
