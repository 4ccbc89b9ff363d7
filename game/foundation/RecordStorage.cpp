/*
 * Keeps one process-wide choice of key-value store and tells the localization about each change.
 * The store is either made and owned here by Open or lent by a caller through Use. Current returns
 * the chosen one and opens the default on demand.
 */
#include "game/foundation/RecordStorage.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "engine/ui/Localization.h"

namespace {

// current is what callers get; owned is filled only when Open made the store, and is empty for a
// lent one.
struct StorageState {
    std::unique_ptr<engine::KeyValueStore> owned;
    engine::KeyValueStore* current = nullptr;
};

StorageState& State() {
    static StorageState state;
    return state;
}

} // namespace

void RecordStorage::Open(const std::filesystem::path& dataFolder) {
    auto store = std::make_unique<engine::KeyValueStore>();
    engine::StoreOpenResult result = store->Open(dataFolder / FileName);
    if (result == engine::StoreOpenResult::RecoveredFromBackup)
        engine::Log::Warning("The record store was damaged; its backup was used");
    else if (result == engine::StoreOpenResult::DamagedStartedEmpty)
        engine::Log::Error("The record store and its backup were damaged; they were kept aside");
    State().owned = std::move(store);
    State().current = State().owned.get();
    engine::LocalizationManager::UseStore(State().current);
}

// A lent store has to outlive its use here, until the next Use or Open. After null, the next
// Current call opens the default store again.
void RecordStorage::Use(engine::KeyValueStore* store) {
    // The localization lets go of the old store before it is gone.
    engine::LocalizationManager::UseStore(store);
    State().owned.reset();
    State().current = store;
}

engine::KeyValueStore* RecordStorage::Current() {
    if (!State().current) {
        std::optional<std::filesystem::path> folder = engine::DataDirectory::Resolve("");
        if (!folder) {
            // The failure is not remembered, so each later call tries again and logs again.
            engine::Log::Error("No data folder: progress cannot be stored");
            return nullptr;
        }
        Open(*folder);
    }
    return State().current;
}
