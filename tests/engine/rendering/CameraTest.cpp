/*
 * Checks a camera's conversions between world, viewport and screen space, the choice of the main
 * camera, and a projection set by hand. The table drives a round trip: a world point goes to
 * viewport and screen, comes back, and must also lie on the rays cast through it. The z of a
 * converted point carries its depth, which the way back needs. Screen sizes come from the
 * fixture's 1280 by 720 device unless a target texture replaces them.
 */
#include "RenderingFixture.h"

namespace engine {
namespace {

struct ConversionCase {
    const char* name;
    bool orthographic;
    // Left, bottom, width and height as fractions of the screen, so {0.5, 0, 0.5, 1} is its right
    // half.
    Vector4 rect;
    Vector3 cameraPosition;
    Vector3 cameraEuler;
    Vector3 world;
};

const ConversionCase kConversionCases[] = {
    {"ahead", false, {0, 0, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 5}},
    {"off axis", false, {0, 0, 1, 1}, {1, 2, -3}, {0, 0, 0}, {2.5f, 0.5f, 8}},
    {"turned camera", false, {0, 0, 1, 1}, {0, 1.6f, 0}, {20, 135, 0}, {-3, 0, -4}},
    {"rolled camera", false, {0, 0, 1, 1}, {0, 0, 0}, {0, 0, 30}, {1, 1, 10}},
    {"right half", false, {0.5f, 0, 0.5f, 1}, {0, 0, 0}, {0, 10, 0}, {1, -1, 6}},
    {"lower quarter", false, {0.25f, 0, 0.5f, 0.5f}, {4, 0, 0}, {-10, -30, 0}, {1, 0, 9}},
    {"orthographic", true, {0, 0, 1, 1}, {0, 0, -10}, {0, 0, 0}, {2, -1.5f, 3}},
    {"orthographic turned", true, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 5, 0}, {90, 0, 0}, {1, 0, 2}},
};

class CameraConversions : public ::testing::TestWithParam<ConversionCase> {
protected:
    // Declared before the scene, which is built from it; members are constructed in this order and
    // destroyed in reverse.
    NullDevice device{1280, 720};
    test::SceneRender scene{device};
};

TEST_P(CameraConversions, RoundTripAndRays) {
    const ConversionCase& c = GetParam();
    Camera* camera = scene.AddCamera("Camera", c.cameraPosition);
    camera->transform()->SetEulerAngles(c.cameraEuler);
    camera->orthographic = c.orthographic;
    camera->rect = c.rect;

    const Vector3 viewport = camera->WorldToViewportPoint(c.world);
    const Vector3 screen = camera->WorldToScreenPoint(c.world);
    // Depth is measured along the view direction, not straight to the point. In "off axis" the
    // offset is (1.5, -1.5, 11) and the camera looks along +Z, so the depth is 11 while the
    // distance is about 11.2.
    const float depth = glm::dot(c.world - c.cameraPosition, camera->transform()->forward());
    EXPECT_NEAR(viewport.z, depth, 1e-3f);
    EXPECT_NEAR(screen.z, depth, 1e-3f);
    // Viewport coordinates run from 0 to 1 inside the camera's own rectangle, not over the whole
    // screen. In "right half" a viewport x of 0.5 lands on 640 + 0.5 * 640 = 960.
    EXPECT_NEAR(screen.x, c.rect.x * 1280 + viewport.x * c.rect.z * 1280, 1e-2f);
    EXPECT_NEAR(screen.y, c.rect.y * 720 + viewport.y * c.rect.w * 720, 1e-2f);

    // Both points still hold their depth in z; x and y alone would fix only a line of sight, not
    // one point.
    const Vector3 fromViewport = camera->ViewportToWorldPoint(viewport);
    const Vector3 fromScreen = camera->ScreenToWorldPoint(screen);
    EXPECT_LT(glm::distance(fromViewport, c.world), 1e-3f);
    EXPECT_LT(glm::distance(fromScreen, c.world), 1e-3f);

    // The ray starts on the near plane and passes through the point.
    for (const Ray& ray : {camera->ScreenPointToRay(screen), camera->ViewportPointToRay(viewport)}) {
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-4f);
        // The origin lies on the near plane, so its depth equals nearClipPlane, while its distance
        // from the camera can be larger off the axis.
        EXPECT_NEAR(glm::dot(ray.origin - c.cameraPosition, camera->transform()->forward()),
                    camera->nearClipPlane, 1e-3f);
        // With a unit direction the dot product is the distance along the ray to the spot nearest
        // the point. A positive value puts the point ahead of the origin, and the gap left over is
        // how far the ray misses it.
        const float along = glm::dot(c.world - ray.origin, ray.direction);
        EXPECT_GT(along, 0.0f);
        EXPECT_LT(glm::distance(ray.GetPoint(along), c.world), 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraConversions, ::testing::ValuesIn(kConversionCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // Test names may not hold spaces, so "off axis" becomes off_axis.
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

class CameraBasics : public ::testing::Test {
protected:
    NullDevice device{1280, 720};
    test::SceneRender scene{device};
};

TEST_F(CameraBasics, CentreOfViewAndScreenSizes) {
    Camera* camera = scene.AddCamera("Camera", {0, 0, 0});
    const Vector3 v = camera->WorldToViewportPoint({0, 0, 5});
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, 0.5f, 1e-5f);
    const Vector3 s = camera->WorldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(s.x, 640.0f, 1e-3f);
    EXPECT_NEAR(s.y, 360.0f, 1e-3f);
    // A point up and to the right shows up and to the right.
    const Vector3 upRight = camera->WorldToViewportPoint({1, 1, 5});
    EXPECT_GT(upRight.x, 0.5f);
    EXPECT_GT(upRight.y, 0.5f);
    // The top edge of a 60 degree view at depth d is d * tan(30) above the axis.
    EXPECT_NEAR(camera->WorldToViewportPoint({0, 5 * std::tan(30 * kDeg2Rad), 5}).y, 1.0f, 1e-4f);

    // With a target texture the pixel size comes from the texture, so the centre moves from x 640
    // to x 100.
    camera->targetTexture = std::make_shared<RenderTexture>(200, 100, 24);
    EXPECT_EQ(camera->pixelWidth(), 200);
    EXPECT_EQ(camera->pixelHeight(), 100);
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 5}).x, 100.0f, 1e-3f);
    // Dropped so that the rectangle is applied to the device's 1280 by 720 again. The aspect must
    // then use the 640 pixels of the half screen, not the full width.
    camera->targetTexture.reset();
    camera->rect = {0, 0, 0.5f, 1};
    EXPECT_EQ(camera->pixelWidth(), 640);
    EXPECT_NEAR(camera->aspect(), 640.0f / 720.0f, 1e-6f);
}

TEST_F(CameraBasics, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    Camera* untagged = scene.AddCamera("Other");
    // Cameras made by the scene helper qualify as main from the start, as the next two show, so
    // this one is retagged to be passed over although it came first.
    untagged->gameObject()->tag = "Untagged";
    Camera* first = scene.AddCamera("First");
    Camera* second = scene.AddCamera("Second");
    EXPECT_EQ(Camera::main(), first);
    EXPECT_EQ(Camera::allCameras().size(), 3u);

    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    // An inactive object takes its camera out just as disabling the component does. Only the
    // untagged camera remains, so there is no main one.
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first);
}

TEST_F(CameraBasics, ASetProjectionOverridesTheFieldsUntilReset) {
    Camera* viewer = scene.AddCamera("Viewer", {0, 0, 0});
    viewer->fieldOfView = 40;
    Camera* copy = scene.AddCamera("Copy", {0, 0, 0});
    // Taken while the field of view still has its initial value, for comparison after the reset.
    const Matrix4x4 own = copy->projectionMatrix();

    copy->SetProjectionMatrix(viewer->projectionMatrix());
    copy->fieldOfView = 90; // ignored while the set projection holds
    EXPECT_EQ(copy->projectionMatrix(), viewer->projectionMatrix());
    // State is checked as well as the getter, so that the override cannot hold in one and be
    // missed in the other.
    EXPECT_EQ(copy->State().projection, viewer->projectionMatrix());
    // Tells the two projections apart: with the ignored 90 degrees this point would have a
    // viewport y of 0.6, while the viewer's 40 degrees put it near 0.77.
    const Vector3 seen = viewer->WorldToViewportPoint({1, 1, 5});
    const Vector3 seenByCopy = copy->WorldToViewportPoint({1, 1, 5});
    EXPECT_NEAR(seenByCopy.x, seen.x, 1e-5f);
    EXPECT_NEAR(seenByCopy.y, seen.y, 1e-5f);

    copy->ResetProjectionMatrix();
    // The field kept the 90 written during the override, so it has to go back to 60 before the
    // matrix can equal the first one.
    copy->fieldOfView = 60;
    EXPECT_EQ(copy->projectionMatrix(), own);
}

} // namespace
} // namespace engine
