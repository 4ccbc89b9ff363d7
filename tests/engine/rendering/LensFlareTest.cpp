/*
 * Checks when a lens flare is drawn and how strongly, by recording draw calls where a picture
 * would prove little. The tests place flares in a small scene, run frames through the harness and
 * then read draw counts, draw order or flare colours from the device. A flare carries its fade
 * from frame to frame, rising while it is in the camera's view and falling while it is not, so the
 * number of frames run before each check matters.
 */
#include "RenderingFixture.h"

#include "engine/rendering/LensFlare.h"

namespace engine {
namespace {

// Notes the colour of each flare drawn.
class FlareRecordingDevice : public test::RecordingDevice {
public:
    using RecordingDevice::RecordingDevice;
    // Grows over all frames run, one entry per flare drawn, until a test clears it.
    std::vector<Color> flareColors;

protected:
    void DoDrawMesh(const Mesh& mesh, int submesh, const Material& material, int pass,
                    const glm::mat4& model) override {
        // The base still does its own recording, so draws and the statistics stay complete.
        RecordingDevice::DoDrawMesh(mesh, submesh, material, pass, model);
        // Flares are told apart by the name of their material. Its _Color already has the fade
        // worked in, which is what the fade test reads.
        if (material.name == "LensFlare") flareColors.push_back(material.GetColor("_Color"));
    }
};

class LensFlareNull : public ::testing::Test {
protected:
    LensFlare* AddFlare(const Vector3& position, int layer = 0) {
        GameObject* go = GameObject::Create("Flare");
        go->layer = layer;
        go->transform()->SetPosition(position);
        return go->AddComponent<LensFlare>();
    }

    // Declared before the scene, which is built on it and so has to be destroyed first.
    FlareRecordingDevice device{320, 180};
    test::SceneRender scene{device};
};

TEST_F(LensFlareNull, DrawnOnlyWhenItsPositionIsInTheCamerasView) {
    struct Case {
        const char* what;
        Vector3 position;
        int layer;
        bool drawn;
    };
    // The camera looks along +Z from the origin. The edge case lies about 29 degrees above that
    // axis (2.8 up at 5 ahead), the one off to the side about 76 degrees from it (20 across at 5
    // ahead).
    const Case cases[] = {
        {"in front", {0, 0, 5}, 0, true},
        {"in front at the edge of the view", {0, 2.8f, 5}, 0, true},
        {"behind", {0, 0, -5}, 0, false},
        {"beside the camera", {0, 0, 0}, 0, false},
        {"in front but off to the side", {20, 0, 5}, 0, false},
        {"beyond the far plane", {0, 0, 2000}, 0, false},
        {"in front on a layer the camera does not draw", {0, 0, 5}, 3, false},
    };
    Camera* camera = scene.AddCamera("Camera");
    // Layer 0 only, so the case on layer 3 fails by its layer although its position is in view.
    camera->cullingMask = 1 << 0;
    for (const Case& c : cases) {
        LensFlare* flare = AddFlare(c.position, c.layer);
        flare->fadeSpeed = 0; // at once
        scene.harness.RunFrames(1);
        EXPECT_EQ(device.Stats().drawCalls, c.drawn ? 1 : 0) << c.what;
        // The flares stay in the scene, so each is switched off after its case; otherwise the next
        // count would include it.
        flare->SetEnabled(false);
    }
}

TEST_F(LensFlareNull, DrawnAfterTheSceneAndNotWhenDisabledOrDark) {
    scene.AddCamera("Camera");
    // Added before the wall and standing nearer than it, the glass is still drawn later, since
    // transparent materials follow opaque ones. The flare comes last of all.
    scene.AddShape("Glass", PrimitiveType::Quad, {0, 0, 9}, std::make_shared<Material>("LitTransparent"));
    scene.AddShape("Wall", PrimitiveType::Box, {0, 0, 10}, test::UnlitMaterial(Color::White()));
    LensFlare* flare = AddFlare({0, 0, 5});
    flare->fadeSpeed = 0;
    scene.harness.RunFrames(1);
    const std::vector<std::string> expected = {"Unlit", "LitTransparent", "LensFlare"};
    EXPECT_EQ(device.draws, expected);

    device.draws.clear();
    // With a fade speed of 0 the change shows in the very next frame. The two draws left are the
    // wall and the glass.
    flare->brightness = 0;
    scene.harness.RunFrames(1);
    EXPECT_EQ(device.Stats().drawCalls, 2) << "no brightness, no quad";

    flare->brightness = 1;
    flare->SetEnabled(false);
    scene.harness.RunFrames(1);
    EXPECT_EQ(device.Stats().drawCalls, 2) << "disabled";
}

TEST_F(LensFlareNull, FadesInAtItsSpeedOnceInView) {
    Camera* camera = scene.AddCamera("Camera");
    camera->transform()->SetEulerAngles({0, 180, 0});
    LensFlare* flare = AddFlare({0, 0, 5});
    flare->color = {1, 0.5f, 0.25f, 1};
    flare->fadeSpeed = 2; // fully in after half a second: 30 frames at 60 a second
    scene.harness.RunFrames(10);
    EXPECT_TRUE(device.flareColors.empty()) << "out of view it does not fade in";

    camera->transform()->SetEulerAngles({0, 0, 0});
    scene.harness.RunFrames(1);
    EXPECT_TRUE(device.flareColors.empty()) << "the first frame in view starts the fade from nothing";
    // Each frame in view adds 2 / 60 to the fade. The frame before drew at 0, so these 15 run from
    // 1/30 up to 15/30, which is 0.5.
    scene.harness.RunFrames(15);
    ASSERT_EQ(device.flareColors.size(), 15u);
    EXPECT_NEAR(device.flareColors.front().r, 2.0f / 60, 1e-4f);
    EXPECT_NEAR(device.flareColors.back().r, 0.5f, 1e-4f) << "half way after a quarter of a second";
    EXPECT_NEAR(device.flareColors.back().g, 0.25f, 1e-4f);
    // The fade scales the colour but leaves alpha at 1.
    EXPECT_FLOAT_EQ(device.flareColors.back().a, 1.0f);
    // 45 steps would make 1.5 without a limit; the fade stops at 1.
    scene.harness.RunFrames(30);
    EXPECT_FLOAT_EQ(device.flareColors.back().r, 1.0f) << "and stays full";

    // Out of view it fades out at the same speed: back after half of the way, it shows at half.
    camera->transform()->SetEulerAngles({0, 180, 0});
    // 15 frames out of view take 15/30 off the full fade. The first frame back draws the 0.5 that
    // is left before the fade climbs again, just as the very first frame in view drew nothing.
    scene.harness.RunFrames(15);
    camera->transform()->SetEulerAngles({0, 0, 0});
    device.flareColors.clear();
    scene.harness.RunFrames(1);
    ASSERT_EQ(device.flareColors.size(), 1u);
    EXPECT_NEAR(device.flareColors.back().r, 0.5f, 1e-4f);
}

} // namespace
} // namespace engine
