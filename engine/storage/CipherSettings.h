#pragma once
#include "engine/storage/Cipher.h"

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The key and vector of the stored record's cipher. They come from settings/storage.json under the
// assets folder ("key": 64 hex digits, "iv": 32 hex digits); the environment variables
// TARNEL_STORAGE_KEY and TARNEL_STORAGE_IV, in the same form, replace either. No message ever
// carries their values.
struct CipherSettings {
    std::string key; // 32 raw bytes
    std::string iv;  // 16 raw bytes

    struct LoadResult;
    // Errors are logged and returned; the file may be absent only when both variables are set.
    static LoadResult Load(const std::filesystem::path& assetsDir);

    std::optional<Cipher> MakeCipher() const { return Cipher::Create(key, iv); }
};

struct CipherSettings::LoadResult {
    std::optional<CipherSettings> settings;
    std::string error;

    explicit operator bool() const { return settings.has_value(); }
};

} // namespace engine
