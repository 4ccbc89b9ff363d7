#include "engine/render/CameraState.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(CameraState, ViewportPointsFollowTheLeftHandedCamera) {
    CameraState camera;
    camera.projection = PerspectiveProjection(90.0f, 1.0f, 0.1f, 100.0f);
    camera.view = ViewMatrix({0, 0, -5}, glm::quat(1, 0, 0, 0));
    ExpectNear(camera.Position(), {0, 0, -5});
    ExpectNear(WorldToViewportPoint(camera, {0, 0, 5}), {0.5f, 0.5f, 10});
    // With a 90 degree view, a point as far to the side as it is ahead sits on the edge.
    ExpectNear(WorldToViewportPoint(camera, {10, 0, 5}), {1.0f, 0.5f, 10});
    ExpectNear(WorldToViewportPoint(camera, {0, -5, 0}), {0.5f, 0.0f, 5});

    // Turned 90 degrees about +Y the camera looks along +X; +Z is now on its left.
    camera.view = ViewMatrix({0, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    ExpectNear(WorldToViewportPoint(camera, {4, 0, 0}), {0.5f, 0.5f, 4});
    ExpectNear(WorldToViewportPoint(camera, {4, 0, 4}), {0.0f, 0.5f, 4});
}

TEST(CameraState, OrthographicHalfHeightSpansTheViewport) {
    CameraState camera;
    camera.projection = OrthographicProjection(2.0f, 2.0f, 0.1f, 10.0f);
    ExpectNear(WorldToViewportPoint(camera, {4, 2, 3}), {1.0f, 1.0f, 3});
    ExpectNear(WorldToViewportPoint(camera, {-4, -2, 3}), {0.0f, 0.0f, 3});
}

} // namespace
} // namespace engine
