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

// Builds the record in memory with fixed contents, so repeated runs write the same text. Each of
// the 8 chapters gets 3 x 3 = 9 tiers, and each tier gets TierSize puzzles of 36 cells.
SaveData FullRecord() {
    SaveData data;
    data.firstStart = false;
    data.currentLevel = GameSettings::LEVEL_COUNT;
    data.completedGame = true;
    // The list has to be created before the loop can append to it through the arrow; tierPuzzles
    // and levelPuzzles are created the same way for each chapter.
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
                    // The cells cycle through 0 to 4, shifted by the slot: slot 0 starts 0, 2, 4,
                    // 1, 3 and slot 1 starts 1, 3, 0, 2, 4.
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
        // The chapter's name goes into gameProgress as well, so both lists hold the chapters in
        // the same order.
        data.gameProgress.push_back(level->name);
    }
    return data;
}

void BM_SaveAllCipherAndJson(benchmark::State& state) {
    SaveData data = FullRecord();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string json = WriteSaveDataJson(data);
        // The key and the value are each enciphered by an object of their own, so two creations
        // are part of the measured cost.
        auto krypto = AESKrypto::Create();
        std::string key = krypto->Encrypt(GameSettings::SaveDataKey);
        std::string value = AESKrypto::Create()->Encrypt(json);
        bytes = value.size();
        benchmark::DoNotOptimize(key);
        benchmark::DoNotOptimize(value);
    }
    state.counters["stored_bytes"] = static_cast<double>(bytes);
    // The text is written once more after the loop just to get its size, outside the measured
    // time.
    state.counters["json_bytes"] = static_cast<double>(WriteSaveDataJson(data).size());
}
BENCHMARK(BM_SaveAllCipherAndJson)->Unit(benchmark::kMicrosecond);

// The two halves of the figure above, to tell which of them moves.
void BM_SaveAllJsonText(benchmark::State& state) {
    SaveData data = FullRecord();
    for (auto _ : state) {
        std::string json = WriteSaveDataJson(data);
        benchmark::DoNotOptimize(json);
    }
}
BENCHMARK(BM_SaveAllJsonText)->Unit(benchmark::kMicrosecond);

void BM_SaveAllCipher(benchmark::State& state) {
    // The text is made once before the loop, which leaves only the two cipher creations and the
    // two encryptions to be timed.
    const std::string json = WriteSaveDataJson(FullRecord());
    for (auto _ : state) {
        auto krypto = AESKrypto::Create();
        std::string key = krypto->Encrypt(GameSettings::SaveDataKey);
        std::string value = AESKrypto::Create()->Encrypt(json);
        benchmark::DoNotOptimize(key);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_SaveAllCipher)->Unit(benchmark::kMicrosecond);

// The host scene's settings component over a store in a temporary folder of its own.
class SettingsWithStore {
public:
    SettingsWithStore() {
        // mkdtemp replaces the six X's in place, so the pattern must be a writable string and must
        // end with them.
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnel-bench-XXXXXX").string();
        // On failure settings stays null, which the benchmarks test before use, and folder_ stays
        // empty, so the destructor removes nothing.
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        store_.Open(folder_ / RecordStorage::FileName);
        // The store is opened and handed over before the component is created, so it is already in
        // place for whatever the component reads on creation.
        RecordStorage::Use(&store_);
        engine::Scene* scene = engine_.CreateScene("MainMenu");
        engine_.ActivateScene(scene);
        settings = engine::GameObject::Create("GameSettings", scene)->AddComponent<GameSettings>();
        // Assigned after the component exists, so the saves write the full record whatever the
        // component started with.
        settings->saveData = FullRecord();
    }
    ~SettingsWithStore() {
        // RecordStorage is given the address of a member, so it must let go of it before store_ is
        // destroyed, which happens after this body.
        RecordStorage::Use(nullptr);
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    GameSettings* settings = nullptr;

private:
    std::filesystem::path folder_;
    engine::KeyValueStore store_;
    // Declared last and so destroyed first: the engine and its scene go while the store still
    // exists.
    engine::Engine engine_;
};

// What a save costs the processor before the flush: the record's text, enciphered into the store.
void BM_SaveAllBeforeFlush(benchmark::State& state) {
    SettingsWithStore fixture;
    if (!fixture.settings) return state.SkipWithError("no temporary folder");
    bool ok = true;
    // The save stands before "&& ok" so that it runs on each iteration; the other way round, one
    // failure would skip all later saves and make the figure too low.
    for (auto _ : state)
        ok = fixture.settings->StoreAll() && ok;
    if (!ok) state.SkipWithError("a save failed");
}
BENCHMARK(BM_SaveAllBeforeFlush)->Unit(benchmark::kMicrosecond);

// Uses the same fixture and record as the benchmark before it, with SaveAll in place of StoreAll,
// so the two figures can be compared directly.
void BM_SaveAllWithFlush(benchmark::State& state) {
    SettingsWithStore fixture;
    if (!fixture.settings) return state.SkipWithError("no temporary folder");
    bool ok = true;
    for (auto _ : state)
        ok = fixture.settings->SaveAll() && ok;
    // A failure is remembered and reported after the loop, so the run ends as an error instead of
    // giving a figure for saves that did not work.
    if (!ok) state.SkipWithError("a save failed");
}
BENCHMARK(BM_SaveAllWithFlush)->Unit(benchmark::kMicrosecond);

} // namespace
