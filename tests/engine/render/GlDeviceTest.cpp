/*
 * Draws small frames on an offscreen GL context and compares the pixels read back with colours
 * worked out by hand. The fixture creates the context and then the device on it, and skips the
 * test if either can't be had. A test begins a camera, which clears its target to the background
 * colour, then draws meshes or blits, and reads the target with ReadPixels. A null target stands
 * for the context's own 64 by 48 screen. Image rows run from bottom to top, so y = 0 is the lowest
 * row.
 */
#include "engine/render/GlDevice.h"
#include "engine/core/Log.h"
#include "engine/render/AlphaTexture.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {

// Real frames on whatever GL the machine offers offscreen (Mesa llvmpipe in CI).
class GlDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        context_ = GlContext::CreateOffscreen(64, 48, &error);
        if (!context_) {
            // Skipping in SetUp keeps the test body from running, so the tests use device_ without
            // checking it for null.
            GTEST_SKIP() << "no offscreen GL context: " << error;
        }
        device_ = GlDevice::Create(*context_, &error);
        if (!device_) {
            GTEST_SKIP() << error;
        }
    }

    void TearDown() override {
        // The pool outlives a test, so its textures are dropped while the device and context they
        // were used with still exist.
        RenderTexturePool::Shared().Clear();
        // TearDown runs after a skipped SetUp too, when there may be no device. Otherwise a GL
        // error that nobody has taken fails the test, even if all its pixels were right.
        if (device_) {
            EXPECT_EQ(device_->TakeGlError(), 0u);
        }
        // The device was created on the context, so it goes first.
        device_.reset();
        context_.reset();
    }

    // A camera at the origin looking along +Z.
    static CameraState Camera(std::shared_ptr<RenderTexture> target, Color background = Color::Blue()) {
        CameraState c;
        // The target's size is read here, before the pointer is moved into the state below.
        // Without a target the aspect is 4 / 3, that of the 64 by 48 screen.
        c.projection = PerspectiveProjection(
            60.0f, target ? float(target->Width()) / float(target->Height()) : 4.0f / 3.0f, 0.1f, 100.0f);
        c.view = ViewMatrix({0, 0, 0}, glm::quat(1, 0, 0, 0));
        c.backgroundColor = background;
        c.target = std::move(target);
        return c;
    }

    Material Unlit(Color color) {
        Material m(device_->Shaders().Find("Unlit"));
        m.SetColor("_Color", color);
        return m;
    }

    std::unique_ptr<GlContext> context_;
    // Declared after the context, so it would also be destroyed before it.
    std::unique_ptr<GlDevice> device_;
};

// Compares each channel on its own and names the position on failure. The default tolerance of 2
// steps out of 255 leaves room for rounding on different GL drivers.
void ExpectPixel(const Image& image, int x, int y, Rgba8 expected, int tolerance = 2) {
    const Rgba8 p = image.At(x, y);
    EXPECT_NEAR(p.r, expected.r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.g, expected.g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.b, expected.b, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.a, expected.a, tolerance) << "at " << x << "," << y;
}

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

TEST_F(GlDeviceTest, ClearColourReadsBackFromTargetsAndScreen) {
    // Width and height differ so that swapping them would show.
    auto target = std::make_shared<RenderTexture>(16, 8, 24);
    device_->BeginCamera(Camera(target, {0.2f, 0.4f, 0.6f, 1.0f}));
    const Image image = device_->ReadPixels(target.get());
    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 8);
    // 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153. Two opposite corners are read, so a clear
    // that covers only part of the target would be noticed.
    ExpectPixel(image, 0, 0, {51, 102, 153, 255});
    ExpectPixel(image, 15, 7, {51, 102, 153, 255});

    device_->BeginCamera(Camera(nullptr, Color::Green()));
    const Image screen = device_->ReadPixels(nullptr);
    ASSERT_EQ(screen.width, 64);
    ASSERT_EQ(screen.height, 48);
    ExpectPixel(screen, 32, 24, {0, 255, 0, 255});
}

TEST_F(GlDeviceTest, QuadInFrontOfTheCameraCoversTheCentreOnly) {
    auto target = std::make_shared<RenderTexture>(32, 32, 24);
    auto quad = CreatePrimitive(PrimitiveType::Quad);
    device_->BeginCamera(Camera(target));
    device_->DrawMesh(*quad, 0, Unlit(Color::Red()), 0, glm::translate(glm::mat4(1), {0, 0, 3}));
    const Image image = device_->ReadPixels(target.get());
    // At a distance of 3 the 60 degree view reaches 3 * tan(30) = 1.73 from its centre, more than
    // the quad does, so the corners keep the blue background.
    ExpectPixel(image, 16, 16, kRed);
    ExpectPixel(image, 0, 0, kBlue);
    ExpectPixel(image, 31, 31, kBlue);
}

TEST_F(GlDeviceTest, WorldAxesLandWhereALeftHandedCameraSeesThem) {
    auto target = std::make_shared<RenderTexture>(32, 32, 24);
    auto quad = CreatePrimitive(PrimitiveType::Quad);
    device_->BeginCamera(Camera(target));
    // +X is right and +Y up on screen; a quad turned to face +Z shows its back and is culled.
    device_->DrawMesh(*quad, 0, Unlit(Color::Red()), 0, glm::translate(glm::mat4(1), {1.2f, 1.2f, 4}));
    const glm::mat4 away =
        glm::rotate(glm::translate(glm::mat4(1), {-1.2f, -1.2f, 4}), glm::radians(180.0f), {0, 1, 0});
    device_->DrawMesh(*quad, 0, Unlit(Color::Green()), 0, away);
    // At a distance of 4 the view reaches 4 * tan(30) = 2.31 from its centre. An offset of 1.2
    // therefore lands near pixel 16 + 16 * 1.2 / 2.31 = 24, and one of -1.2 near pixel 8.
    const Image image = device_->ReadPixels(target.get());
    ExpectPixel(image, 24, 24, kRed); // upper right (rows run bottom to top)
    ExpectPixel(image, 8, 8, kBlue);  // lower left: the culled back face
    // Nothing was drawn at the upper left; a mirrored X axis would put the red quad here.
    ExpectPixel(image, 8, 24, kBlue);
}

TEST_F(GlDeviceTest, NearerSurfaceWinsTheDepthTest) {
    auto target = std::make_shared<RenderTexture>(16, 16, 24);
    auto quad = CreatePrimitive(PrimitiveType::Quad);
    device_->BeginCamera(Camera(target));
    // The nearer quad is drawn first. Without a depth test the green one drawn after it would
    // cover it.
    device_->DrawMesh(*quad, 0, Unlit(Color::Red()), 0, glm::translate(glm::mat4(1), {0, 0, 2}));
    device_->DrawMesh(*quad, 0, Unlit(Color::Green()), 0, glm::translate(glm::mat4(1), {0, 0, 3}));
    ExpectPixel(device_->ReadPixels(target.get()), 8, 8, kRed);
}

TEST_F(GlDeviceTest, UnsetPropertiesUseTheShaderDefaultNotTheLastMaterialsValue) {
    auto target = std::make_shared<RenderTexture>(16, 16, 24);
    auto quad = CreatePrimitive(PrimitiveType::Quad);
    Material plain(device_->Shaders().Find("Unlit"));
    device_->BeginCamera(Camera(target));
    device_->DrawMesh(*quad, 0, Unlit(Color::Red()), 0, glm::translate(glm::mat4(1), {0, 0, 3}));
    // Drawn nearer than the red quad and with the same shader. If the red were still set in the
    // program, this quad would be red instead of the default white.
    device_->DrawMesh(*quad, 0, plain, 0, glm::translate(glm::mat4(1), {0, 0, 2}));
    ExpectPixel(device_->ReadPixels(target.get()), 8, 8, {255, 255, 255, 255});
}

TEST_F(GlDeviceTest, TextureScaleAndOffsetMoveTheSampledTexels) {
    Image pixels(2, 1);
    pixels.At(0, 0) = kRed;
    pixels.At(1, 0) = kBlue;
    auto texture = std::make_shared<Texture2D>(pixels);
    // Point filtering keeps the two texels from blending, so each half of the target has one pure
    // colour.
    texture->SetFilter(FilterMode::Point);
    auto target = std::make_shared<RenderTexture>(16, 16, 0);
    Material m = Unlit(Color::White());
    m.SetMainTexture(texture);
    // This blit uses no material, so it shows the texture without any offset: red on the left,
    // blue on the right.
    device_->Blit(texture.get(), target.get());
    Image plain = device_->ReadPixels(target.get());
    ExpectPixel(plain, 2, 8, kRed);
    ExpectPixel(plain, 13, 8, kBlue);

    // Through a mesh draw, an offset of half the width swaps the halves.
    m.SetTextureOffset("_MainTex", {0.5f, 0.0f});
    CameraState camera = Camera(target, Color::Black());
    // A half height of 0.5 with an aspect of 1 shows a square of side 1 around the quad's centre,
    // so the halves of the texture fall on the halves of the target.
    camera.projection = OrthographicProjection(0.5f, 1.0f, 0.1f, 10.0f);
    device_->BeginCamera(camera);
    device_->DrawMesh(*CreatePrimitive(PrimitiveType::Quad), 0, m, 0,
                      glm::translate(glm::mat4(1), {0, 0, 1}));
    // The left half now samples from 0.5 to 1, the blue texel. The right half samples from 1 to
    // 1.5, which gives red because the texture repeats.
    Image shifted = device_->ReadPixels(target.get());
    ExpectPixel(shifted, 2, 8, kBlue);
    ExpectPixel(shifted, 13, 8, kRed);
}

TEST_F(GlDeviceTest, BlitThroughTintMultipliesTheSource) {
    auto source = std::make_shared<RenderTexture>(8, 8, 0);
    auto dest = std::make_shared<RenderTexture>(8, 8, 0);
    device_->BeginCamera(Camera(source, Color::White()));
    Material tint(device_->Shaders().Find("Tint"));
    tint.SetColor("_TintColor", {0.0f, 1.0f, 0.5f, 1.0f});
    device_->Blit(source.get(), dest.get(), &tint, 0);
    // White times the tint: 0.5 * 255 is 127.5, which rounds to 128.
    ExpectPixel(device_->ReadPixels(dest.get()), 4, 4, {0, 255, 128, 255});

    // In place: the device copies first instead of reading what it writes.
    device_->Blit(dest.get(), dest.get(), &tint, 0);
    // The tint has now been applied twice: blue goes from 128 to 64, while green times 1 stays at
    // 255.
    ExpectPixel(device_->ReadPixels(dest.get()), 4, 4, {0, 255, 64, 255});
}

TEST_F(GlDeviceTest, MultisampledTargetResolvesWhenReadAndWhenSampled) {
    auto quad = CreatePrimitive(PrimitiveType::Quad);
    // The tilt makes the quad's edges cut across pixels, so multisampling has partly covered
    // pixels to smooth.
    const glm::mat4 tilted =
        glm::rotate(glm::translate(glm::mat4(1), {0, 0, 3}), glm::radians(30.0f), {0, 0, 1});
    auto softEdges = [&](int msaa) {
        auto target = std::make_shared<RenderTexture>(32, 32, 24, RenderTextureFormat::RGBA8, msaa);
        device_->BeginCamera(Camera(target, Color::Black()));
        device_->DrawMesh(*quad, 0, Unlit(Color::White()), 0, tilted);
        const Image image = device_->ReadPixels(target.get());
        ExpectPixel(image, 16, 16, {255, 255, 255, 255});
        // Counts pixels that are neither nearly black nor nearly white. With white on black these
        // can only be blended edge pixels, so a single sample must give none.
        int partial = 0;
        for (const Rgba8& p : image.pixels)
            partial += p.r > 20 && p.r < 235;
        // Sampling the target resolves it as well.
        auto copy = std::make_shared<RenderTexture>(32, 32, 0);
        // The target was already resolved by ReadPixels when it held a white quad. Drawing it
        // again in red shows that the blit resolves anew, since an old result would give white.
        device_->BeginCamera(Camera(target, Color::Black()));
        device_->DrawMesh(*quad, 0, Unlit(Color::Red()), 0, tilted);
        device_->Blit(target.get(), copy.get());
        ExpectPixel(device_->ReadPixels(copy.get()), 16, 16, kRed);
        return partial;
    };
    EXPECT_EQ(softEdges(1), 0);
    // Four samples are asked for only where the device offers them; the single-sample check above
    // runs everywhere.
    if (device_->MaxSamples() >= 4) {
        EXPECT_GT(softEdges(4), 4);
    }
}

// A portal's target in view before its camera ever drew: it reads as a fresh target does, and takes no
// storage until something draws into it.
TEST_F(GlDeviceTest, ATargetSampledBeforeAnyDrawReadsTransparentBlackWithoutStorage) {
    auto unused = std::make_shared<RenderTexture>(1280, 720, 24);
    auto out = std::make_shared<RenderTexture>(8, 8, 0);
    // Fills the output with red first, so the transparent black read below must have come from the
    // blit.
    device_->BeginCamera(Camera(out, Color::Red()));
    device_->Blit(unused.get(), out.get());
    ExpectPixel(device_->ReadPixels(out.get()), 4, 4, Rgba8{0, 0, 0, 0});
    // Still no storage, even though the target has been sampled.
    EXPECT_EQ(unused->Gpu().resource, nullptr);

    // Beginning a camera is enough to count as drawing: its clear gives the target storage, and
    // the next blit carries the red across.
    device_->BeginCamera(Camera(unused, Color::Red()));
    device_->Blit(unused.get(), out.get());
    EXPECT_NE(unused->Gpu().resource, nullptr);
    ExpectPixel(device_->ReadPixels(out.get()), 4, 4, kRed);
}

// A texture read from a file is decoded for each upload: the first draw shows the file, and an edit
// shows at the next.
TEST_F(GlDeviceTest, AFileTextureDrawsItsFileAndThenItsEdits) {
    Image image(2, 1);
    image.At(0, 0) = kRed;
    image.At(1, 0) = kBlue;
    // Must last as long as the texture is used, because the pixels are read from the file again
    // when they are uploaded.
    const TempFolder folder;
    ASSERT_TRUE(WritePng((folder / "two.png").string(), image));
    std::string error;
    auto texture = Texture2D::LoadFile((folder / "two.png").string(), error);
    ASSERT_TRUE(texture) << error;
    texture->SetFilter(FilterMode::Point);
    auto out = std::make_shared<RenderTexture>(2, 1, 0);
    // Texture and output are both 2 by 1, so each output pixel shows exactly one texel.
    device_->Blit(texture.get(), out.get());
    ExpectPixel(device_->ReadPixels(out.get()), 0, 0, kRed);
    ExpectPixel(device_->ReadPixels(out.get()), 1, 0, kBlue);

    // The texture has been uploaded once by now, so the edit shows only if the next blit uploads
    // it again.
    texture->SetPixel(1, 0, kRed);
    device_->Blit(texture.get(), out.get());
    ExpectPixel(device_->ReadPixels(out.get()), 1, 0, kRed);
}

// A glyph atlas keeps one byte a pixel yet samples as white with that byte as alpha; an edit reaches
// the GPU at the next use.
TEST_F(GlDeviceTest, ACoverageTextureSamplesAsWhiteWithItsCoverageAsAlpha) {
    AlphaTexture atlas(2, 1);
    atlas.Set(1, 0, 128);
    auto out = std::make_shared<RenderTexture>(2, 1, 0);
    device_->Blit(&atlas, out.get());
    const Image image = device_->ReadPixels(out.get());
    // This pixel was never set, so its coverage is 0, yet its colour is still white. The blit
    // writes the source's alpha as it is instead of blending with what the output held.
    ExpectPixel(image, 0, 0, Rgba8{255, 255, 255, 0});
    ExpectPixel(image, 1, 0, Rgba8{255, 255, 255, 128});

    atlas.Set(0, 0, 255);
    device_->Blit(&atlas, out.get());
    ExpectPixel(device_->ReadPixels(out.get()), 0, 0, Rgba8{255, 255, 255, 255});
}

TEST_F(GlDeviceTest, DegenerateSizesDrawWithoutGlErrors) {
    // Sizes below 1 are raised to 1, as the read of the second texture, asked for as -1 by 0,
    // shows further down.
    auto target = RenderTexture::GetTemporary(0, -5, 24, RenderTextureFormat::RGBA16F, 4);
    device_->BeginCamera(Camera(target));
    // With an identity matrix the quad lies at the camera's own position, nearer than the near
    // plane of 0.1. The draw matters only for causing no GL error.
    device_->DrawMesh(*CreatePrimitive(PrimitiveType::Quad), 0, Unlit(Color::Red()), 0, glm::mat4(1));
    auto other = RenderTexture::GetTemporary(-1, 0);
    device_->Blit(target.get(), other.get());
    const Image image = device_->ReadPixels(other.get());
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 1);
    // Taken here as well as in TearDown, so that an error is reported while the temporaries are
    // still held.
    EXPECT_EQ(device_->TakeGlError(), 0u);
    RenderTexture::ReleaseTemporary(target);
    RenderTexture::ReleaseTemporary(other);
}

TEST_F(GlDeviceTest, FloatTargetsKeepValuesAboveOne) {
    for (RenderTextureFormat format : {RenderTextureFormat::RGBA16F, RenderTextureFormat::R11G11B10F}) {
        // Drawing to these formats is optional in GL, so a format the device lacks is passed over.
        if (!device_->SupportsFormat(format)) continue;
        auto hdr = std::make_shared<RenderTexture>(4, 4, 0, format);
        auto out = std::make_shared<RenderTexture>(4, 4, 0);
        // After the quarter tint, 4, 2 and 0.5 become 1, 0.5 and 0.125, read as 255, 128 and 32. A
        // target that clamped at 1 would give 64 for both red and green.
        device_->BeginCamera(Camera(hdr, {4.0f, 2.0f, 0.5f, 1.0f}));
        Material quarter(device_->Shaders().Find("Tint"));
        quarter.SetColor("_TintColor", {0.25f, 0.25f, 0.25f, 1.0f});
        device_->Blit(hdr.get(), out.get(), &quarter, 0);
        ExpectPixel(device_->ReadPixels(out.get()), 2, 2, {255, 128, 32, 255}, 3);
    }
}

TEST_F(GlDeviceTest, BloomPassesCutAtTheThresholdAndComposeOverTheBase) {
    if (!device_->SupportsFormat(RenderTextureFormat::RGBA16F)) {
        GTEST_SKIP() << "no half-float targets";
    }
    auto hdr = [] { return std::make_shared<RenderTexture>(8, 8, 0, RenderTextureFormat::RGBA16F); };
    // The output has 8 bits a channel and is shared by the reads below; the others are half-float,
    // so they can hold values above 1.
    auto source = hdr(), bright = hdr(), base = hdr(), out = std::make_shared<RenderTexture>(8, 8, 0);
    Material bloom(device_->Shaders().Find("Bloom"));
    Material quarter(device_->Shaders().Find("Tint"));
    quarter.SetColor("_TintColor", {0.25f, 0.25f, 0.25f, 1.0f});
    bloom.SetFloat("_Threshold", 1.0f);
    // Read a half-float target at a quarter of its value.
    auto read = [&](RenderTexture* t) {
        // A quarter brings values up to 4 into the range that the 8-bit output can hold.
        device_->Blit(t, out.get(), &quarter, 0);
        return device_->ReadPixels(out.get()).At(4, 4);
    };

    device_->BeginCamera(Camera(source, {0.5f, 0.5f, 0.5f, 1.0f}));
    // Pass 0 is the threshold cut; the composite further down uses pass 4.
    device_->Blit(source.get(), bright.get(), &bloom, 0);
    EXPECT_NEAR(read(bright.get()).r, 0, 1) << "below the threshold nothing blooms";

    device_->BeginCamera(Camera(source, {3.0f, 3.0f, 3.0f, 1.0f}));
    device_->Blit(source.get(), bright.get(), &bloom, 0);
    // 3 minus the threshold of 1 leaves 2, which at a quarter reads as 0.5 * 255 = 127.5.
    EXPECT_NEAR(read(bright.get()).r, 128, 2) << "3 keeps what lies above the threshold of 1";

    // The composite adds the bloom over the base as it is below the knee of 0.8; above it the sum
    // rolls off to full brightness at most, keeping its hue.
    struct Case {
        Color base, bloom;
        float r, g, b; // read at a quarter
    };
    // In the first row red is 0.2 + 2 * 0.1 = 0.4, below the knee, and reads as 0.4 / 4 * 255 =
    // 25.5. In the second row the largest sum is 2.8, so all three channels are divided by it: red
    // becomes 2.2 / 2.8 = 0.79 and reads as 50.1, where the plain sum would give about 140.
    const Case cases[] = {
        {{0.2f, 0.1f, 0.05f, 1.0f}, {0.1f, 0.1f, 0.1f, 1.0f}, 25.5f, 19.1f, 15.9f}, // (base + 2 bloom) / 4
        {{0.2f, 0.4f, 0.8f, 1.0f},
         {1.0f, 1.0f, 1.0f, 1.0f},
         50.1f,
         54.6f,
         63.75f}, // (2.2, 2.4, 2.8) / 2.8 / 4
    };
    // Set once for all rows: the material keeps the same target while the loop changes the colour
    // in it.
    bloom.SetTexture("_BaseTex", base);
    bloom.SetFloat("_Intensity", 2.0f);
    for (const Case& k : cases) {
        device_->BeginCamera(Camera(base, k.base));
        // The bloom colour is cleared straight into the texture, without the threshold pass, so
        // these rows test the composite alone.
        device_->BeginCamera(Camera(bright, k.bloom));
        auto composed = hdr();
        device_->Blit(bright.get(), composed.get(), &bloom, 4);
        const Rgba8 c = read(composed.get());
        EXPECT_NEAR(c.r, k.r, 2);
        EXPECT_NEAR(c.g, k.g, 2);
        EXPECT_NEAR(c.b, k.b, 2);
    }
}

TEST_F(GlDeviceTest, LitSurfaceTakesTheSunAndAmbient) {
    auto target = std::make_shared<RenderTexture>(8, 8, 24);
    auto quad = CreatePrimitive(PrimitiveType::Quad);
    Material lit(device_->Shaders().Find("Lit"));
    auto brightness = [&](bool sun) {
        LightingState lighting;
        lighting.ambient = {0.2f, 0.2f, 0.2f, 1.0f};
        lighting.sun.enabled = sun;
        lighting.sun.direction = {0, 0, 1}; // shining on the quad's front
        lighting.sun.intensity = 0.5f;
        device_->SetLighting(lighting);
        device_->BeginCamera(Camera(target, Color::Black()));
        device_->DrawMesh(*quad, 0, lit, 0, glm::translate(glm::mat4(1), {0, 0, 2}));
        return device_->ReadPixels(target.get()).At(4, 4).r;
    };
    // Ambient alone gives 0.2 * 255 = 51. The sun adds its intensity of 0.5 in full because it
    // shines straight at the quad: 0.7 * 255 = 178.5.
    EXPECT_NEAR(brightness(false), 51, 2);
    EXPECT_NEAR(brightness(true), 178, 2);
}

TEST_F(GlDeviceTest, LitSurfaceTakesPointLightsAndFogOnlyInTheFramesThatHaveThem) {
    auto target = std::make_shared<RenderTexture>(8, 8, 24);
    auto quad = CreatePrimitive(PrimitiveType::Quad);
    Material lit(device_->Shaders().Find("Lit"));
    struct Case {
        const char* what;
        bool pointLight, fog;
        Rgba8 expected;
    };
    // Ambient 0.2; a light 1 in front of the quad at half intensity adds 0.5 * 0.9^2; fog halfway to
    // its end mixes in half of its red. Each frame after one with other lighting, so that a program
    // built for one set of lights never serves another.
    const Case cases[] = {
        {"ambient only", false, false, {51, 51, 51, 255}},
        {"point light", true, false, {154, 154, 154, 255}},
        {"ambient only again", false, false, {51, 51, 51, 255}},
        {"fog", false, true, {153, 26, 26, 255}},
        {"point light and fog", true, true, {205, 77, 77, 255}},
        {"ambient only at last", false, false, {51, 51, 51, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LightingState lighting;
        lighting.ambient = {0.2f, 0.2f, 0.2f, 1.0f};
        // The light is 1 away from the quad and has a range of 10, which fits the factor 0.9 = 1 -
        // 1 / 10. The sum 0.2 + 0.405 = 0.605 reads as 154.
        if (c.pointLight) lighting.pointLights.push_back({{0, 0, 1}, Color::White(), 0.5f, 10.0f});
        if (c.fog) {
            // The quad at z = 2 is halfway between 0 and 4. Red becomes (0.2 + 1) / 2 = 0.6, or
            // 153, and the other channels 0.2 / 2 = 0.1, or 26.
            lighting.fog.mode = FogMode::Linear;
            lighting.fog.color = Color::Red();
            lighting.fog.start = 0.0f;
            lighting.fog.end = 4.0f;
        }
        device_->SetLighting(lighting);
        device_->BeginCamera(Camera(target, Color::Black()));
        device_->DrawMesh(*quad, 0, lit, 0, glm::translate(glm::mat4(1), {0, 0, 2}));
        // With light and fog together the fog is mixed in last: red is (0.605 + 1) / 2 = 0.80, or
        // 205, and green 0.605 / 2 = 0.30, or 77.
        ExpectPixel(device_->ReadPixels(target.get()), 4, 4, c.expected);
    }
}

TEST_F(GlDeviceTest, EachCameraAndBlitDrawsWithItsOwnView) {
    auto first = std::make_shared<RenderTexture>(32, 32, 24);
    auto copy = std::make_shared<RenderTexture>(32, 32, 0);
    auto second = std::make_shared<RenderTexture>(32, 32, 24);
    auto quad = CreatePrimitive(PrimitiveType::Quad);
    const Material red = Unlit(Color::Red());
    const glm::mat4 ahead = glm::translate(glm::mat4(1), {0, 0, 3});
    device_->BeginCamera(Camera(first));
    device_->DrawMesh(*quad, 0, red, 0, ahead);
    // The same program through a blit (no view at all), then for a camera standing further right.
    device_->Blit(first.get(), copy.get(), &red);
    CameraState right = Camera(second);
    // From x = 1.2 the quad appears to the left. The view reaches 1.73 at a distance of 3, so its
    // centre moves to about 16 - 16 * 1.2 / 1.73 = 5.
    right.view = ViewMatrix({1.2f, 0, 0}, glm::quat(1, 0, 0, 0));
    device_->BeginCamera(right);
    device_->DrawMesh(*quad, 0, red, 0, ahead);

    // The targets are read only after all the drawing is done, so a later draw that landed in an
    // earlier target would show.
    ExpectPixel(device_->ReadPixels(first.get()), 16, 16, kRed);
    const Image copied = device_->ReadPixels(copy.get());
    ExpectPixel(copied, 16, 16, kRed);
    ExpectPixel(copied, 0, 0, {0, 0, 0, 255}); // blue through a red tint
    const Image seen = device_->ReadPixels(second.get());
    ExpectPixel(seen, 16, 16, kBlue);
    ExpectPixel(seen, 4, 16, kRed);
}

TEST_F(GlDeviceTest, EveryShippedShaderBuilds) {
    const std::filesystem::path root = device_->Shaders().Root();
    ASSERT_TRUE(std::filesystem::exists(root)) << root;
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        if (entry.path().extension() != ".glsl") continue;
        // A new capture for each shader, so that a logged error is counted against the shader that
        // caused it.
        LogCapture log;
        const std::string name = entry.path().stem().string();
        EXPECT_TRUE(device_->Shaders().Find(name)) << name;
        EXPECT_EQ(log.Count(LogLevel::Error), 0u) << name;
        ++checked;
    }
    // Without this an empty folder would pass.
    EXPECT_GT(checked, 0);
}

TEST_F(GlDeviceTest, CompileErrorsNameTheFileAndLine) {
    LogCapture log;
    const std::string text = "#vertex\n"
                             "void main() { gl_Position = vec4(0.0); }\n"
                             "#fragment\n"
                             "void main() { FragColor = undefinedThing; }\n";
    // The last argument is the name that the error message must show; the source itself comes from
    // the string.
    EXPECT_FALSE(device_->Shaders().AddFromSource("Broken", text, "shaders/Broken.glsl"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "shaders/Broken.glsl:4"))
        << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "fragment"));
}

} // namespace
} // namespace engine
