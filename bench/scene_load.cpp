// Loading a scene file of 5,000 objects: time per load and the peak memory of the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "engine/scene/ContentLoader.h"
#include "engine/testing/Harness.h"

namespace {

// Has no behaviour of its own: it gives the loader one plain number and one object reference to
// fill in for each object.
class Spinner : public engine::Behaviour {
    TARNEL_OBJECT(Spinner)
public:
    float speed = 0;
    engine::Ref<engine::GameObject> target;
};
TARNEL_REGISTER(Spinner, Behaviour) {
    // These names must match the keys that MakeScene writes into each component.
    t.Field("speed", &Spinner::speed);
    t.Field("target", &Spinner::target);
}

engine::Json MakeScene(int count) {
    engine::Json objects = engine::Json::array();
    for (int i = 0; i < count; ++i) {
        engine::Json o = {{"id", "o" + std::to_string(i)},
                          {"name", "Object" + std::to_string(i)},
                          {"transform", {{"position", {i * 0.5, 0, i % 7}}, {"rotation", {0, i % 360, 0}}}},
                          {"components", {{{"type", "Spinner"}, {"speed", i * 0.1}, {"target", {{"ref", "o0"}}}}}}};
        // Every tenth object is a root and the nine after it are its children: object 37 gets
        // parent o30. A parent thus comes before its children in the list.
        if (i % 10 != 0) o["parent"] = "o" + std::to_string(i - i % 10);
        objects.push_back(std::move(o));
    }
    return {{"objects", objects}};
}

void BM_LoadScene5000(benchmark::State& state) {
    engine::Json doc = MakeScene(5000);
    for (auto _ : state) {
        // A new harness for each load keeps scenes from piling up; building it is part of the
        // measured time, while unloading the scene is not.
        engine::testing::Harness h({1.0 / 60.0, false});
        engine::Scene* s = h.scenes().LoadSceneFromDocument(doc, "Bench");
        benchmark::DoNotOptimize(s);
        state.PauseTiming();
        h.engine().UnloadScene(s);
        state.ResumeTiming();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so dividing by 1024 yields MiB. It is the peak of the whole
    // process, including the JSON document and benchmarks run earlier.
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_LoadScene5000)->Unit(benchmark::kMillisecond);

} // namespace
