/*
 * Renders small UI scenes through a real GL context and checks single pixels of the finished
 * 320x180 frame. The fixture builds the context, the device and an engine with a scene renderer
 * and a UI renderer, then adds a camera that clears to blue and a canvas. A test adds graphics,
 * runs a frame and reads the pixels back, so whatever no graphic covers must read as pure blue.
 * Pixel coordinates count from the lower left, as the rects do, so a rect's numbers can be used
 * directly as sample points.
 */
#include "UiFixture.h"

#include "engine/core/Assets.h"
#include "engine/render/GlDevice.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderSystem.h"

namespace engine {
namespace {

// Real frames offscreen: an overlay canvas over a camera's blue background.
class GlUi : public ::testing::Test {
protected:
    // Without a GL context or device the test is skipped, not failed. A skip returns from here at
    // once and the test body does not run, but TearDown still does, so it may find these members
    // null.
    void SetUp() override {
        std::string error;
        context_ = GlContext::CreateOffscreen(320, 180, &error);
        if (!context_) GTEST_SKIP() << "no offscreen GL context: " << error;
        device_ = GlDevice::Create(*context_, &error);
        if (!device_) GTEST_SKIP() << error;
        harness_ = std::make_unique<testing::Harness>();
        harness_->LoadSceneJson(R"({"objects": []})", "UI", LoadSceneMode::Single);
        Engine& engine = harness_->engine();
        engine.AddSystem(std::make_unique<RenderSystem>(engine, *device_));
        engine.AddSystem(std::make_unique<UIRenderSystem>(engine, *device_));
        GameObject* eye = GameObject::Create("Camera");
        eye->tag = "MainCamera";
        auto* camera = eye->AddComponent<Camera>();
        // A solid clear gives each uncovered pixel the known value (0, 0, 255), which the tests
        // use both for "nothing drawn here" and as the backdrop for blending.
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color::Blue();
        canvas_ = RectTransform::Create("Canvas");
        canvas_->gameObject()->AddComponent<Canvas>();
    }
    // Takes things down in the reverse order of SetUp: the harness owns the engine, whose render
    // systems were given the device, and the device was created on the context. The asset cache is
    // emptied while the device still exists.
    void TearDown() override {
        harness_.reset();
        Assets::ClearCache();
        // Null after a skipped SetUp. The check comes after the harness is gone, so a GL error
        // raised while the scene is torn down fails the test too; 0 is GL_NO_ERROR.
        if (device_) {
            EXPECT_EQ(device_->TakeGlError(), 0u);
        }
        device_.reset();
        context_.reset();
    }
    // With both anchors and the pivot at (0, 0), anchoredPosition is the lower left corner in
    // canvas units and sizeDelta is the whole size: {20, 20} with {60, 40} covers x 20..80 and y
    // 20..60.
    RectTransform* Child(const std::string& name, Vector2 lowerLeft, Vector2 size) {
        RectTransform* rt = RectTransform::Create(name, canvas_);
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = lowerLeft;
        rt->sizeDelta = size;
        return rt;
    }

    // Declared in the order of creation, so that implicit destruction also runs harness, device,
    // context.
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GlDevice> device_;
    std::unique_ptr<testing::Harness> harness_;
    // Not owned here; it must not be used once harness_ has been reset.
    RectTransform* canvas_ = nullptr;
};

TEST_F(GlUi, AnImageAndATextDrawOverTheSceneWhereTheirRectsAre) {
    auto* image = Child("Image", {20, 20}, {60, 40})->gameObject()->AddComponent<UIImage>();
    image->color = Color::Red();
    // A half-filled image shows only its left half.
    auto* bar = Child("Bar", {20, 120}, {100, 20})->gameObject()->AddComponent<UIImage>();
    bar->color = Color::Green();
    bar->type = UIImage::Type::Filled;
    // The bar spans x 20..120, so half of it ends at x = 70: the sample at 40 is filled and the
    // one at 100 is empty.
    bar->fillAmount = 0.5f;
    auto* text = Child("Text", {160, 20}, {150, 100})->gameObject()->AddComponent<Text>();
    text->text = "\xE2\x96\x88\xE2\x96\x88"; // two full blocks
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::White();
    harness_->RunFrames(1);

    const Image frame = device_->ReadPixels(nullptr);
    auto at = [&](int x, int y) { return frame.At(x, y); };
    EXPECT_EQ(at(50, 40), (Rgba8{255, 0, 0, 255})) << "inside the image";
    EXPECT_EQ(at(10, 10), (Rgba8{0, 0, 255, 255})) << "the camera's background around it";
    EXPECT_EQ(at(40, 130), (Rgba8{0, 255, 0, 255})) << "the filled half";
    EXPECT_EQ(at(100, 130), (Rgba8{0, 0, 255, 255})) << "the empty half";
    // The glyphs cover the middle of the text's rect in white; its corners stay blue.
    int white = 0;
    // The text's rect is 160..310 by 20..120 with its centre at (235, 70), and this 70x40 window
    // has the same centre. Asking for both red and blue above 200 tells white from the blue
    // background, which has no red.
    for (int y = 50; y < 90; ++y)
        for (int x = 200; x < 270; ++x)
            white += at(x, y).r > 200 && at(x, y).b > 200 ? 1 : 0;
    EXPECT_GT(white, 40 * 40) << "the block glyphs are drawn";
    EXPECT_EQ(at(162, 22), (Rgba8{0, 0, 255, 255}));
}

TEST_F(GlUi, AMaskClipsItsChildrenAndAGroupFadesThem) {
    // The window covers x 100..200 and y 50..130. The inner image is centred on it and 300 wide,
    // so it would reach x 0..300 at y 70..110 if nothing clipped it. The samples at x 90 and 210
    // therefore lie on the image but outside the window, and (150, 120) lies in the window but
    // above the image.
    RectTransform* window = Child("Window", {100, 50}, {100, 80});
    window->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    window->gameObject()->AddComponent<UIImage>();
    RectTransform* inner = RectTransform::Create("Inner", window);
    inner->sizeDelta = {300, 40};
    inner->gameObject()->AddComponent<UIImage>()->color = Color::Red();
    window->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    harness_->RunFrames(1);

    const Image frame = device_->ReadPixels(nullptr);
    const Rgba8 mixed = frame.At(150, 90);
    // Alpha 0.5 mixes red and blue evenly, 127.5 each; the margin of 3 allows for rounding.
    EXPECT_NEAR(mixed.r, 128, 3) << "half red over blue";
    EXPECT_NEAR(mixed.b, 127, 3);
    EXPECT_EQ(frame.At(90, 90), (Rgba8{0, 0, 255, 255})) << "clipped left of the window";
    EXPECT_EQ(frame.At(210, 90), (Rgba8{0, 0, 255, 255})) << "clipped right of the window";
    EXPECT_EQ(frame.At(150, 120), (Rgba8{0, 0, 255, 255})) << "the mask's own graphic is hidden";
}

// A world canvas stands in the scene: a box between it and the camera hides it, one behind it does not.
TEST_F(GlUi, AWorldCanvasIsHiddenByTheSceneryInFrontOfIt) {
    struct Case {
        const char* name;
        float boxZ;
        Rgba8 centre;
    };
    const Case cases[] = {{"box in front", 3, {255, 0, 0, 255}}, {"box behind", 8, {0, 255, 0, 255}}};
    // From here on the canvas is measured in world units: it is a 2x2 square at z = 5, and the
    // panel fills it from corner to corner.
    canvas_->gameObject()->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    canvas_->SetPosition({0, 0, 5});
    canvas_->sizeDelta = {2, 2};
    Child("Panel", {0, 0}, {2, 2})->gameObject()->AddComponent<UIImage>()->color = Color::Green();
    GameObject* box = GameObject::Create("Box");
    box->AddComponent<MeshFilter>()->sharedMesh = CreatePrimitive(PrimitiveType::Box);
    // Unlit, so that the box arrives in the frame as exact red and can be compared without a
    // margin.
    auto unlit = std::make_shared<Material>("Unlit");
    unlit->SetColor("_Color", Color::Red());
    box->AddComponent<MeshRenderer>()->sharedMaterials = {unlit};
    for (const Case& c : cases) {
        // The same box is moved for each case, nearer than the canvas at z = 3 and beyond it at z
        // = 8, so only depth decides which colour the centre pixel gets.
        box->transform()->SetPosition({0, 0, c.boxZ});
        harness_->RunFrames(1);
        const Image frame = device_->ReadPixels(nullptr);
        EXPECT_EQ(frame.At(160, 90), c.centre) << c.name;
        EXPECT_EQ(frame.At(5, 5), (Rgba8{0, 0, 255, 255})) << c.name << ": the background around them";
    }
}

// A graphic's alpha is the product of the enabled groups from it up, through the objects above its
// canvas, stopping after a group that ignores its parents.
TEST_F(GlUi, GroupsFadeFromTheGraphicUpToOneThatIgnoresItsParents) {
    GameObject* holder = GameObject::Create("Holder");
    holder->AddComponent<CanvasGroup>()->alpha = 0.5f;
    canvas_->SetParent(holder->transform(), false);
    // Red squares 40 pixels wide at x, in panels that fill the canvas.
    auto image = [&](RectTransform* parent, float x) {
        RectTransform* rt = RectTransform::Create("Image", parent);
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {x, 20};
        rt->sizeDelta = {40, 40};
        rt->gameObject()->AddComponent<UIImage>()->color = Color::Red();
    };
    image(canvas_, 20);
    RectTransform* faded = Child("Faded", {0, 0}, {320, 180});
    // Multiplied with the holder's 0.5 this gives 0.25, and 0.25 * 255 is about 64 of red.
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    faded->gameObject()->AddComponent<CanvasGroup>()->SetEnabled(false);
    image(faded, 100);
    RectTransform* apart = Child("Apart", {0, 0}, {320, 180});
    // This group keeps its own alpha and ends the walk upwards, so the holder's 0.5 is not applied
    // and the square stays fully red.
    apart->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    image(apart, 180);
    harness_->RunFrames(1);

    const Image frame = device_->ReadPixels(nullptr);
    // Each x is the middle of a square: 20 + 20, 100 + 20 and 180 + 20.
    const struct {
        int x;
        int red;
        const char* what;
    } cases[] = {{40, 128, "the group above the canvas"},
                 {120, 64, "two groups, the disabled one aside"},
                 {200, 255, "a group that ignores its parents"}};
    for (const auto& c : cases) {
        EXPECT_NEAR(frame.At(c.x, 40).r, c.red, 3) << c.what;
        // Blue makes up what the fade leaves of red, so the two channels add up to 255.
        EXPECT_NEAR(frame.At(c.x, 40).b, 255 - c.red, 3) << c.what;
    }
}

// Sets every corner's alpha to 1, whatever the graphic's colour.
struct Opaque : Behaviour, IMeshModifier {
    // Touches only alpha and keeps the other channels, so a graphic coloured (1, 0, 0, 0) comes
    // out as opaque red.
    void ModifyMesh(std::vector<UIVertex>& quads) override {
        for (UIVertex& v : quads)
            v.color.a = 1;
    }
};

// A graphic at alpha 0 shows nothing, unless something beside it gives its corners an alpha again; parts
// added to an object after it was first drawn take effect.
TEST_F(GlUi, ATransparentGraphicShowsNothingUnlessAModifierMakesItOpaque) {
    const Rgba8 blue{0, 0, 255, 255}, red{255, 0, 0, 255};
    auto image = [&](const std::string& name, float x) {
        auto* g = Child(name, {x, 20}, {40, 40})->gameObject()->AddComponent<UIImage>();
        g->color = Color(1, 0, 0, 0);
        return g;
    };
    UIImage* clear = image("Clear", 20);
    UIImage* restored = image("Restored", 100);
    UIImage* later = image("Later", 180);
    restored->gameObject()->AddComponent<Opaque>();
    // Text is laid out as it is drawn, transparent or not.
    auto* text = Child("Text", {240, 20}, {60, 60})->gameObject()->AddComponent<Text>();
    text->text = "M";
    text->enableAutoSizing = true;
    text->fontSizeMin = 4;
    text->fontSizeMax = 200;
    text->color = Color(1, 1, 1, 0);
    harness_->RunFrames(1);
    Image frame = device_->ReadPixels(nullptr);
    EXPECT_EQ(frame.At(40, 40), blue) << "transparent";
    EXPECT_EQ(frame.At(120, 40), red) << "the modifier's alpha";
    EXPECT_EQ(frame.At(200, 40), blue);
    // Auto-size writes its result to fontSize, so the field shows that layout ran although the
    // letter leaves no pixel to look at.
    EXPECT_GT(text->fontSize, 14) << "auto-size ran for the transparent text";

    // Both changes come after a first frame has been drawn: one square gains a modifier and
    // another has its modifier disabled. The next frame must show both, so what was decided for
    // the first frame may not be kept.
    later->gameObject()->AddComponent<Opaque>();
    restored->gameObject()->GetComponent<Opaque>()->SetEnabled(false);
    harness_->RunFrames(1);
    frame = device_->ReadPixels(nullptr);
    EXPECT_EQ(frame.At(120, 40), blue) << "its modifier switched off";
    EXPECT_EQ(frame.At(200, 40), red) << "a modifier added after the first frame";
    clear->color.a = 1;
    harness_->RunFrames(1);
    EXPECT_EQ(device_->ReadPixels(nullptr).At(40, 40), red);
}

} // namespace
} // namespace engine
