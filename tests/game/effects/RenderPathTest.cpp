/*
 * Runs the bloom and light-shaft render path, the shaft weight fade and the scene-load quality
 * set-up on a null device, so nothing needs a GPU. The render path tests read a recorded list of
 * blits: a frame runs, then shader, pass, size and texture identity are compared with the expected
 * chain. The fade test steps a fixed clock and reads the weight, and the set-up test loads scenes
 * under a host scene and counts calls to a hook. The hooks in RenderPathLinks and the shared
 * texture pool outlive a single test, so the fixtures that use them clear them on the way out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/RenderSettings.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "game/effects/BloomCrepuscularMSAA.h"
#include "game/effects/Crepuscular.h"
#include "game/effects/FXManager.h"
#include "game/effects/RenderPathLinks.h"
#include "game/foundation/GameSettings.h"
#include "tests/support/TempRecordStore.h"

namespace {

using engine::RenderTexture;
using engine::RenderTextureFormat;

// A null device that notes every blit as it reaches the backend.
class BlitRecorder : public engine::NullDevice {
public:
    using NullDevice::NullDevice;
    // A snapshot of one call. The texture pointers are not owned; the tests compare them and also
    // read sizes and formats through them after the frame, so a target has to stay allocated after
    // it goes back to the pool.
    struct Blit {
        std::string shader;
        int pass;
        const engine::Texture* source;
        const RenderTexture* dest; // null: the screen
        glm::ivec2 destSize;
        const engine::Texture* baseTex;
        const engine::Texture* shaftTex;
        // Copied during the call, so a later change to the material does not alter what was
        // recorded.
        glm::vec4 lightPos;
    };
    std::vector<Blit> blits;

protected:
    // Notes the call without passing it on. The material is read here, while the call runs,
    // because the bloom passes may share one material whose textures change from pass to pass.
    void DoBlit(const engine::Texture& source, RenderTexture* dest, const engine::Material& material,
                int pass) override {
        // Gives null both for a name the material lacks and for a property with no texture set, so
        // a test can compare pointers without telling the two apart.
        auto bound = [&](const char* name) -> const engine::Texture* {
            const engine::TextureProperty* t = material.FindTexture(name);
            return t ? t->texture.get() : nullptr;
        };
        blits.push_back({material.GetShader()->Name(), pass, &source, dest, TargetSize(dest),
                         bound("_BaseTex"), bound("_ShaftTex"), material.GetVector("_LightPos")});
    }
};

// A headless engine rendering through the recorder, with a camera carrying the render path.
class RenderPath : public ::testing::Test {
protected:
    RenderPath() {
        // Render settings are shared by the whole process, so values left by an earlier test are
        // dropped before the render system is added.
        engine::RenderSettings::Reset();
        h.LoadSceneJson(R"({"objects": []})", "Render", engine::LoadSceneMode::Single);
        h.engine().AddSystem(std::make_unique<engine::RenderSystem>(h.engine(), device));
    }
    ~RenderPath() override {
        // The hook may hold a lambda that captured a camera of this test's scene. It is dropped
        // here, before the harness member is destroyed, so no later test can call it with a
        // dangling pointer. The pool is emptied while the device still exists.
        RenderPathLinks::activeCamera = nullptr;
        engine::RenderTexturePool::Shared().Clear();
    }

    // Builds the camera object inactive, lets the caller set the path's fields, and then activates
    // it, so start-up code sees the configured values. The missing-shader test depends on this:
    // its error has to be logged by the time this returns.
    BloomCrepuscularMSAA* AddPath(const std::function<void(BloomCrepuscularMSAA&)>& configure) {
        auto* go = engine::GameObject::Create("Camera");
        go->SetActive(false);
        camera = go->AddComponent<engine::Camera>();
        path = go->AddComponent<BloomCrepuscularMSAA>();
        configure(*path);
        go->SetActive(true);
        return path;
    }

    // The blits of one frame after the render system has settled on its hooks.
    const std::vector<BlitRecorder::Blit>& SteadyFrame() {
        // The first frame's blits are thrown away and the second frame's are kept. The result
        // refers to the recorder's own list, so the next call empties and refills what an earlier
        // caller still holds.
        h.RunFrames(1);
        device.blits.clear();
        h.RunFrames(1);
        return device.blits;
    }

    // Declared before the harness, so it is built first and destroyed last. The render system
    // keeps working with this device for as long as the engine lives.
    BlitRecorder device{1280, 720};
    engine::testing::Harness h;
    engine::Camera* camera = nullptr;
    BloomCrepuscularMSAA* path = nullptr;
};

// The chapter set-up by quality level: factor 0.5 and 2 samples at level 0, else 0.85 and 4.
struct ChainCase {
    int width, height, quality;
    // Has to equal the number of sizes in down, since the test indexes down with it.
    int levels;
    float sampleScale;
    glm::ivec2 prefilter;
    std::vector<glm::ivec2> down;
};

TEST_F(RenderPath, TheBloomChainsSizesAndPassesFollowTheScreenAndTheQualityLevel) {
    const ChainCase cases[] = {
        {1920,
         1080,
         0,
         7,
         0.2885f,
         {480, 270},
         {{240, 135}, {120, 67}, {60, 33}, {30, 16}, {15, 8}, {7, 4}, {3, 2}}},
        {1280,
         720,
         2,
         7,
         0.3787f,
         {544, 306},
         {{272, 153}, {136, 76}, {68, 38}, {34, 19}, {17, 9}, {8, 4}, {4, 2}}},
        {1280, 720, 0, 6, 0.4955f, {320, 180}, {{160, 90}, {80, 45}, {40, 22}, {20, 11}, {10, 5}, {5, 2}}},
        {64, 20, 0, 1, 0.41f, {16, 5}, {{8, 2}}},
    };
    // Nothing is configured up front, because each row below switches bloom, samples and factor on
    // the live path. That also checks that the chain is rebuilt when the screen changes size
    // between rows.
    AddPath([](BloomCrepuscularMSAA&) {});
    for (const ChainCase& c : cases) {
        const std::string row = std::to_string(c.width) + "x" + std::to_string(c.height) + " at quality " +
                                std::to_string(c.quality);
        device.SetDefaultFramebufferSize(c.width, c.height);
        path->SetBloom(true);
        path->SetMSAA(true, c.quality == 0 ? 2 : 4);
        // The factor shrinks the bloom chain and leaves the scene target at full size. At 0.5 a
        // 1920x1080 screen gives a 480x270 prefilter, half of 960x540; at 0.85 a 1280x720 screen
        // gives 544x306, half of 1088x612.
        path->RenderTextureResolutoinFactor = c.quality == 0 ? 0.5f : 0.85f;
        const auto& blits = SteadyFrame();

        // 0 prefilter, 1 per level down, 2 per level up, 3 final, 4 composite onto the screen.
        std::vector<int> expected{0};
        // With 7 levels this makes one 0, seven 1s, six 2s, then 3 and 4: 16 blits. With one level
        // there is no way up, and the list is 0, 1, 3, 4.
        expected.insert(expected.end(), static_cast<size_t>(c.levels), 1);
        expected.insert(expected.end(), static_cast<size_t>(c.levels - 1), 2);
        expected.insert(expected.end(), {3, 4});
        std::vector<int> passes;
        for (const auto& b : blits) {
            EXPECT_EQ(b.shader, "Bloom") << row;
            passes.push_back(b.pass);
        }
        // Fatal on a mismatch, because the checks below index into the blits by position.
        ASSERT_EQ(passes, expected) << row;
        EXPECT_EQ(blits[0].destSize, c.prefilter) << row;
        for (int i = 0; i < c.levels; ++i) {
            EXPECT_EQ(blits[1 + i].destSize, c.down[i]) << row << ", level " << i;
            if (i < c.levels - 1) { // the way up ends at the first level's size
                // The way up fills blits levels + 1 to 2 * levels - 1, smallest target first, so
                // the index runs backwards as i grows. With 7 levels, i = 0 reads blit 13, the
                // last one up, and i = 5 reads blit 8, the first.
                EXPECT_EQ(blits[static_cast<size_t>(2 * c.levels - 1 - i)].destSize, c.down[i]) << row;
            }
        }
        EXPECT_EQ(blits.back().dest, nullptr) << row;
        EXPECT_EQ(blits.back().baseTex, blits.front().source) << row << ": composed over the scene";

        auto* source = dynamic_cast<const RenderTexture*>(blits.front().source);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->Width(), c.width) << row;
        EXPECT_EQ(source->DepthBits(), 24) << row;
        EXPECT_EQ(source->Msaa(), c.quality == 0 ? 2 : 4) << row;
        EXPECT_EQ(source->Format(), RenderTextureFormat::R11G11B10F) << row;
        EXPECT_NEAR(path->_bloomMaterial->GetFloat("_SampleScale"), c.sampleScale, 1e-3f) << row;
        EXPECT_NEAR(path->_bloomMaterial->GetFloat("_Threshold"), 1.8233f, 1e-3f) << row;
        EXPECT_EQ(engine::RenderTexturePool::Shared().InUse(), 0u) << row << ": every target released";
        EXPECT_EQ(camera->targetTexture, nullptr) << row;
    }
}

// An intensity of -1 reaches the material as 0, and the scene target falls back to RGBA8 with a
// single sample instead of the float format used with bloom.
TEST_F(RenderPath, NoIntensityRendersTheSceneInLowPrecision) {
    AddPath([](BloomCrepuscularMSAA& p) {
        p._Bloom = true;
        p.Intensity = -1;
    });
    const auto& blits = SteadyFrame();
    ASSERT_FALSE(blits.empty());
    EXPECT_EQ(dynamic_cast<const RenderTexture*>(blits.front().source)->Format(), RenderTextureFormat::RGBA8);
    EXPECT_EQ(dynamic_cast<const RenderTexture*>(blits.front().source)->Msaa(), 1);
    EXPECT_FLOAT_EQ(path->_bloomMaterial->GetFloat("_Intensity"), 0);
}

// With bloom off a single plain copy takes the scene to the screen, and the camera's target is
// cleared and the pool empty again once the frame is over.
TEST_F(RenderPath, WithoutBloomTheSceneIsCopiedToTheScreen) {
    AddPath([](BloomCrepuscularMSAA& p) { p._Bloom = false; });
    const auto& blits = SteadyFrame();
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].shader, "Blit");
    EXPECT_EQ(blits[0].dest, nullptr);
    EXPECT_EQ(camera->targetTexture, nullptr);
    EXPECT_EQ(engine::RenderTexturePool::Shared().InUse(), 0u);
}

TEST_F(RenderPath, ScreensTooSmallForTheChainAreCopiedUnbloomed) {
    AddPath([](BloomCrepuscularMSAA& p) { p._Bloom = true; });
    // One short side is enough to rule the chain out, hence 640x3 and 3x640. Even a 0x0 screen has
    // to get through the frame with its one copy.
    for (glm::ivec2 size : {glm::ivec2(0, 0), glm::ivec2(6, 6), glm::ivec2(640, 3), glm::ivec2(3, 640)}) {
        device.SetDefaultFramebufferSize(size.x, size.y);
        const auto& blits = SteadyFrame();
        ASSERT_EQ(blits.size(), 1u) << size.x << "x" << size.y;
        EXPECT_EQ(blits[0].shader, "Blit");
        EXPECT_EQ(blits[0].dest, nullptr);
    }
    BloomCrepuscularMSAA::ChainSize chain;
    // The chain is read after a true result alone. 8x8 at factor 1 is already large enough for one
    // level.
    EXPECT_FALSE(BloomCrepuscularMSAA::Measure(1280, 0, 0.5f, chain));
    EXPECT_TRUE(BloomCrepuscularMSAA::Measure(8, 8, 1, chain));
    EXPECT_EQ(chain.iterations, 1);
}

TEST_F(RenderPath, AMissingBloomShaderIsReportedAndTheSceneStillReachesTheScreen) {
    const TempFolder folder;
    const std::filesystem::path& empty = folder.Path();
    // Kept so the real shaders can be put back for the frame below, which needs Blit for its copy.
    const std::string root = device.Shaders().Root();
    device.Shaders().SetRoot(empty.string());
    // Drops the shaders already loaded, so Bloom has to be looked up again in the empty folder.
    device.Shaders().Clear();
    AddPath([](BloomCrepuscularMSAA& p) { p._Bloom = true; });
    EXPECT_TRUE(h.log().Contains("Can't find shader Bloom"));
    // Bloom can be found again from here on, yet the frame still makes the plain copy: the path
    // does not retry a lookup that failed when it was activated.
    device.Shaders().SetRoot(root);
    const auto& blits = SteadyFrame();
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].shader, "Blit");
    EXPECT_EQ(blits[0].dest, nullptr);
}

// The shafts smear a quarter-size composite of the scene and its bloom; the full-size composite on the
// screen adds them.
TEST_F(RenderPath, LightShaftsSmearAComposedImageAndAreAddedToTheCompositeOnTheScreen) {
    auto shafts = std::make_shared<engine::Material>("LightShaft");
    auto* light = engine::GameObject::Create("Sun");
    light->transform()->SetRotation(engine::Euler(0, 180, 0)); // shines back at the camera
    AddPath([&](BloomCrepuscularMSAA& p) {
        p._Bloom = true;
        p._Crepuscular = true;
        p._crepuscularMaterial = shafts;
        p._crepuscularLight = light->transform();
    });
    const auto& blits = SteadyFrame();
    // The three blits of interest are counted from the end, so the length of the bloom chain
    // before them does not matter.
    ASSERT_GE(blits.size(), 3u);
    const auto& composite = blits[blits.size() - 3];
    const auto& shaft = blits[blits.size() - 2];
    const auto& screen = blits.back();
    const engine::Texture* scene = screen.baseTex;
    EXPECT_EQ(composite.shader, "Bloom");
    EXPECT_EQ(composite.pass, BloomCrepuscularMSAA::kScaledCompositePass);
    ASSERT_NE(composite.dest, nullptr);
    EXPECT_EQ(composite.baseTex, scene);
    EXPECT_NE(static_cast<const engine::Texture*>(composite.dest), scene)
        << "the composite must not write the scene it reads";
    // A quarter of the 1280x720 screen on each side.
    EXPECT_EQ(composite.destSize, glm::ivec2(320, 180));

    EXPECT_EQ(shaft.shader, "LightShaft");
    EXPECT_EQ(shaft.pass, BloomCrepuscularMSAA::kShaftsAlonePass);
    EXPECT_EQ(shaft.source, composite.dest);
    ASSERT_NE(shaft.dest, nullptr);
    // The shaft pass reads the composite, so it needs a second target to write to.
    EXPECT_NE(shaft.dest, composite.dest);
    EXPECT_NEAR(shaft.lightPos.x, 0.5f, 1e-5f) << "one unit ahead, against the light";
    EXPECT_NEAR(shaft.lightPos.y, 0.5f, 1e-5f);
    EXPECT_NEAR(shaft.lightPos.z, 1.0f, 1e-5f);

    EXPECT_EQ(screen.shader, "Bloom");
    // Pass 5 takes the place of the plain composite, pass 4, when there are shafts to add.
    EXPECT_EQ(screen.pass, 5);
    EXPECT_EQ(screen.dest, nullptr);
    EXPECT_EQ(screen.source, composite.source) << "the same bloom as the small composite";
    EXPECT_EQ(screen.shaftTex, shaft.dest);
    auto* source = dynamic_cast<const RenderTexture*>(scene);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Width(), 1280);
    EXPECT_EQ(shafts->GetVector("_LightPos"), glm::vec4(0.5f, 0.5f, 1, 0)) << "the asset is not changed";
    EXPECT_EQ(engine::RenderTexturePool::Shared().InUse(), 0u);
}

// A light shining the way the camera looks, straight or from a side, projects behind it: the shafts'
// passes are left out and the bloom goes to the screen as it does without shafts.
TEST_F(RenderPath, ALightBehindTheCameraLeavesOutTheShaftPasses) {
    auto* light = engine::GameObject::Create("Sun");
    AddPath([&](BloomCrepuscularMSAA& p) {
        p._Bloom = true;
        p._Crepuscular = true;
        p._crepuscularMaterial = std::make_shared<engine::Material>("LightShaft");
        p._crepuscularLight = light->transform();
    });
    // The light is placed one unit from the camera against its heading, which puts it -cos(yaw)
    // along the view: -1 for 0, -0.5 for 60, about -0.02 for -89 and 0.5 for 120. The -89 row sits
    // just behind the camera plane, and the 120 row shows that a light well off the axis still
    // draws shafts.
    for (float yaw : {0.0f, 60.0f, -89.0f, 120.0f}) {
        // The path holds the transform rather than a copy of its direction, so turning the light
        // is enough for the next frame.
        light->transform()->SetRotation(engine::Euler(0, yaw, 0));
        const auto& blits = SteadyFrame();
        ASSERT_FALSE(blits.empty());
        const bool ahead = yaw > 90;
        EXPECT_EQ(
            std::count_if(blits.begin(), blits.end(), [](const auto& b) { return b.shader == "LightShaft"; }),
            ahead ? 1 : 0)
            << "light heading " << yaw;
        EXPECT_EQ(blits.back().dest, nullptr);
        EXPECT_EQ(blits.back().pass, ahead ? 5 : 4) << "light heading " << yaw;
        EXPECT_EQ(blits.back().baseTex, blits.front().source) << "the scene under the bloom";
        EXPECT_EQ(engine::RenderTexturePool::Shared().InUse(), 0u);
    }
}

TEST_F(RenderPath, TheShellsActiveCameraDrawsIntoTheOffscreenTarget) {
    auto* other = engine::GameObject::Create("Player camera")->AddComponent<engine::Camera>();
    other->depth = -1;
    // Captures a raw pointer, which stays good for as long as this test's scene does; the
    // fixture's destructor removes the hook.
    RenderPathLinks::activeCamera = [other] { return other; };
    AddPath([](BloomCrepuscularMSAA& p) { p._Bloom = false; });
    camera->depth = -2; // the path's camera goes first and hands its target to the active one
    h.RunFrames(1);
    device.blits.clear();
    h.RunFrames(1);
    ASSERT_EQ(device.blits.size(), 1u);
    EXPECT_EQ(other->targetTexture, nullptr) << "cleared after the frame";
    // A hook that is set but returns no camera differs from an empty hook. The target is still
    // taken for the frame, so it still has to be given back.
    RenderPathLinks::activeCamera = [] { return static_cast<engine::Camera*>(nullptr); };
    h.RunFrames(1);
    EXPECT_EQ(engine::RenderTexturePool::Shared().InUse(), 0u) << "taken and released without a camera";
}

// The light-shaft image effect and its weight fades, at ten frames a second.
class LightShaftFade : public ::testing::Test {
protected:
    // A step of 0.1 seconds makes the fade easy to follow: the weight moves by 0.3 of its full
    // value in each frame.
    LightShaftFade() : h(engine::testing::Harness::Options{0.1, true}) {
        h.LoadSceneJson(R"({"objects": []})", "Render", engine::LoadSceneMode::Single);
        auto* go = engine::GameObject::Create("Camera");
        go->SetActive(false);
        go->AddComponent<engine::Camera>();
        effect = go->AddComponent<Crepuscular>();
        // The material and its full weight of 0.6 are in place before the object is activated, so
        // the effect starts from them.
        effect->material = std::make_shared<engine::Material>("LightShaft");
        effect->material->SetFloat("_Weight", 0.6f);
        go->SetActive(true);
        h.RunFrames(1);
    }
    engine::NullDevice device;
    engine::testing::Harness h;
    Crepuscular* effect = nullptr;
};

TEST_F(LightShaftFade, TheWeightFadesInAboutAThirdOfASecondOnlyWhileEnabled) {
    effect->SetEffectActive(false);
    // The shares of the full weight run 0.7 in the call, 0.4 after one frame, then 0.1, and then
    // 0, where it stops instead of going negative. The three frames below leave one to spare.
    EXPECT_NEAR(effect->Weight(), 0.6f * 0.7f, 1e-4f) << "the first step in the frame of the call";
    h.RunFrames(1);
    EXPECT_NEAR(effect->Weight(), 0.6f * 0.4f, 1e-4f);
    h.RunFrames(3);
    EXPECT_FLOAT_EQ(effect->Weight(), 0);
    effect->SetEffectActive(true);
    // The call takes the first step up to 0.3, and three frames bring 0.6, 0.9 and 1; the fourth
    // shows that the weight stops at full.
    h.RunFrames(4);
    EXPECT_FLOAT_EQ(effect->Weight(), 0.6f);

    effect->SetEffectEnabled(false);
    effect->SetEffectActive(false);
    // Long enough for a whole fade to zero, so an unchanged weight means that no step was taken.
    h.RunFrames(4);
    EXPECT_FLOAT_EQ(effect->Weight(), 0.6f) << "a disabled effect does not fade";
}

// FXManager's set-up after each scene load.
class RenderSetUp : public ::testing::Test {
protected:
    RenderSetUp() {
        h.LoadSceneJson(R"({"objects": [
            {"id": "m", "name": "Managers", "components": [{"type": "GameSettings"}, {"type": "FXManager"}]},
            {"id": "c", "name": "Camera", "components": [{"type": "Camera"}, {"type": "Crepuscular"}]}
        ]})",
                        "Host", engine::LoadSceneMode::Single);
        // Set after the host scene has loaded, so that load is not counted. It captures this,
        // which is why the destructor has to clear it.
        RenderPathLinks::levelUpdateQuality = [this] { ++levelUpdates; };
    }
    ~RenderSetUp() override { RenderPathLinks::levelUpdateQuality = nullptr; }

    engine::NullDevice device;
    // Declared before the harness, so the store is there when GameSettings loads and until the
    // scene is gone.
    TempRecordStore records;
    engine::testing::Harness h;
    int levelUpdates = 0;
};

TEST_F(RenderSetUp, TheMenuGetsTheSavedQualityAndAChapterItsOwnBloom) {
    struct Case {
        const char* scene;
        bool menu;
    };
    // The third row shows that a menu is recognised whatever its letter case and with more text
    // after the name. It also has to stay a menu row, because the check after the loop relies on
    // the count being 0.
    for (const Case& c : {Case{"MainMenu", true}, Case{"Level_3", false}, Case{"mainmenu_test", true}}) {
        Crepuscular::Instance()->SetEnabled(true);
        // The current level is 2 and the saved one 0, so the result tells whether the saved level
        // was applied: a menu ends at 0 and a chapter stays at 2.
        engine::QualitySettings::SetQualityLevel(2);
        GameSettings::Instance()->saveData.options.qualitySettings = 0;
        levelUpdates = 0;
        // Additive, so the managers and camera of the host scene stay alive and react to the load.
        h.LoadSceneJson(R"({"objects": []})", c.scene, engine::LoadSceneMode::Additive);
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.menu ? 0 : 2) << c.scene;
        EXPECT_EQ(Crepuscular::Instance()->enabled(), c.menu) << c.scene;
        EXPECT_EQ(levelUpdates, c.menu ? 0 : 1) << c.scene;
        EXPECT_FALSE(FXManager::Instance()->CrepuscularActive()) << c.scene;
    }
    // The last row left the count at 0, so the 1 below comes from this call alone.
    FXManager::Instance()->UpdateQuality();
    EXPECT_EQ(levelUpdates, 1) << "the settings screen's call reaches the level too";
}

} // namespace
