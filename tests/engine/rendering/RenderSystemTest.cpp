/*
 * Checks how a frame is put together: what each camera draws and in which order, which lighting
 * reaches the device, how materials are copied per renderer, and how the hooks and image effects
 * on a camera's object run. The tests build a scene on a recording device, run frames through the
 * harness and then read the recorded draws, statistics, lighting and pixels. Hooks write into one
 * list shared by the whole process, which the image effect fixture empties before each test. Some
 * results hold only from the second frame on, because a hook is first asked whether it has an
 * image effect.
 */
#include "RenderingFixture.h"

#include "engine/core/Log.h"
#include "engine/render/DeviceProfile.h"
#include "engine/render/ShaderSource.h"
#include "engine/rendering/Light.h"

namespace engine {
namespace {

class RenderSystemNull : public ::testing::Test {
protected:
    // The recording device lists draws by material name, so a name of its own lets a test
    // recognise each shape.
    std::shared_ptr<Material> Named(const std::string& name, const Color& c = Color::White()) {
        auto m = test::UnlitMaterial(c);
        m->name = name;
        return m;
    }

    // Declared before the scene, which refers to it until it is destroyed.
    test::RecordingDevice device{320, 180};
    test::SceneRender scene{device};
};

TEST_F(RenderSystemNull, CullingMaskViewAndEnabledDecideWhatIsDrawnAndVisible) {
    Camera* camera = scene.AddCamera("Camera");
    // One bit for each layer: bits 0 and 3 make 9. A renderer on layer 5 has bit value 32, and 9 &
    // 32 is 0, so it is left out.
    camera->cullingMask = (1 << 0) | (1 << 3);
    auto m = Named("m");
    MeshRenderer* layer0 = scene.AddShape("L0", PrimitiveType::Box, {0, 0, 5}, m, 0);
    MeshRenderer* layer3 = scene.AddShape("L3", PrimitiveType::Box, {1, 0, 5}, m, 3);
    MeshRenderer* layer5 = scene.AddShape("L5", PrimitiveType::Box, {-1, 0, 5}, m, 5);
    MeshRenderer* behind = scene.AddShape("Behind", PrimitiveType::Box, {0, 0, -5}, m, 0);
    MeshRenderer* off = scene.AddShape("Off", PrimitiveType::Box, {0, 1, 5}, m, 0);
    off->SetEnabled(false);

    scene.harness.RunFrames(1);
    // Five shapes less three: one is on a masked layer, one is behind the camera and one is
    // disabled.
    EXPECT_EQ(device.Stats().drawCalls, 2);
    EXPECT_TRUE(layer0->isVisible());
    EXPECT_TRUE(layer3->isVisible());
    EXPECT_FALSE(layer5->isVisible());
    EXPECT_FALSE(behind->isVisible());
    EXPECT_FALSE(off->isVisible());

    // A second camera that sees layer 5 makes it visible; the first camera's mask no longer shows 3.
    camera->cullingMask = 1 << 0;
    Camera* other = scene.AddCamera("Other");
    other->cullingMask = 1 << 5;
    scene.harness.RunFrames(1);
    EXPECT_EQ(device.Stats().cameras, 2);
    EXPECT_EQ(device.Stats().drawCalls, 2);
    // Visibility is worked out anew each frame over all cameras: one that draws the renderer is
    // enough, and layer3 loses the visibility it had a frame ago.
    EXPECT_TRUE(layer0->isVisible());
    EXPECT_FALSE(layer3->isVisible());
    EXPECT_TRUE(layer5->isVisible());

    // Turning round shows the box behind.
    camera->transform()->SetEulerAngles({0, 180, 0});
    scene.harness.RunFrames(1);
    EXPECT_TRUE(behind->isVisible());
    // The other camera still looks ahead but draws only layer 5, so it does not keep this box
    // visible.
    EXPECT_FALSE(layer0->isVisible());
}

TEST_F(RenderSystemNull, OpaqueFrontToBackThenTransparentBackToFront) {
    scene.AddCamera("Camera");
    // The shader puts these materials into the transparent queue; only the name differs between
    // them.
    auto transparent = [&](const std::string& name) {
        auto m = std::make_shared<Material>("LitTransparent");
        m->name = name;
        return m;
    };
    // Added in mixed order, so the expected order can only come from sorting.
    scene.AddShape("far glass", PrimitiveType::Quad, {0, 0, 9}, transparent("far glass"));
    scene.AddShape("far", PrimitiveType::Box, {0, 0, 8}, Named("far"));
    scene.AddShape("near glass", PrimitiveType::Quad, {0, 0, 3}, transparent("near glass"));
    scene.AddShape("near", PrimitiveType::Box, {0, 0, 2}, Named("near"));
    auto overlay = Named("overlay");
    // A queue below the first transparent one still counts as opaque, so this box is drawn before
    // both panes of glass.
    overlay->SetRenderQueue(kFirstTransparentQueue - 100);
    scene.AddShape("overlay", PrimitiveType::Box, {0, 0, 20}, overlay);

    scene.harness.RunFrames(1);
    // Opaque by rising distance, 2, 8 and then 20, so that near shapes hide far ones early; then
    // glass by falling distance, 9 before 3, because blending needs what lies behind to be there
    // already.
    const std::vector<std::string> expected = {"near", "far", "overlay", "far glass", "near glass"};
    EXPECT_EQ(device.draws, expected);
}

TEST_F(RenderSystemNull, ExtraMaterialSlotsDrawTheLastSubmeshAgain) {
    scene.AddCamera("Camera");
    MeshRenderer* r = scene.AddShape("Box", PrimitiveType::Box, {0, 0, 5}, Named("base"));
    // The box has no submesh of its own for this slot, so the material is laid over the last one
    // in a second draw.
    r->sharedMaterials.push_back(Named("overlay"));
    // An empty slot is passed over: three slots, two draws.
    r->sharedMaterials.push_back(nullptr);
    scene.harness.RunFrames(1);
    const std::vector<std::string> expected = {"base", "overlay"};
    EXPECT_EQ(device.draws, expected);
}

TEST_F(RenderSystemNull, LightsAndRenderSettingsReachTheDevice) {
    scene.AddCamera("Camera");
    scene.AddShape("Box", PrimitiveType::Box, {0, 0, 5}, Named("m"));
    GameObject* sun = GameObject::Create("Sun");
    // A quarter turn about x takes forward from +Z to -Y, so the light shines straight down.
    sun->transform()->SetEulerAngles({90, 0, 0});
    // The type is left at its default, which is the directional light that the device receives as
    // the sun.
    auto* sunLight = sun->AddComponent<Light>();
    sunLight->color = Color::Yellow();
    sunLight->intensity = 0.5f;
    // Five point lights: the four nearest the camera are used.
    for (int i = 0; i < 5; ++i) {
        GameObject* go = GameObject::Create("Point" + std::to_string(i));
        // They stand at z 10, 8, 6, 4 and 2, created from far to near. The camera at the origin
        // keeps 2 to 8 and drops 10, and the list comes out nearest first, so it has been sorted.
        go->transform()->SetPosition({0, 0, 10.0f - 2.0f * i});
        go->AddComponent<Light>()->type = LightType::Point;
    }
    RenderSettings::ambientLight = {0.5f, 0.25f, 0.0f, 1.0f};
    RenderSettings::ambientIntensity = 2.0f;
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;

    scene.harness.RunFrames(1);
    // One camera in one frame sets the lighting once.
    ASSERT_EQ(device.lighting.size(), 1u);
    const LightingState& l = device.lighting[0];
    EXPECT_TRUE(l.sun.enabled);
    EXPECT_NEAR(l.sun.direction.y, -1.0f, 1e-5f);
    EXPECT_EQ(l.sun.color, Color::Yellow());
    EXPECT_FLOAT_EQ(l.sun.intensity, 0.5f);
    ASSERT_EQ(l.pointLights.size(), 4u);
    EXPECT_FLOAT_EQ(l.pointLights[0].position.z, 2.0f);
    EXPECT_FLOAT_EQ(l.pointLights[3].position.z, 8.0f);
    // Ambient colour times intensity: 0.5 * 2 is 1 and 0.25 * 2 is 0.5. Alpha stays at 1.
    EXPECT_EQ(l.ambient, Color(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(l.fog.mode, FogMode::Linear);
}

TEST_F(RenderSystemNull, SkyboxCamerasClearToTheSkyColourSolidOnesToTheirBackground) {
    Camera* camera = scene.AddCamera("Camera");
    // The scene has no shapes, so each pixel of this small target shows the clear colour alone.
    camera->targetTexture = std::make_shared<RenderTexture>(8, 8, 24);
    RenderSettings::skyboxColor = Color::Green();
    camera->clearFlags = CameraClearFlags::Skybox;
    scene.harness.RunFrames(1);
    EXPECT_EQ(device.ReadPixels(camera->targetTexture.get()).At(4, 4), (Rgba8{0, 255, 0, 255}));
    // The sky colour is still green, so blue can only come from the camera's own background.
    camera->clearFlags = CameraClearFlags::SolidColor;
    scene.harness.RunFrames(1);
    EXPECT_EQ(device.ReadPixels(camera->targetTexture.get()).At(4, 4), (Rgba8{0, 0, 255, 255}));
}

// Per-renderer material instances.
TEST_F(RenderSystemNull, MaterialsAreCopiedPerRendererOnFirstAccessSharedOnesStayShared) {
    auto shared = Named("Stone", Color::White());
    MeshRenderer* a = scene.AddShape("A", PrimitiveType::Box, {0, 0, 5}, shared);
    MeshRenderer* b = scene.AddShape("B", PrimitiveType::Box, {1, 0, 5}, shared);
    // sharedMaterial only reads the slot and makes no copy.
    EXPECT_EQ(a->sharedMaterial(), shared.get());

    // The first call to material copies the shared one, puts the copy into the renderer's slot and
    // returns it, so the change reaches this renderer alone.
    a->material()->SetColor("_Color", Color::Red());
    EXPECT_EQ(shared->GetColor("_Color"), Color::White()) << "the asset is untouched";
    EXPECT_EQ(b->sharedMaterial(), shared.get());
    EXPECT_NE(a->sharedMaterial(), shared.get()) << "the renderer now draws its own copy";
    EXPECT_EQ(a->sharedMaterial()->GetColor("_Color"), Color::Red());
    EXPECT_EQ(a->material(), a->material()) << "copied once";

    // Copy the array, change a slot, assign it back: the new slot is copied on the next access, the
    // instance already owned is kept.
    auto list = a->materials();
    // Kept only to compare addresses later; the list and the renderer own the material.
    Material* own = list[0].get();
    list.push_back(shared);
    a->SetMaterials(list);
    // SetMaterials stores what it is given. The copy of the new slot waits until materials is
    // called again.
    EXPECT_EQ(a->sharedMaterials[1].get(), shared.get());
    // Ownership is tracked by slot: slot 0 is already the renderer's own and comes back unchanged,
    // slot 1 is still the shared asset and is copied now.
    auto again = a->materials();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].get(), own);
    EXPECT_NE(again[1].get(), shared.get());
    again[1]->SetColor("_Color", Color::Green());
    EXPECT_EQ(shared->GetColor("_Color"), Color::White());
}

// Calls on the camera's object, in order.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Notes each hook call under its label. With effect set it acts as an image effect that copies its
// source; otherwise it answers that it has none.
struct Hooked : Behaviour {
    std::string label;
    bool effect = false;
    // Not owned, and possibly a pooled temporary that has already been handed back, so it is good
    // for looking at right after the frame. A null destination stands for the screen.
    RenderTexture* lastSource = nullptr;
    RenderTexture* lastDestination = nullptr;
    RenderSystem* system = nullptr;
    void OnPreRender() override { Calls().push_back("pre " + label); }
    void OnPostRender() override { Calls().push_back("post " + label); }
    bool OnRenderImage(RenderTexture* src, RenderTexture* dst) override {
        // Noted before the answer, so a question answered with false shows in the list as well.
        Calls().push_back("image " + label);
        // Leaves the last source and destination as they were, so they tell of real effects only.
        if (!effect) return false;
        lastSource = src;
        lastDestination = dst;
        system->device().Blit(src, dst);
        return true;
    }
};

class ImageEffects : public RenderSystemNull {
protected:
    // The order of the Add calls is the order of the components, and so the order in which the
    // effects run. The fields have to be set before the first frame.
    Hooked* Add(Camera* camera, const std::string& label, bool effect) {
        auto* h = camera->gameObject()->AddComponent<Hooked>();
        h->label = label;
        h->effect = effect;
        h->system = scene.system;
        return h;
    }
    // The list outlives the tests, so each one starts by emptying it.
    void SetUp() override { Calls().clear(); }
};

TEST_F(ImageEffects, ChainRunsInComponentOrderAndEndsInTheCameraTarget) {
    Camera* camera = scene.AddCamera("Camera");
    camera->targetTexture = std::make_shared<RenderTexture>(64, 32, 24);
    Hooked* a = Add(camera, "a", true);
    Add(camera, "look", false);
    Hooked* c = Add(camera, "c", true);

    // Each is asked once on a pixel whether it has an effect; then the chain runs.
    scene.harness.RunFrames(1);
    // Three image calls come from the question, one for each behaviour, and two more from the
    // chain, which leaves out look. The pre and post hooks run for all three whether or not they
    // have an effect.
    const std::vector<std::string> first = {"pre a",      "pre look",  "pre c",   "image a",
                                            "image look", "image c",   "image a", "image c",
                                            "post a",     "post look", "post c"};
    EXPECT_EQ(Calls(), first);
    ASSERT_NE(a->lastSource, nullptr);
    // With effects present the camera draws into a temporary of the target's size and depth
    // instead of the target, so that the first effect has something to read.
    EXPECT_NE(a->lastSource, camera->targetTexture.get());
    EXPECT_EQ(a->lastSource->Width(), 64);
    EXPECT_EQ(a->lastSource->DepthBits(), 24);
    EXPECT_EQ(c->lastSource, a->lastDestination) << "each effect reads the one before";
    // Only the last effect writes the real target; the ones before it write temporaries.
    EXPECT_EQ(c->lastDestination, camera->targetTexture.get());
    EXPECT_EQ(RenderTexturePool::Shared().InUse(), 0u) << "temporaries go back";

    // A behaviour without an effect is not asked again.
    Calls().clear();
    // The answers are remembered from the first frame, so the three questions are gone and only
    // the chain's two image calls remain.
    scene.harness.RunFrames(1);
    const std::vector<std::string> second = {"pre a",   "pre look", "pre c",     "image a",
                                             "image c", "post a",   "post look", "post c"};
    EXPECT_EQ(Calls(), second);

    // Without a target the last effect writes to the screen.
    camera->targetTexture.reset();
    scene.harness.RunFrames(1);
    EXPECT_EQ(c->lastDestination, nullptr);

    // Disabled effects are left out.
    a->SetEnabled(false);
    c->SetEnabled(false);
    scene.harness.RunFrames(1);
    // With no effect left the camera draws directly to the screen and nothing is copied.
    EXPECT_EQ(device.Stats().blits, 0);
}

TEST_F(ImageEffects, AnEffectThatStopsAnsweringLeavesTheImageCopiedToTheTarget) {
    Camera* camera = scene.AddCamera("Camera");
    camera->targetTexture = std::make_shared<RenderTexture>(16, 16, 24);
    Hooked* a = Add(camera, "a", true);
    Add(camera, "look", false);
    scene.harness.RunFrames(1);
    // The behaviour after it has no effect, so this one is the last of the chain although another
    // component follows.
    EXPECT_EQ(a->lastDestination, camera->targetTexture.get()) << "known to have none, look is left out";
    EXPECT_EQ(device.Stats().blits, 2) << "the effect's blit on the pixel, then into the target";
    // The question comes before the chain, so what is remembered is the full-size source and not
    // the single pixel.
    EXPECT_EQ(a->lastSource->Width(), 16);
    scene.harness.RunFrames(1);
    // The question is not repeated, so only the chain's own blit is left.
    EXPECT_EQ(device.Stats().blits, 1);

    // This frame's image still reaches the target; afterwards the behaviour is left out.
    a->effect = false;
    scene.harness.RunFrames(1);
    EXPECT_EQ(device.Stats().blits, 1) << "the copy into the target";
    scene.harness.RunFrames(1);
    // Once it is known to have no effect, the camera draws straight into the target.
    EXPECT_EQ(device.Stats().blits, 0);
    EXPECT_EQ(device.ReadPixels(camera->targetTexture.get()).At(0, 0), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(RenderTexturePool::Shared().InUse(), 0u);
}

// A camera whose hooks have no effect draws straight into its target: no full-size temporary is taken.
TEST_F(ImageEffects, PlainHooksTakeNoFullSizeTemporary) {
    Camera* camera = scene.AddCamera("Camera");
    camera->targetTexture = std::make_shared<RenderTexture>(64, 32, 24);
    Add(camera, "look", false);
    Add(camera, "other", false);
    // Emptied first, because the pool keeps textures for reuse and the size would count those of
    // earlier tests.
    RenderTexturePool::Shared().Clear();
    scene.harness.RunFrames(1);
    // One source and one destination. Both hooks are asked with the same pair, so a second hook
    // adds none.
    EXPECT_EQ(RenderTexturePool::Shared().Size(), 2u) << "only the two pixels of the question";
}

// Gives its camera a target just before it renders and takes it away afterwards, so between frames
// the camera has none. It works only because the target is looked up after the pre-render hook has
// run.
struct Redirect : Behaviour {
    std::shared_ptr<RenderTexture> target = std::make_shared<RenderTexture>(32, 32, 24);
    void OnPreRender() override { GetComponent<Camera>()->targetTexture = target; }
    void OnPostRender() override { GetComponent<Camera>()->targetTexture.reset(); }
};

TEST_F(ImageEffects, PreRenderMayRedirectTheCameraForThisFrame) {
    Camera* camera = scene.AddCamera("Camera");
    camera->backgroundColor = Color::Red();
    auto* redirect = camera->gameObject()->AddComponent<Redirect>();
    // The first frame asks the hook for an image effect through a temporary; the null device's copy
    // carries no colour, so look at the second.
    scene.harness.RunFrames(2);
    EXPECT_EQ(device.ReadPixels(redirect->target.get()).At(1, 1), (Rgba8{255, 0, 0, 255}));
    // The post-render hook has already taken the target away again.
    EXPECT_EQ(camera->targetTexture, nullptr);
    EXPECT_NE(device.ReadPixels(nullptr).At(1, 1), (Rgba8{255, 0, 0, 255})) << "the screen was not drawn";
}

TEST_F(ImageEffects, OnlyTheMainCameraDrawsIntoTheScreen) {
    Camera* main = scene.AddCamera("Main");
    main->backgroundColor = Color::Green();
    Camera* portal = scene.AddCamera("Portal");
    // Any tag but the main camera's bars it from the screen.
    portal->gameObject()->tag = "Portal Camera";
    portal->depth = 1;
    portal->backgroundColor = Color::Red();
    scene.AddShape("Box", PrimitiveType::Box, {0, 0, 5}, Named("box"));
    // Starts capturing before the first frame, which is when the error is logged.
    LogCapture log;

    // Drawn after the main camera, the untargeted portal camera would cover the screen: it is refused,
    // and said so once, not every frame.
    scene.harness.RunFrames(3);
    // The statistics cover the last frame and count only cameras that were drawn, not the refused
    // one.
    EXPECT_EQ(device.Stats().cameras, 1);
    EXPECT_EQ(device.ReadPixels(nullptr).At(1, 1), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Portal'"));

    // With a target of its own, or one set by its pre-render hook, it draws there.
    auto* redirect = portal->gameObject()->AddComponent<Redirect>();
    // The hook sets the target before the check for the screen, so the camera is drawn in both
    // frames although its target is null in between.
    scene.harness.RunFrames(2);
    EXPECT_EQ(device.Stats().cameras, 2);
    EXPECT_EQ(device.ReadPixels(redirect->target.get()).At(1, 1), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(device.ReadPixels(nullptr).At(1, 1), (Rgba8{0, 255, 0, 255}));
    // Left on, the hook would replace the target set by hand on the next line and clear it after
    // the frame.
    redirect->SetEnabled(false);
    portal->targetTexture = std::make_shared<RenderTexture>(8, 8, 24);
    scene.harness.RunFrames(1);
    EXPECT_EQ(device.Stats().cameras, 2);
    // Still the single message from the first frames: neither way of giving a target adds another.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(ImageEffects, CamerasRenderInDepthOrder) {
    // Added as late, early, middle, so neither this order nor its reverse gives the expected one.
    // The middle camera keeps its default depth, which lies between -1 and 5.
    Camera* late = scene.AddCamera("Late");
    late->depth = 5;
    Camera* early = scene.AddCamera("Early");
    early->depth = -1;
    Camera* middle = scene.AddCamera("Middle");
    Add(late, "late", false);
    Add(early, "early", false);
    Add(middle, "middle", false);
    scene.harness.RunFrames(1);
    ASSERT_GE(Calls().size(), 3u);
    EXPECT_EQ(Calls()[0], "pre early");
    // Keeps only the entries that start with "pre ", since the first frame also lists the image
    // questions and the post calls. The lambda runs on the spot so that the result can be const.
    const std::vector<std::string> pres = [] {
        std::vector<std::string> p;
        for (auto& c : Calls())
            if (c.rfind("pre ", 0) == 0) p.push_back(c);
        return p;
    }();
    const std::vector<std::string> expected = {"pre early", "pre middle", "pre late"};
    EXPECT_EQ(pres, expected);
}

// The profile splits a frame by camera kind, and waits for the device only while it is on.
TEST(RenderProfile, SectionsTimeTheMainCameraApartFromTheOthersOnlyWhileEnabled) {
    // Counts how often the renderer waits for the device, which is costly and so must not happen
    // with the profile off.
    struct CountingDevice : test::RecordingDevice {
        using RecordingDevice::RecordingDevice;
        int finishes = 0;
        void Finish() override { ++finishes; }
    } device{320, 180};
    test::SceneRender scene{device};
    scene.AddCamera("Main");
    Camera* portal = scene.AddCamera("Portal");
    // Untagged and with its own target, this camera is timed under the other cameras and is still
    // allowed to draw.
    portal->gameObject()->tag = "Untagged";
    portal->targetTexture = std::make_shared<RenderTexture>(64, 64, 24);

    // The profile is off by default, so this frame must leave neither sections nor waits.
    scene.harness.RunFrames(1);
    EXPECT_TRUE(device.Profile().Sections().empty());
    EXPECT_EQ(device.finishes, 0);

    device.Profile().SetEnabled(true);
    scene.harness.RunFrames(2);
    std::vector<std::string> names;
    // Times add up under one name for each kind of camera, so two frames still give two entries. A
    // section may be too short to measure, hence zero is allowed.
    for (const auto& [name, ms] : device.Profile().Sections()) {
        names.push_back(name);
        EXPECT_GE(ms, 0) << name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"main camera", "other cameras"}));
    for (const std::string& name : names) {
        ASSERT_EQ(device.Profile().CpuSections().count(name), 1u) << name;
        EXPECT_GE(device.Profile().CpuSections().at(name), 0) << name;
    }
    // Two frames with two cameras and two waits each make 8. The count is checked before the
    // sections below, which could add waits of their own.
    EXPECT_EQ(device.finishes, 2 * 2 * 2) << "before and after each camera of both frames";
    {
        // A section is recorded when its object is destroyed, so the block has to end before the
        // names are looked up. The inner one ends first.
        ProfileSection outer(device, "outer");
        ProfileSection inner("inner"); // on the current device
    }
    EXPECT_EQ(device.Profile().Sections().count("outer"), 1u);
    EXPECT_EQ(device.Profile().Sections().count("inner"), 1u);

    // Turning the profile off keeps what it has gathered, so it is cleared as well; the frame
    // after that must add nothing.
    device.Profile().SetEnabled(false);
    device.Profile().Clear();
    scene.harness.RunFrames(1);
    EXPECT_TRUE(device.Profile().Sections().empty());
}

} // namespace
} // namespace engine
