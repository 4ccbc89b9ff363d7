// Cost of one save: the store's crash-safe flush (write, fsync, link, rename, folder fsync) with one
// record-sized value, and the same with enciphering the record first.
#include "engine/storage/Cipher.h"
#include "engine/storage/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class ScratchFolder {
public:
    // mkdtemp fills in the six X's of the pattern in place. If it fails, path stays empty and the
    // destructor has nothing to remove.
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "tarnel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder() {
        // With an error code remove_all reports a failure there instead of throwing, which would
        // end the program from a destructor.
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    fs::path path;
};

// About 20 KB of JSON, shaped like a record with many chapter entries.
std::string RecordText() {
    std::string json = R"({"options":{"sound":true,"music":true,"sensitivity":0.45},"levelsProgress":[)";
    // The size is tested before each entry, so the text ends with the first one that brings it to
    // 15,000 characters or more. Entry 0 gets no leading comma, which keeps the list valid JSON.
    for (int i = 0; json.size() < 15000; ++i)
        json += std::string(i ? "," : "") + R"({"name":"chapter)" + std::to_string(i) +
                R"(","levelPuzzles":{"door_puzzle":{"matrix":[1,0,1,1,0,0,1,0,1]}},"mistakes":3})";
    return json + "]}";
}

const engine::Cipher& TestCipher() {
    // Built on the first call and shared by all later ones, so creating the cipher is not repeated
    // for each save.
    static const engine::Cipher cipher = *engine::Cipher::Create(std::string(32, 'k'), std::string(16, 'v'));
    return cipher;
}

void StorageFlush(benchmark::State& state) {
    ScratchFolder folder;
    engine::KeyValueStore store;
    store.Open(folder.path / "store.json");
    // Enciphered and stored before the loop, which therefore times nothing but Flush.
    const std::string value = TestCipher().EncryptToBase64(RecordText());
    store.SetString(TestCipher().EncryptToBase64("savedata"), value);
    for (auto _ : state)
        if (!store.Flush()) state.SkipWithError("flush failed");
    // Counts the enciphered value alone, without the key or the rest of the file.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(value.size()));
    state.counters["value_bytes"] = static_cast<double>(value.size());
}
BENCHMARK(StorageFlush)->Unit(benchmark::kMicrosecond);

void StorageEncipherAndFlush(benchmark::State& state) {
    ScratchFolder folder;
    engine::KeyValueStore store;
    store.Open(folder.path / "store.json");
    const std::string record = RecordText();
    for (auto _ : state) {
        // Here both key and value are enciphered inside the loop, so the gap to StorageFlush is
        // the cost of the cipher and of SetString.
        store.SetString(TestCipher().EncryptToBase64("savedata"), TestCipher().EncryptToBase64(record));
        if (!store.Flush()) state.SkipWithError("flush failed");
    }
    state.counters["record_bytes"] = static_cast<double>(record.size());
}
BENCHMARK(StorageEncipherAndFlush)->Unit(benchmark::kMicrosecond);

} // namespace
