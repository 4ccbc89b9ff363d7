// One rendered frame of the greybox scene at 1280x720 offscreen on the GL device, waited on until the GPU
// has finished it; the null device alone shows the CPU side of the same frame.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>

#include "engine/core/Assets.h"
#include "engine/render/GlDevice.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/scene/ContentLoader.h"
#include "engine/testing/Harness.h"

namespace {

using namespace engine;

// The render system is added before the scene loads. The two frames run here, ahead of the timed
// loops, and content errors are read after them, so an error recorded while they run also makes
// the load fail.
bool LoadGreybox(testing::Harness& harness, GraphicsDevice& device) {
    harness.engine().AddSystem(std::make_unique<RenderSystem>(harness.engine(), device));
    Json doc;
    std::string error;
    if (!ContentLoader::ParseFile("scenes/Greybox.json", doc, error)) return false;
    if (!harness.scenes().LoadSceneFromDocument(doc, "Greybox", LoadSceneMode::Single)) return false;
    harness.RunFrames(2);
    return harness.ContentErrors().empty();
}

void Report(benchmark::State& state, const GraphicsDevice& device) {
    // A rate counter is divided by the measured time: wall time for the GL benchmark, which asks
    // for real time, and processor time for the null one.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = device.Stats().drawCalls;
}

void BM_GreyboxFrameGl(benchmark::State& state) {
    std::string error;
    auto context = GlContext::CreateOffscreen(1280, 720, &error);
    // A missing context leaves the device null too, so the one check below covers both failures
    // and reports whichever error was set.
    auto device = context ? GlDevice::Create(*context, &error) : nullptr;
    if (!device) {
        state.SkipWithError(("no offscreen GL: " + error).c_str());
        return;
    }
    {
        // The inner scope destroys the harness before the shared pool and asset cache are cleared,
        // while the device and context still exist.
        testing::Harness harness;
        if (!LoadGreybox(harness, *device)) {
            state.SkipWithError("the greybox scene did not load");
            return;
        }
        for (auto _ : state) {
            harness.RunFrames(1);
            // Without this wait the loop would time only the submission of commands, not their
            // completion.
            glFinish();
        }
        Report(state, *device);
    }
    RenderTexturePool::Shared().Clear();
    Assets::ClearCache();
}
// Time spent blocked on the GPU is not processor time, so wall time has to be the measure.
BENCHMARK(BM_GreyboxFrameGl)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GreyboxFrameNull(benchmark::State& state) {
    NullDevice device(1280, 720);
    {
        // Scoped as in the GL benchmark: the harness goes before the cache is cleared, and the
        // device outlives both.
        testing::Harness harness;
        if (!LoadGreybox(harness, device)) {
            state.SkipWithError("the greybox scene did not load");
            return;
        }
        for (auto _ : state)
            harness.RunFrames(1);
        Report(state, device);
    }
    Assets::ClearCache();
}
BENCHMARK(BM_GreyboxFrameNull)->Unit(benchmark::kMicrosecond);

} // namespace
