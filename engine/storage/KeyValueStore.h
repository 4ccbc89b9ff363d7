#pragma once
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// How Open found the store's file.
enum class StoreOpenResult {
    Loaded,              // the file was read
    Created,             // no file yet: a new, empty store
    RecoveredFromBackup, // the file was missing or damaged; the backup was read
    DamagedStartedEmpty  // the file (and any backup) was damaged: a new, empty store
};

const char* ToString(StoreOpenResult result);

// Texts by key, kept in memory and written whole to one JSON file by Flush. The previous good file is
// kept as "<name>.bak"; a damaged file is moved aside to "<name>.damaged" (numbered when that is taken)
// so that nothing the player had is overwritten.
class KeyValueStore {
public:
    StoreOpenResult Open(const std::filesystem::path& file);

    const std::filesystem::path& Path() const { return file_; }
    std::filesystem::path BackupPath() const;

    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // Keys and values must be UTF-8; anything else is refused with an error and stores nothing.
    bool SetString(std::string_view key, std::string_view value);
    // True when the key was there.
    bool DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the store so that a crash at any moment leaves the old or the new file whole. Each flush
    // writes a temporary file of its own name, so stores of several processes in one folder never
    // write into each other's. False (and an error in the log) when any step fails; the texts stay in
    // memory for the next try.
    bool Flush();

private:
    std::filesystem::path file_;
    nlohmann::ordered_json entries_ = nlohmann::ordered_json::object();
    // The file on disk is one that was read or written whole, so it may become the backup.
    bool fileIsGood_ = false;
};

} // namespace engine
