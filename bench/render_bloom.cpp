// A frame of a small lit scene at 1280x720 offscreen on the GL device, with and without the bloom
// chain, and what each group of the chain's passes costs on its own. Waited on until the GPU has
// finished; the figures are printed, never checked.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/render/GlContext.h"
#include "engine/render/GlDevice.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/Light.h"
#include "engine/rendering/RenderSettings.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/testing/Harness.h"
#include "game/effects/BloomCrepuscularMSAA.h"

namespace {

using namespace engine;

constexpr int kWidth = 1280, kHeight = 720;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void AddShape(PrimitiveType shape, const Vector3& position, std::shared_ptr<Material> material) {
    auto* go = GameObject::Create("Shape");
    go->transform()->SetPosition(position);
    go->AddComponent<MeshFilter>()->sharedMesh = CreatePrimitive(shape);
    go->AddComponent<MeshRenderer>()->sharedMaterials = {std::move(material)};
}

// A floor, a row of lit boxes, a glowing one and a sun; the camera carries the render path set up as
// a chapter does at the higher quality levels.
BloomCrepuscularMSAA* BuildScene(testing::Harness& harness, GraphicsDevice& device) {
    RenderSettings::Reset();
    harness.LoadSceneJson(R"({"objects": []})", "Bloom", LoadSceneMode::Single);
    harness.engine().AddSystem(std::make_unique<RenderSystem>(harness.engine(), device));
    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();
    auto lit = std::make_shared<Material>("Lit");
    for (int i = -3; i <= 3; ++i)
        AddShape(PrimitiveType::Box, {static_cast<float>(i) * 1.5f, 0, 6}, lit);
    auto* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 6});
    floor->transform()->SetLocalScale({20, 0.1f, 20});
    floor->AddComponent<MeshFilter>()->sharedMesh = CreatePrimitive(PrimitiveType::Box);
    floor->AddComponent<MeshRenderer>()->sharedMaterials = {lit};
    auto glow = std::make_shared<Material>("Emissive");
    glow->SetFloat("_Emission", 4);
    AddShape(PrimitiveType::Box, {0, 1.5f, 6}, glow);

    auto* go = GameObject::Create("Camera");
    go->tag = "MainCamera";
    go->transform()->SetPosition({0, 1, 0});
    go->AddComponent<Camera>();
    auto* path = go->AddComponent<BloomCrepuscularMSAA>();
    path->SetMSAA(true, 4);
    path->RenderTextureResolutoinFactor = 0.85f;
    harness.RunFrames(2);
    return path;
}

struct Gl {
    std::unique_ptr<GlContext> context;
    std::unique_ptr<GlDevice> device;
    bool Open(benchmark::State& state) {
        std::string error;
        context = GlContext::CreateOffscreen(kWidth, kHeight, &error);
        device = context ? GlDevice::Create(*context, &error) : nullptr;
        if (!device) state.SkipWithError(("no offscreen GL: " + error).c_str());
        return device != nullptr;
    }
    ~Gl() {
        RenderTexturePool::Shared().Clear();
        Assets::ClearCache();
    }
};

void BM_Frame(benchmark::State& state, bool bloom) {
    Gl gl;
    if (!gl.Open(state)) return;
    testing::Harness harness;
    BloomCrepuscularMSAA* path = BuildScene(harness, *gl.device);
    path->SetBloom(bloom);
    for (auto _ : state) {
        harness.RunFrames(1);
        glFinish();
    }
    state.counters["blits"] = gl.device->Stats().blits;
    state.counters["draws"] = gl.device->Stats().drawCalls;
}
BENCHMARK_CAPTURE(BM_Frame, without_bloom, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, with_bloom, true)->Unit(benchmark::kMillisecond)->UseRealTime();

// The chain's passes one at a time at the sizes of a 1280x720 frame, from the scene drawn afresh
// (multisampled, as a chapter draws it) before every round, each waited on until the GPU has finished.
void BM_BloomPasses(benchmark::State& state) {
    Gl gl;
    if (!gl.Open(state)) return;
    testing::Harness harness;
    BloomCrepuscularMSAA* path = BuildScene(harness, *gl.device);
    path->SetEnabled(false);
    auto* camera = path->GetComponent<Camera>();
    GraphicsDevice& device = *gl.device;
    auto bloom = std::make_shared<Material>(BloomCrepuscularMSAA::kBloomShader);
    BloomCrepuscularMSAA::ChainSize size;
    BloomCrepuscularMSAA::Measure(kWidth, kHeight, 0.85f, size);
    bloom->SetFloat("_SampleScale", size.sampleScale);
    auto shaftMaterial = std::make_shared<Material>(BloomCrepuscularMSAA::kLightShaftShader);

    auto scene = std::make_shared<RenderTexture>(kWidth, kHeight, 24, RenderTextureFormat::R11G11B10F, 4);
    camera->targetTexture = scene;
    auto prefiltered = std::make_shared<RenderTexture>(size.width, size.height, 0);
    std::vector<std::shared_ptr<RenderTexture>> down, up;
    for (const RenderTexture* last = prefiltered.get(); static_cast<int>(down.size()) < size.iterations;
         last = down.back().get())
        down.push_back(std::make_shared<RenderTexture>(std::max(1, last->Width() / 2),
                                                       std::max(1, last->Height() / 2), 0));
    for (const auto& level : down)
        up.push_back(std::make_shared<RenderTexture>(level->Width(), level->Height(), 0));
    auto filtered = std::make_shared<RenderTexture>(up.front()->Width(), up.front()->Height(), 0);
    const int divisor = BloomCrepuscularMSAA::kShaftDivisor;
    auto composed = std::make_shared<RenderTexture>(kWidth / divisor, kHeight / divisor, 0);
    auto shafts = std::make_shared<RenderTexture>(kWidth / divisor, kHeight / divisor, 0,
                                                  RenderTextureFormat::R11G11B10F);

    auto onePixel = std::make_shared<RenderTexture>(1, 1, 0);
    auto copy = std::make_shared<Material>("Blit");
    using Clock = std::chrono::steady_clock;
    // Wall time, and the processor time of all the process's threads (the software renderer's
    // included), which other load on the machine leaves about the same.
    std::map<std::string, double> seconds, cpuSeconds;
    auto timed = [&](const std::string& name, auto&& work) {
        glFinish();
        const auto start = Clock::now();
        const double cpuStart = ProcessCpuSeconds();
        work();
        glFinish();
        seconds[name] += std::chrono::duration<double>(Clock::now() - start).count();
        cpuSeconds[name] += ProcessCpuSeconds() - cpuStart;
    };
    for (auto _ : state) {
        state.PauseTiming();
        harness.RunFrames(1);
        glFinish();
        state.ResumeTiming();
        // Sampling the multisampled scene resolves it first: a copy of one pixel shows that cost alone.
        timed("resolve", [&] { device.Blit(scene.get(), onePixel.get(), copy.get(), 0); });
        timed("prefilter", [&] { device.Blit(scene.get(), prefiltered.get(), bloom.get(), 0); });
        // The level passes each on its own, then all of them without a wait between them, as in a frame.
        auto levels = [&](auto&& pass) {
            const RenderTexture* last = prefiltered.get();
            for (size_t i = 0; i < down.size(); ++i) {
                pass("down" + std::to_string(i), [&] { device.Blit(last, down[i].get(), bloom.get(), 1); });
                last = down[i].get();
            }
            for (int i = size.iterations - 2; i >= 0; --i) {
                const auto level = static_cast<size_t>(i);
                bloom->SetTexture("_BaseTex", down[level]);
                pass("up" + std::to_string(i), [&] { device.Blit(last, up[level].get(), bloom.get(), 2); });
                last = up[level].get();
            }
            pass("final", [&] { device.Blit(last, filtered.get(), bloom.get(), 3); });
        };
        levels(timed);
        timed("levels", [&] { levels([](const std::string&, auto&& work) { work(); }); });
        bloom->SetTexture("_BaseTex", scene);
        timed("scaled", [&] {
            device.Blit(filtered.get(), composed.get(), bloom.get(),
                        BloomCrepuscularMSAA::kScaledCompositePass);
        });
        timed("shafts", [&] {
            device.Blit(composed.get(), shafts.get(), shaftMaterial.get(),
                        BloomCrepuscularMSAA::kShaftsAlonePass);
        });
        bloom->SetTexture("_ShaftTex", shafts);
        timed("composite", [&] { device.Blit(filtered.get(), nullptr, bloom.get(), 5); });
    }
    const double n = static_cast<double>(state.iterations());
    for (const auto& [name, s] : seconds) {
        state.counters[name + "_ms"] = s * 1000 / n;
        state.counters[name + "_cpu_ms"] = cpuSeconds[name] * 1000 / n;
    }
}
BENCHMARK(BM_BloomPasses)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
