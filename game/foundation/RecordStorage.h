#pragma once
#include <filesystem>

#include "engine/storage/KeyValueStore.h"

// The key-value store that holds the player's record. The application opens it in its data folder
// before the host scene loads; tests hand in their own. The localization keeps the chosen language in it.
class RecordStorage {
public:
    static constexpr const char* FileName = "records.json";

    // Opens (or creates) the store file in this folder; a damaged file is set aside by the store.
    static void Open(const std::filesystem::path& dataFolder);
    // Uses a store owned by the caller (null to forget it).
    static void Use(engine::KeyValueStore* store);
    // The store in use; when none was opened or handed in, opens the one in the default data folder.
    // Null (with an error logged) when there is no data folder.
    static engine::KeyValueStore* Current();
};
