#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/render/GlContext.h"
#include "engine/render/GlDevice.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/RenderSettings.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/testing/Harness.h"
#include "game/effects/BloomCrepuscularMSAA.h"
#include "game/effects/SonarRings.h"

namespace {

// Real frames offscreen (Mesa llvmpipe in CI), where the pixels are the point.
class EffectPixels : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        context = engine::GlContext::CreateOffscreen(width, height, &error);
        if (!context) GTEST_SKIP() << "no offscreen GL context: " << error;
        device = engine::GlDevice::Create(*context, &error);
        if (!device) GTEST_SKIP() << error;
        engine::RenderSettings::Reset();
        harness = std::make_unique<engine::testing::Harness>();
        harness->LoadSceneJson(R"({"objects": []})", "Pixels", engine::LoadSceneMode::Single);
        harness->engine().AddSystem(std::make_unique<engine::RenderSystem>(harness->engine(), *device));
        auto* go = engine::GameObject::Create("Camera");
        go->tag = "MainCamera";
        camera = go->AddComponent<engine::Camera>();
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = engine::Color::Black();
    }
    void TearDown() override {
        harness.reset();
        engine::RenderTexturePool::Shared().Clear();
        engine::Assets::ClearCache();
        if (device) {
            EXPECT_EQ(device->TakeGlError(), 0u);
        }
        device.reset();
        context.reset();
    }

    engine::MeshRenderer* AddShape(engine::PrimitiveType shape, const engine::Vector3& position,
                                   std::shared_ptr<engine::Material> material) {
        auto* go = engine::GameObject::Create("Shape");
        go->transform()->SetPosition(position);
        go->AddComponent<engine::MeshFilter>()->sharedMesh = engine::CreatePrimitive(shape);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->sharedMaterials = {std::move(material)};
        return r;
    }

    engine::Image Frame() {
        harness->RunFrames(1);
        return device->ReadPixels(nullptr);
    }

    int width = 160;
    int height = 90;
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::GlDevice> device;
    std::unique_ptr<engine::testing::Harness> harness;
    engine::Camera* camera = nullptr;
};

TEST_F(EffectPixels, BloomBrightensTheDarkAroundAnEmissiveObject) {
    auto glow = std::make_shared<engine::Material>("Emissive");
    glow->SetColor("_Color", engine::Color::White());
    glow->SetFloat("_Emission", 6);
    AddShape(engine::PrimitiveType::Box, {0, 0, 3}, glow);
    auto* path = camera->gameObject()->AddComponent<BloomCrepuscularMSAA>();
    path->Intensity = 1;

    path->SetBloom(false);
    Frame();
    const engine::Image plain = Frame();
    path->SetBloom(true);
    const engine::Image bloomed = Frame();

    // The box covers about the middle 30 pixels in height; 8 pixels above its top edge is dark sky.
    const int x = 80, y = 45 + 15 + 8;
    EXPECT_LE(plain.At(x, y).r, 2) << "no bloom: the background stays black";
    EXPECT_GT(bloomed.At(x, y).r, plain.At(x, y).r + 10) << "the halo reaches past the edge";
    EXPECT_LE(bloomed.At(2, 2).r, 8) << "far corners stay dark";
    EXPECT_GE(bloomed.At(80, 45).r, 250) << "the object itself stays bright";
}

// A gate as bright as the chapters' glowing gates filling a third of the view beside a dim wall: the
// gate glows past its edge, and the wall and the sky beyond stay as they were, not washed out.
// At a window's size the bloom chain has as many levels as in play.
class WindowPixels : public EffectPixels {
protected:
    WindowPixels() {
        width = 640;
        height = 360;
    }
    // A glowing gate 3 m ahead, filling the middle of the view, under the bloom path with its light
    // shafts cast from the returned sun.
    std::pair<engine::GameObject*, BloomCrepuscularMSAA*> BloomedGateWithSun() {
        auto glow = std::make_shared<engine::Material>("Emissive");
        glow->SetColor("_Color", engine::Color(1, 0.85f, 0.45f, 1));
        glow->SetFloat("_Emission", 3);
        AddShape(engine::PrimitiveType::Box, {0, 0, 3}, glow)->transform()->SetLocalScale({1.2f, 3, 0.2f});
        auto* sun = engine::GameObject::Create("Sun");
        auto* path = camera->gameObject()->AddComponent<BloomCrepuscularMSAA>();
        path->_crepuscularLight = sun->transform();
        path->SetBloom(true);
        return {sun, path};
    }
};

TEST_F(WindowPixels, ALargeBrightGateGlowsWithoutWashingOutTheSceneAroundIt) {
    auto glow = std::make_shared<engine::Material>("Emissive");
    glow->SetColor("_Color", engine::Color(1, 0.85f, 0.45f, 1));
    glow->SetFloat("_Emission", 3);
    auto* gate = AddShape(engine::PrimitiveType::Box, {-0.9f, 0, 3}, glow);
    gate->transform()->SetLocalScale({1.2f, 3, 0.2f});
    auto wallColour = std::make_shared<engine::Material>("Unlit");
    wallColour->SetColor("_Color", engine::Color(0.3f, 0.3f, 0.3f, 1));
    auto* wall = AddShape(engine::PrimitiveType::Box, {1.6f, 0, 3}, wallColour);
    wall->transform()->SetLocalScale({1.2f, 3, 0.2f});
    auto* path = camera->gameObject()->AddComponent<BloomCrepuscularMSAA>();
    path->Intensity = 0.5f;

    path->SetBloom(false);
    Frame();
    const engine::Image plain = Frame();
    path->SetBloom(true);
    const engine::Image bloomed = Frame();

    // The gate spans x 160 to 290 on the middle row, the wall 430 to 550.
    const int y = 180;
    const engine::Rgba8 gatePixel = bloomed.At(224, y);
    EXPECT_GE(gatePixel.r, 250) << "the gate is at full brightness";
    EXPECT_LE(gatePixel.b, 160) << "in its own colour, not white";
    EXPECT_GT(bloomed.At(304, y).r, plain.At(304, y).r + 10) << "it glows past its edge";
    EXPECT_LE(bloomed.At(340, y).r, 30) << "the glow fades within a short way";
    EXPECT_LE(bloomed.At(500, y).r, plain.At(500, y).r + 10) << "the wall keeps its shade";
    EXPECT_LE(bloomed.At(636, 4).r, 10) << "the far sky stays dark";
}

// A glowing gate in the middle of a dark view with the light straight ahead: its shafts lighten the dark
// beside it along the rays toward the light, fading smoothly (the shafts are drawn small and scaled up),
// and nothing gets darker.
TEST_F(WindowPixels, LightShaftsCarryTheGateOutwardAndFadeSmoothly) {
    auto [sun, path] = BloomedGateWithSun();
    sun->transform()->SetRotation(engine::Euler(0, 180, 0)); // shines back at the camera

    path->SetCrepuscular(false);
    Frame();
    const engine::Image plain = Frame();
    path->SetCrepuscular(true);
    const engine::Image shafts = Frame();

    // The gate spans x 255 to 385 on the middle row.
    const int y = 180;
    EXPECT_GE(shafts.At(320, y).r, 250) << "the gate stays at full brightness";
    EXPECT_GT(shafts.At(393, y).r, plain.At(393, y).r + 10) << "the shafts carry the gate past its edge";
    int previous = shafts.At(393, y).r - plain.At(393, y).r;
    for (int x = 394; x < 640; ++x) {
        const int added = shafts.At(x, y).r - plain.At(x, y).r;
        EXPECT_LE(std::abs(added - previous), 1) << "a step in the shafts at x " << x;
        previous = added;
    }
    for (int py = 0; py < 360; py += 9)
        for (int px = 0; px < 640; px += 9)
            EXPECT_GE(shafts.At(px, py).r + 1, plain.At(px, py).r) << "darker at " << px << ", " << py;
}

// With the sun behind the camera, straight or to a side, the light's point projects mirrored into the
// view: no shafts may stream towards it.
TEST_F(WindowPixels, ASunBehindTheCameraCastsNoLightShafts) {
    auto [sun, path] = BloomedGateWithSun();
    // Headings of the sun's light; at 0 it shines the way the camera looks.
    for (float yaw : {0.0f, 50.0f, -80.0f}) {
        sun->transform()->SetRotation(engine::Euler(0, yaw, 0));
        path->SetCrepuscular(false);
        Frame();
        const engine::Image plain = Frame();
        path->SetCrepuscular(true);
        const engine::Image shafts = Frame();
        int worst = 0;
        for (int py = 0; py < 360; py += 9)
            for (int px = 0; px < 640; px += 9)
                worst = std::max(worst, std::abs(shafts.At(px, py).r - plain.At(px, py).r));
        EXPECT_LE(worst, 1) << "shafts from a sun behind, light heading " << yaw;
    }
}

TEST_F(EffectPixels, SonarRingsLightARingOnTheSurface) {
    auto surface = std::make_shared<engine::Material>("SonarRings");
    surface->SetColor("_Color", engine::Color(0.2f, 0.2f, 0.2f, 1));
    surface->SetFloat("_RingIntensityScale", 4);
    engine::MeshRenderer* wall = AddShape(engine::PrimitiveType::Quad, {0, 0, 5}, surface);
    wall->transform()->SetLocalScale({20, 20, 1});
    auto* sonar = wall->gameObject()->AddComponent<SonarRingObject>();

    Frame();
    const engine::Image before = Frame();
    sonar->StartSonarRing(glm::vec4(0, 0, 5, 0), 5);
    harness->RunSeconds(0.25); // the ring is about 1.5 m out
    const engine::Image after = device->ReadPixels(nullptr);

    int ringPixels = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if (after.At(x, y).b > before.At(x, y).b + 30) ++ringPixels;
    EXPECT_GT(ringPixels, 100) << "a band of the surface glows";
    EXPECT_NEAR(after.At(80, 45).b, before.At(80, 45).b, 4) << "the centre has been passed";
    EXPECT_NEAR(after.At(1, 1).b, before.At(1, 1).b, 4) << "the ring has not reached the corners yet";
}

} // namespace
