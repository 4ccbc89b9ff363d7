// The cost of writing the whole record after a step of play, for a record at the end of the game:
// all eight chapters with every tower tier solved.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/foundation/AESKrypto.h"
#include "game/foundation/GameSettings.h"
#include "game/foundation/RecordStorage.h"
#include "game/foundation/SaveDataJson.h"

namespace {

constexpr int kChapters = 8;
constexpr int kTowers = 3;
constexpr int kTiers = 3;
constexpr int kGridCells = 36;

SaveData FullRecord() {
    SaveData data;
    data.firstStart = false;
    data.currentLevel = GameSettings::LEVEL_COUNT;
    data.completedGame = true;
    data.levelsProgress.emplace();
    for (int chapter = 0; chapter < kChapters; ++chapter) {
        auto level = std::make_shared<LevelProgress>("level_" + std::to_string(chapter), true);
        level->isCompleted = true;
        level->tierPuzzles.emplace();
        for (int tower = 1; tower <= kTowers; ++tower)
            for (int tier = 1; tier <= kTiers; ++tier) {
                LevelProgress::TierSlots slots;
                for (int i = 0; i < LevelProgress::TierSize; ++i) {
                    std::vector<int> grid(kGridCells);
                    for (int c = 0; c < kGridCells; ++c)
                        grid[static_cast<size_t>(c)] = (c * 7 + i) % 5;
                    slots.push_back(PuzzleProgress{grid});
                    level->perfectPuzzles.push_back(GameSettings::TierKey(tower, tier) + "i" +
                                                    std::to_string(i));
                }
                (*level->tierPuzzles)[GameSettings::TierKey(tower, tier)] = slots;
            }
        level->levelPuzzles.emplace();
        (*level->levelPuzzles)["door_puzzle"] = PuzzleProgress{std::vector<int>{3, 1, 4, 1}};
        level->triggerStates = std::vector<bool>(12, true);
        level->puzzleBoxesStates = std::vector<bool>(4, true);
        level->artPieces = std::vector<bool>(6, true);
        data.levelsProgress->push_back(level);
        data.gameProgress.push_back(level->name);
    }
    return data;
}

void BM_SaveAllCipherAndJson(benchmark::State& state) {
    SaveData data = FullRecord();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string json = WriteSaveDataJson(data);
        auto krypto = AESKrypto::Create();
        std::string key = krypto->Encrypt(GameSettings::SaveDataKey);
        std::string value = AESKrypto::Create()->Encrypt(json);
        bytes = value.size();
        benchmark::DoNotOptimize(key);
        benchmark::DoNotOptimize(value);
    }
    state.counters["stored_bytes"] = static_cast<double>(bytes);
    state.counters["json_bytes"] = static_cast<double>(WriteSaveDataJson(data).size());
}
BENCHMARK(BM_SaveAllCipherAndJson)->Unit(benchmark::kMicrosecond);

void BM_SaveAllWithFlush(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnel-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::path folder = pattern;
    {
        engine::KeyValueStore store;
        store.Open(folder / RecordStorage::FileName);
        RecordStorage::Use(&store);
        engine::Engine engine;
        engine::Scene* scene = engine.CreateScene("MainMenu");
        engine.ActivateScene(scene);
        auto* settings = engine::GameObject::Create("GameSettings", scene)->AddComponent<GameSettings>();
        settings->saveData = FullRecord();
        bool ok = true;
        for (auto _ : state)
            ok = settings->SaveAll() && ok;
        if (!ok) state.SkipWithError("a save failed");
        RecordStorage::Use(nullptr);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveAllWithFlush)->Unit(benchmark::kMicrosecond);

} // namespace
