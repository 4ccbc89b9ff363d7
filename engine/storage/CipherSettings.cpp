/*
 * Gathers the cipher's key and vector as hex text from the environment or the settings file, then
 * turns them into raw bytes. Load notes where each value came from, so that an error can name the
 * source without showing the value. Failures go through one helper that logs the message and
 * returns it with empty settings.
 */
#include "engine/storage/CipherSettings.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

constexpr const char* KeyVariable = "TARNEL_STORAGE_KEY";
constexpr const char* IvVariable = "TARNEL_STORAGE_IV";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exactly `bytes` bytes as hex digits, or nullopt.
std::optional<std::string> FromHex(std::string_view hex, size_t bytes) {
    // With the length fixed first, the loop can read two digits per byte without running past the
    // end. For example \"1f\" gives 1 * 16 + 15 = 31.
    if (hex.size() != 2 * bytes) return std::nullopt;
    std::string out(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) {
        int high = HexDigit(hex[2 * i]), low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out[i] = static_cast<char>(high * 16 + low);
    }
    return out;
}

// States the expected form only, never the text that was found: for 32 bytes it asks for 64
// digits.
std::string FormMessage(const std::string& what, size_t bytes) {
    return what + " must be " + std::to_string(2 * bytes) + " hexadecimal digits (" + std::to_string(bytes) +
           " bytes)";
}

// A variable set to empty text counts as unset, so Load falls back to the file for it.
const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

CipherSettings::LoadResult Fail(std::string message) {
    message = "Storage settings: " + message;
    Log::Error(message);
    return {std::nullopt, std::move(message)};
}

} // namespace

CipherSettings::LoadResult CipherSettings::Load(const std::filesystem::path& assetsDir) {
    const std::filesystem::path file = assetsDir / "settings" / "storage.json";
    const char* keyVariable = Variable(KeyVariable);
    const char* ivVariable = Variable(IvVariable);

    std::string keyHex, ivHex, keySource, ivSource;
    // One missing variable is enough to need the file, and the file must then hold both texts,
    // even the one a variable replaces below.
    if (!keyVariable || !ivVariable) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return Fail("cannot read " + file.string());
        std::stringstream text;
        text << in.rdbuf();
        // The false turns exceptions off: broken JSON comes back as a discarded value, which the
        // next line tests.
        auto json = nlohmann::json::parse(text.str(), nullptr, false);
        if (json.is_discarded() || !json.is_object()) return Fail(file.string() + " is not a JSON object");
        for (auto [name, hex, source] :
             {std::tuple{"key", &keyHex, &keySource}, std::tuple{"iv", &ivHex, &ivSource}}) {
            auto it = json.find(name);
            if (it == json.end() || !it->is_string())
                return Fail(file.string() + " has no text \"" + std::string(name) + "\"");
            *hex = it->get<std::string>();
            *source = "\"" + std::string(name) + "\" in " + file.string();
        }
    }
    // Runs after the file was read, so a variable wins over the file, and the source changes with
    // it to keep error messages right.
    if (keyVariable) {
        keyHex = keyVariable;
        keySource = KeyVariable;
    }
    if (ivVariable) {
        ivHex = ivVariable;
        ivSource = IvVariable;
    }

    CipherSettings settings;
    auto key = FromHex(keyHex, Cipher::KeySize);
    if (!key) return Fail(FormMessage(keySource, Cipher::KeySize));
    auto iv = FromHex(ivHex, Cipher::IvSize);
    if (!iv) return Fail(FormMessage(ivSource, Cipher::IvSize));
    settings.key = std::move(*key);
    settings.iv = std::move(*iv);
    return {std::move(settings), {}};
}

} // namespace engine
