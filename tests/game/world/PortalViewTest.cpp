#include <gtest/gtest.h>

#include "engine/render/GlContext.h"
#include "engine/render/GlDevice.h"
#include "game/world/LinkedPortals.h"
#include "tests/engine/rendering/RenderingFixture.h"

namespace {

// Real frames offscreen: looking into the first portal of the sample pair shows what lies beyond the
// second.
class PortalView : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        context = engine::GlContext::CreateOffscreen(160, 90, &error);
        if (!context) GTEST_SKIP() << "no offscreen GL context: " << error;
        device = engine::GlDevice::Create(*context, &error);
        if (!device) GTEST_SKIP() << error;
        scene = std::make_unique<engine::test::SceneRender>(*device);
    }
    void TearDown() override {
        scene.reset();
        engine::Assets::ClearCache();
        if (device) {
            EXPECT_EQ(device->TakeGlError(), 0u);
        }
        device.reset();
        context.reset();
    }

    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::GlDevice> device;
    std::unique_ptr<engine::test::SceneRender> scene;
};

TEST_F(PortalView, TheFirstPortalShowsWhatLiesBeyondTheSecond) {
    engine::Scene* level = scene->harness.LoadSceneJson(
        R"({"objects": [{"id": "pair", "prefab": "prefabs/world/PortalPair.json"}]})", "Level");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(scene->harness.ContentErrors().empty()) << scene->harness.ContentErrors().front();
    auto* set = engine::GameObject::Find("PortalPair")->GetComponent<LinkedPortals>();
    scene->AddCamera("Viewer", {0, 1.2f, -3});
    // The second portal turned to face +x, away to the side: beyond it lies the green box, while
    // straight on through the first portal stands the red one.
    set->SecondPortal()->transform()->SetPositionAndRotation({20, 0, 0}, engine::Euler(0, 90, 0));
    scene->AddShape("Beyond", engine::PrimitiveType::Box, {16, 1.2f, 0},
                    engine::test::UnlitMaterial(engine::Color::Green()));
    scene->AddShape("StraightOn", engine::PrimitiveType::Box, {0, 1.2f, 16},
                    engine::test::UnlitMaterial(engine::Color::Red()));
    set->Activate(true);
    scene->harness.RunFrames(3);
    const engine::Image image = device->ReadPixels(nullptr);
    const engine::Rgba8 centre = image.At(80, 45);
    EXPECT_GT(centre.g, 200) << "the box beyond the pair, seen through the portal";
    EXPECT_LT(centre.r, 60);
    const engine::Rgba8 aside = image.At(2, 45);
    EXPECT_GT(aside.b, 200) << "beside the portal the viewer's own background";
}

} // namespace
