/*
 * Draws small scenes through a real offscreen OpenGL device and compares single pixels, read back
 * from the screen or from a render texture, with the colours the scene must give. Each test first
 * calls Open, which builds the context, the device and the scene in that order; it then fills the
 * scene, runs frames through the harness and reads the pixels. TearDown takes these down in
 * reverse and expects that no GL error is left. Pixel rows count from the bottom, so a high y lies
 * near the top of the picture.
 */
#include "RenderingFixture.h"

#include "engine/render/GlDevice.h"
#include "engine/scene/ContentLoader.h"

#include "tests/support/TempFolder.h"
#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {

// Real frames offscreen (Mesa llvmpipe in CI), where the pixels are the point.
class GlRender : public ::testing::Test {
protected:
    // Width and height are in pixels and fix the coordinates that the tests read. A machine that
    // cannot give a context or a device reports the test as skipped, with the error text, and not
    // as failed.
    void Open(int width, int height) {
        std::string error;
        context_ = GlContext::CreateOffscreen(width, height, &error);
        if (!context_) GTEST_SKIP() << "no offscreen GL context: " << error;
        device_ = GlDevice::Create(*context_, &error);
        if (!device_) GTEST_SKIP() << error;
        // Built last, because the scene draws through the device and the device through the
        // context.
        scene_ = std::make_unique<test::SceneRender>(*device_);
    }
    void TearDown() override {
        // The scene and the cached assets are let go while the device and its context still exist.
        scene_.reset();
        Assets::ClearCache();
        // The device is null when Open skipped, so there is nothing to ask then. Zero is
        // GL_NO_ERROR.
        if (device_) {
            EXPECT_EQ(device_->TakeGlError(), 0u);
        }
        device_.reset();
        context_.reset();
    }

    // Members are destroyed in reverse order of declaration, so this order lets the scene go
    // before the device and the device before the context even without the resets in TearDown.
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GlDevice> device_;
    std::unique_ptr<test::SceneRender> scene_;
};

// Each of red, green and blue may be off by the tolerance, which absorbs rounding in the
// rasteriser; alpha is not compared. The text in where names the pixel in a failure.
void ExpectNear(Rgba8 actual, Rgba8 expected, int tolerance, const std::string& where) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
// Also the background expected of cameras whose backgroundColor a test leaves as AddCamera gave
// it.
constexpr Rgba8 kBlue{0, 0, 255, 255};

TEST_F(GlRender, RedBoxInFrontOfTheCameraFillsTheCentre) {
    Open(160, 90);
    scene_->AddCamera("Camera");
    // The box has sides of 1, so it reaches from 2.5 to 3.5 in z: it covers the middle of the view
    // and leaves the corners to the background.
    scene_->AddShape("Box", PrimitiveType::Box, {0, 0, 3}, test::UnlitMaterial(Color::Red()));
    scene_->harness.RunFrames(1);
    const Image image = device_->ReadPixels(nullptr);
    ExpectNear(image.At(80, 45), kRed, 2, "centre");
    ExpectNear(image.At(2, 2), kBlue, 2, "corner shows the background");
}

TEST_F(GlRender, CameraWithATargetTextureShowsWhatItSees) {
    Open(160, 90);
    // A portal: the far camera sees a green box into a texture that a quad before the main camera shows.
    Camera* portal = scene_->AddCamera("Portal", {100, 0, 0});
    // Without the main camera's tag this camera does not count as a screen camera and draws only
    // into a target.
    portal->gameObject()->tag = "Untagged";
    // Cameras render from low to high depth, so the texture is filled before the main camera shows
    // it in the same frame. With a higher depth the single frame run here would show a texture not
    // yet drawn.
    portal->depth = -1;
    portal->backgroundColor = Color::Red();
    portal->targetTexture = std::make_shared<RenderTexture>(64, 64, 24);
    scene_->AddShape("Far box", PrimitiveType::Box, {100, 0, 3}, test::UnlitMaterial(Color::Green()));
    scene_->AddCamera("Main");
    auto screen = test::UnlitMaterial(Color::White());
    screen->SetMainTexture(portal->targetTexture);
    scene_->AddShape("Screen", PrimitiveType::Quad, {0, 0, 1}, screen);

    scene_->harness.RunFrames(1);
    const Image seen = device_->ReadPixels(portal->targetTexture.get());
    ExpectNear(seen.At(32, 32), kGreen, 2, "the portal camera's target centre");
    ExpectNear(seen.At(1, 1), kRed, 2, "the portal camera's background");
    const Image image = device_->ReadPixels(nullptr);
    ExpectNear(image.At(80, 45), kGreen, 2, "the quad shows the target");
    ExpectNear(image.At(2, 2), kBlue, 2, "the main camera's background");
}

// An effect that passes the image on unchanged.
struct CopyEffect : Behaviour {
    // Must be set before the first frame, since OnRenderImage reaches the device through it.
    RenderSystem* system = nullptr;
    // True says that dst now holds the image; a behaviour that answers false is taken to have no
    // effect.
    bool OnRenderImage(RenderTexture* src, RenderTexture* dst) override {
        system->device().Blit(src, dst);
        return true;
    }
};

TEST_F(GlRender, ImageEffectsDrawTheSceneIntoTheCameraTarget) {
    Open(160, 90);
    Camera* camera = scene_->AddCamera("Camera");
    // Half the screen's width and not its shape, so the centre is (40, 20) here and a mix-up with
    // the 160 by 90 screen would show.
    camera->targetTexture = std::make_shared<RenderTexture>(80, 40, 24);
    // Two effects, so that the image passes through a temporary between them before the second one
    // writes the target.
    camera->gameObject()->AddComponent<CopyEffect>()->system = scene_->system;
    camera->gameObject()->AddComponent<CopyEffect>()->system = scene_->system;
    scene_->AddShape("Box", PrimitiveType::Box, {0, 0, 3}, test::UnlitMaterial(Color::Red()));
    scene_->harness.RunFrames(1);
    const Image image = device_->ReadPixels(camera->targetTexture.get());
    ExpectNear(image.At(40, 20), kRed, 2, "centre");
    ExpectNear(image.At(1, 1), kBlue, 2, "corner");
}

TEST_F(GlRender, GreyboxScreenshotShowsFloorBelowAndSkyAbove) {
    Open(1280, 720);
    Json doc;
    std::string error;
    ASSERT_TRUE(ContentLoader::ParseFile("scenes/Greybox.json", doc, error)) << error;
    ASSERT_NE(scene_->harness.scenes().LoadSceneFromDocument(doc, "Greybox", LoadSceneMode::Single), nullptr);
    EXPECT_TRUE(scene_->harness.ContentErrors().empty()) << scene_->harness.ContentErrors().front();
    // The plain scene: the game's bloom on the player's camera would shift the colours checked below.
    const TypeInfo* bloom = TypeRegistry::Find("BloomCrepuscularMSAA");
    // The loop below calls through bloom, so a name the registry does not know has to end the test
    // here.
    ASSERT_NE(bloom, nullptr);
    for (Behaviour* b : Camera::main()->GetComponents<Behaviour>())
        if (bloom->isInstance(b)) b->SetEnabled(false);
    scene_->harness.RunFrames(2);
    const Image image = device_->ReadPixels(nullptr);
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);

    const TempFolder folder;
    const std::filesystem::path& dir = folder.Path();
    EXPECT_TRUE(WritePng((dir / "greybox.png").string(), image));
    Image reread;
    ASSERT_TRUE(LoadImageFile((dir / "greybox.png").string(), reread, error)) << error;
    EXPECT_EQ(reread.At(640, 100), image.At(640, 100)) << "the PNG holds the frame";

    // The top rows are the scene's sky colour.
    ExpectNear(image.At(640, 710), Rgba8::FromColor(RenderSettings::skyboxColor), 2, "sky");
    ExpectNear(image.At(20, 715), Rgba8::FromColor(RenderSettings::skyboxColor), 2, "sky at the left");
    // Below the centre: the floor's colour lit by the ambient light and the sun from above.
    auto* floor = GameObject::Find("Floor")->GetComponent<MeshRenderer>();
    auto* sun = GameObject::Find("Sun")->GetComponent<Light>();
    const Color albedo = floor->sharedMaterial()->GetColor("_Color");
    // The diffuse factor for a surface that faces straight up. A sun shining straight down has a
    // forward y of -1 and gives 1; one 30 degrees above the horizon gives 0.5; one from below
    // would be negative and is cut to 0.
    const float facing = std::max(0.0f, -sun->transform()->forward().y);
    // For example, an ambient part of 0.2 and a white sun of intensity 1 with a facing of 0.5 add
    // up to 0.7; an albedo of 0.5 then shows as 0.35.
    const Color light = RenderSettings::ambientLight * RenderSettings::ambientIntensity +
                        sun->color * (sun->intensity * facing);
    // Between the ground pads in front of the player and the objects behind them.
    ExpectNear(image.At(640, 300), Rgba8::FromColor(albedo * light), 4, "floor");
    EXPECT_TRUE(floor->isVisible());
}

} // namespace
} // namespace engine
