/*
 * Checks two light effects on rendered frames: a candle that lights after being seen for half a
 * second in total, and a lens flare that flickers at random. The candle tests turn the camera and
 * count frames, since visibility comes from the previous render. The flicker tests seed the
 * engine's random stream, draw the expected samples and seed it again, so that the effect draws
 * the same numbers. Both depend on the fixed step of 0.05 s and on running exactly the stated
 * frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/LensFlare.h"
#include "engine/rendering/RenderSettings.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/testing/Harness.h"
#include "game/effects/CandleFireLook.h"
#include "game/effects/LensFlareFlickerEffect.h"

namespace {

using engine::Vector3;

// Twenty frames a second, rendered on the null device by a camera at the origin looking along +Z.
class Candles : public ::testing::Test {
protected:
    Candles() : h(engine::testing::Harness::Options{0.05, true}) {
        // Render settings are global, so values from an earlier test would otherwise carry over.
        engine::RenderSettings::Reset();
        h.LoadSceneJson(R"({"objects": []})", "Candles", engine::LoadSceneMode::Single);
        h.engine().AddSystem(std::make_unique<engine::RenderSystem>(h.engine(), device));
        auto* go = engine::GameObject::Create("Camera");
        go->tag = "MainCamera";
        camera = go->AddComponent<engine::Camera>();
    }
    // The pool is shared and outlives the fixture. Clearing it in the destructor's body releases
    // its textures while the device, a member, still exists.
    ~Candles() override { engine::RenderTexturePool::Shared().Clear(); }

    template <class T> T* AddConfigured(engine::GameObject* go, const std::function<void(T&)>& configure) {
        go->SetActive(false);
        T* c = go->AddComponent<T>();
        // Runs before activation, so the component starts with its references already set.
        configure(*c);
        go->SetActive(true);
        return c;
    }

    engine::MeshRenderer* AddBox(const char* name, const Vector3& position) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->AddComponent<engine::MeshFilter>()->sharedMesh =
            engine::CreatePrimitive(engine::PrimitiveType::Box);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->sharedMaterials = {std::make_shared<engine::Material>("Unlit")};
        return r;
    }

    // Candles stand on +Z, so a half turn about Y puts them behind the camera.
    void Look(bool atTheCandle) { camera->transform()->SetEulerAngles({0, atTheCandle ? 0.0f : 180.0f, 0}); }

    // Lit and Dark are not opposites: with only one of the two parts enabled both are false, so a
    // half-switched candle fails either check.
    struct Candle {
        engine::MeshRenderer* flame;
        engine::LensFlare* flare;
        bool Lit() const { return flame->enabled() && flare->enabled(); }
        bool Dark() const { return !flame->enabled() && !flare->enabled(); }
    };
    // A candle in front of the camera whose wax is the mesh that must be seen.
    Candle AddCandle() {
        engine::MeshRenderer* wax = AddBox("Wax", {0, 0, 5});
        engine::MeshRenderer* flame = AddBox("Flame", {0, 0.7f, 5});
        auto* flare = flame->gameObject()->AddComponent<engine::LensFlare>();
        AddConfigured<CandleFireLook>(wax->gameObject(), [&](CandleFireLook& c) {
            c._myRenderer = flame;
            c._myFlare = flare;
            c._myVisibilityRenderer = wax;
        });
        return {flame, flare};
    }

    engine::NullDevice device;
    engine::testing::Harness h;
    engine::Camera* camera = nullptr;
};

TEST_F(Candles, ACandleNeverSeenStaysDark) {
    // The camera turns away before the candle exists, so not even the first render sees it.
    Look(false);
    Candle candle = AddCandle();
    // Flame and flare are enabled until the first frame, so the darkness below is the component's
    // doing.
    ASSERT_TRUE(candle.Lit()) << "placed lit";
    h.RunSeconds(5);
    EXPECT_TRUE(candle.Dark());
}

TEST_F(Candles, OnlyTheTimeOnScreenCountsAndOnceLitItStaysLit) {
    Candle candle = AddCandle();
    h.RunFrames(1); // first render: seen from here on
    EXPECT_TRUE(candle.Dark());
    // Frames read what the last render saw, so the view turns away before the sixth frame's render.
    h.RunFrames(5);
    Look(false);
    // This frame still reads the last render that had the candle in view. With the five before it
    // that makes 6 x 0.05 = 0.3 s seen, and the three seconds that follow add nothing.
    h.RunFrames(1);
    h.RunSeconds(3);
    EXPECT_TRUE(candle.Dark()) << "0.3 s seen, then out of view";

    Look(true);
    // Its render sees the candle again, but its update still read the old view, so it does not
    // count.
    h.RunFrames(1); // seen again
    // 0.3 + 3 x 0.05 = 0.45 s is short of the half second, and one more frame reaches it. Had the
    // count restarted on looking away, the candle would still be dark then.
    h.RunFrames(3);
    EXPECT_TRUE(candle.Dark()) << "0.15 s after it is seen again";
    h.RunFrames(1);
    EXPECT_TRUE(candle.Lit()) << "0.2 s after it is seen again";

    Look(false);
    h.RunSeconds(2);
    EXPECT_TRUE(candle.Lit()) << "for good";
}

// The flare's brightness is the mean of the last smoothing samples in [min, max] of the engine's
// random stream, the first frames averaging over as many as there are.
TEST_F(Candles, FlickerIsTheRunningMeanOfTheLastSamples) {
    struct Case {
        const char* what;
        int smoothing;
        bool ownFlare;
    };
    const Case cases[] = {
        {"smoothing 1: a fresh sample each frame", 1, true},
        {"smoothing 5", 5, true},
        {"smoothing 5, another object's flare", 5, false},
        {"smoothing 0 keeps one sample", 0, true},
    };
    constexpr float kMin = 0.2f, kMax = 0.9f;
    constexpr int kFrames = 9;
    for (const Case& c : cases) {
        // The first seeding draws the expected samples and the second rewinds the stream. This
        // works only while nothing else draws random numbers during the frames.
        engine::Random::InitState(42);
        std::vector<float> samples(kFrames);
        for (float& s : samples)
            s = engine::Random::Range(kMin, kMax);
        engine::Random::InitState(42);

        auto* go = engine::GameObject::Create("Flicker");
        // Without an assigned flare the effect uses the one on its own object. The other case puts
        // the flare elsewhere and assigns it.
        auto* flare =
            (c.ownFlare ? go : engine::GameObject::Create("Other"))->AddComponent<engine::LensFlare>();
        auto* flicker = AddConfigured<LensFlareFlickerEffect>(go, [&](LensFlareFlickerEffect& f) {
            f.minIntensity = kMin;
            f.maxIntensity = kMax;
            f.smoothing = c.smoothing;
            if (!c.ownFlare) f.flare = flare;
        });
        // A window below one still keeps the newest sample, so smoothing 0 behaves like 1.
        const int window = std::max(c.smoothing, 1);
        for (int frame = 0; frame < kFrames; ++frame) {
            h.RunFrames(1);
            float sum = 0;
            int count = 0;
            // With smoothing 5, frame 1 averages samples 0 and 1, while frame 6 averages samples 2
            // to 6.
            for (int i = std::max(0, frame + 1 - window); i <= frame; ++i, ++count)
                sum += samples[static_cast<size_t>(i)];
            EXPECT_NEAR(flare->brightness, sum / static_cast<float>(count), 1e-5f)
                << c.what << ", frame " << frame;
        }
        // Left enabled, it would go on drawing from the stream and shift the samples of the next
        // case.
        flicker->SetEnabled(false);
    }
}

TEST_F(Candles, AResetFlickerStartsItsMeanAgain) {
    auto* go = engine::GameObject::Create("Flicker");
    auto* flare = go->AddComponent<engine::LensFlare>();
    auto* flicker = go->AddComponent<LensFlareFlickerEffect>();
    // Fills the history first, so that samples surviving the reset would pull the mean away from
    // the next one.
    h.RunFrames(4);
    engine::Random::InitState(7);
    // The effect keeps its default range here, 0 to 1. The mean of a single sample is the sample
    // itself.
    const float next = engine::Random::Range(0.0f, 1.0f);
    engine::Random::InitState(7);
    flicker->Reset();
    h.RunFrames(1);
    EXPECT_FLOAT_EQ(flare->brightness, next);
}

TEST_F(Candles, AFlickerWithoutAFlareDoesNothing) {
    // The object has no flare and none is assigned, so the frames must pass without one and the
    // field stays empty.
    auto* flicker = engine::GameObject::Create("Flicker")->AddComponent<LensFlareFlickerEffect>();
    h.RunFrames(3);
    EXPECT_FALSE(flicker->flare);
}

} // namespace
