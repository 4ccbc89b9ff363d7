// Cost of one engine frame with many updating behaviours and many waiting routines.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

using namespace engine;

// Two benchmarks time Engine::Frame, one with updating behaviours and periodically waking
// routines, the other with routines that mostly sleep. Each fills a scene and starts its routines
// outside the timed loop, then runs one untimed frame so start-up work stays out of the figures.
// Every frame advances by 1/60 s, however long it really takes.
class Spinner : public Behaviour {
public:
    float angle = 0;
    void Update() override { angle += Time::DeltaTime(); }
};

class Waiter : public Behaviour {
public:
    int wakes = 0;
    // Half a second is about 30 frames of 1/60 s, so a routine waits through most frames.
    Routine Loop() {
        for (;;) {
            co_await WaitForSeconds(0.5f);
            ++wakes;
        }
    }
};

class Sleeper : public Behaviour {
public:
    Routine Sleep(float seconds) { co_await WaitForSeconds(seconds); }
    // Never finishes, so the number of waking routines stays constant during a run.
    Routine EveryFrame() {
        for (;;)
            co_await WaitForNextFrame();
    }
};

void BM_Frame(benchmark::State& state) {
    const int behaviours = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    Engine engine;
    Scene* scene = engine.CreateScene("Bench");
    engine.ActivateScene(scene);
    for (int i = 0; i < behaviours; ++i)
        GameObject::Create("spinner", scene)->AddComponent<Spinner>();
    for (int i = 0; i < routines; ++i) {
        auto* w = GameObject::Create("waiter", scene)->AddComponent<Waiter>();
        w->StartCoroutine(w->Loop());
    }
    engine.Frame(1.0 / 60); // the Start calls
    for (auto _ : state)
        engine.Frame(1.0 / 60);
    state.counters["behaviours"] = behaviours;
    // Read from the scheduler after the run, so it shows the routines still alive, not the number
    // requested.
    state.counters["routines"] = static_cast<double>(engine.scheduler().Count());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Behaviours first, then routines: each load alone, then both together.
BENCHMARK(BM_Frame)->Args({10000, 0})->Args({0, 10000})->Args({10000, 10000})->Unit(benchmark::kMicrosecond);

// Routines that wait for an hour, beside a few that wake every frame: a frame's cost should follow the
// ones that wake.
void BM_SleepingRoutines(benchmark::State& state) {
    const int sleeping = static_cast<int>(state.range(0));
    const int waking = static_cast<int>(state.range(1));
    Engine engine;
    Scene* scene = engine.CreateScene("Bench");
    engine.ActivateScene(scene);
    auto* host = GameObject::Create("sleepers", scene)->AddComponent<Sleeper>();
    // Deadlines differ by a second, from 3600 s to 13599 s for 10000 sleepers; the earliest is
    // 216,000 frames away.
    for (int i = 0; i < sleeping; ++i)
        host->StartCoroutine(host->Sleep(3600.0f + static_cast<float>(i)));
    for (int i = 0; i < waking; ++i)
        host->StartCoroutine(host->EveryFrame());
    engine.Frame(1.0 / 60);
    for (auto _ : state)
        engine.Frame(1.0 / 60);
    state.counters["sleeping"] = sleeping;
    state.counters["waking"] = waking;
}
// If sleepers cost little, the third case stays close to the first.
BENCHMARK(BM_SleepingRoutines)
    ->Args({0, 100})
    ->Args({10000, 0})
    ->Args({10000, 100})
    ->Unit(benchmark::kMicrosecond);

} // namespace
