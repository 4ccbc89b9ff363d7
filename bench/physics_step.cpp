// One physics step of a level-sized world (1,000 static boxes, 100 loose bodies, the player's
// character move) and a burst of 10,000 rays against it.
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace engine;

constexpr float kDt = 0.02f;

struct Level {
    Level() {
        BodyDesc floor;
        floor.shape = ShapeDesc::Box({0, 0, 0}, {200, 1, 200});
        floor.position = {0, -0.5f, 0};
        world.CreateBody(floor);
        for (int i = 0; i < 1000; ++i) {
            BodyDesc box;
            box.shape = ShapeDesc::Box({0, 0, 0}, {1, 1 + (i % 3), 1});
            // Rows of 32 boxes stand 4 units apart, from -64 to 60 on x; i = 999 falls in row 31,
            // which holds only 8.
            box.position = {(i % 32) * 4.0f - 64.0f, 0.5f, (i / 32) * 4.0f - 64.0f};
            world.CreateBody(box);
        }
        for (int i = 0; i < 100; ++i) {
            BodyDesc crate;
            crate.shape = ShapeDesc::Box({0, 0, 0}, {0.5f, 0.5f, 0.5f});
            crate.type = BodyType::Dynamic;
            // Ten columns of ten crates, x from -9 to 9 and y from 1.0 to 6.4. Their z of 2 lies
            // midway between the box rows at 0 and 4.
            crate.position = {(i % 10) * 2.0f - 10.0f + 1.0f, 1.0f + (i / 10) * 0.6f, 2.0f};
            world.CreateBody(crate);
        }
        CharacterMoverDesc player;
        player.center = {0, 1, 0};
        player.position = {0, 0.02f, -20};
        mover = std::make_unique<CharacterMover>(world, player);
    }

    // The mover is built on this world, so the world is declared first: it is constructed before
    // the mover and destroyed after it.
    PhysicsWorld world;
    std::unique_ptr<CharacterMover> mover;
    int frame = 0;
};

void BM_StepWithCharacter(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        // Turning 0.01 radians per move of 0.1 units asks for a circle of radius 10, closed after
        // about 628 frames.
        const float angle = level.frame++ * 0.01f;
        level.mover->Move({std::cos(angle) * 0.1f, -0.05f, std::sin(angle) * 0.1f}, kDt);
        level.world.Step(kDt);
        benchmark::DoNotOptimize(level.world.Events().size());
    }
}
BENCHMARK(BM_StepWithCharacter)->Unit(benchmark::kMicrosecond);

void BM_TenThousandRaycasts(benchmark::State& state) {
    Level level;
    // One simulated second passes untimed, so the crates have had time to fall; the timed loop
    // never steps the world again.
    for (int i = 0; i < 50; ++i)
        level.world.Step(kDt);
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // 10,000 steps of 0.000628 make one full turn, while the origins fill a 100 by 100
            // grid.
            const float a = i * 0.000628f;
            const glm::vec3 origin((i % 100) - 50.0f, 1.5f, (i / 100) - 50.0f);
            // Over its 50 units a ray sinks by about 1, from height 1.5 to near 0.5.
            hits += level.world.Raycast(origin, {std::cos(a), -0.02f, std::sin(a)}, 50.0f).has_value();
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    state.counters["hit share"] =
        static_cast<double>(hits) / (static_cast<double>(state.iterations()) * 10000.0);
}
BENCHMARK(BM_TenThousandRaycasts)->Unit(benchmark::kMillisecond);

} // namespace
