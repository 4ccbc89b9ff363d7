/*
 * Checks how CipherSettings::Load gathers a key and an iv from settings/storage.json under an
 * assets folder and from two environment variables, which take precedence. The fixture gives each
 * test its own temporary assets folder and overrides both variables, so results do not depend on
 * the machine. Tests write a file, set variables where needed, load, and compare the bytes or the
 * error. Failures must name the faulty source without repeating the value in the error or the log.
 */
#include "engine/storage/CipherSettings.h"

#include "tests/support/TempFolder.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// File and environment values differ so that a test can tell which source won. The key has 64
// digits for 32 bytes and the iv 32 digits for 16 bytes.
const char* FileKey = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const char* FileIv = "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf";
// Mixes upper and lower case, so both kinds of hex digit have to be accepted.
const char* EnvKey = "FFEEDDCCBBAA99887766554433221100ffeeddccbbaa99887766554433221100";
const char* EnvIv = "0f0e0d0c0b0a09080706050403020100";

// Turns each pair of digits into one byte, so "a0a1" gives the two bytes 160 and 161. It expects
// an even number of valid digits, since std::stoi throws when it finds none.
std::string Bytes(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

class CipherSettingsTest : public testing::Test {
protected:
    void WriteSettings(const std::string& json) {
        // Made on every call, because some tests delete the whole assets folder first.
        std::filesystem::create_directories(assets / "settings");
        WriteText(assets / "settings" / "storage.json", json);
    }
    void WriteSettings(const char* key, const char* iv) {
        WriteSettings(std::string(R"({"key": ")") + key + R"(", "iv": ")" + iv + "\"}");
    }

    TempFolder folder;
    // Built from folder, so it has to be declared after it.
    std::filesystem::path assets = folder / "assets";
    ScopedEnv noKey{"TARNEL_STORAGE_KEY", nullptr};
    ScopedEnv noIv{"TARNEL_STORAGE_IV", nullptr};
};

} // namespace

// Uses the default assets instead of the temporary folder, so a bad edit to the shipped file fails
// here.
TEST_F(CipherSettingsTest, ShippedSettingsGiveAWorkingCipher) {
    auto loaded = CipherSettings::Load(TARNEL_DEFAULT_ASSETS);
    ASSERT_TRUE(loaded) << loaded.error;
    auto cipher = loaded.settings->MakeCipher();
    ASSERT_TRUE(cipher);
    EXPECT_EQ(*cipher->DecryptFromBase64(cipher->EncryptToBase64("savedata")).text, "savedata");
}

TEST_F(CipherSettingsTest, ReadsHexFromTheFile) {
    WriteSettings(FileKey, FileIv);
    auto loaded = CipherSettings::Load(assets);
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.settings->key, Bytes(FileKey));
    EXPECT_EQ(loaded.settings->iv, Bytes(FileIv));
}

TEST_F(CipherSettingsTest, EnvironmentReplacesEachValue) {
    WriteSettings(FileKey, FileIv);
    {
        // Lives only to the end of this block, so the next block sees the iv variable without the
        // key.
        ScopedEnv key("TARNEL_STORAGE_KEY", EnvKey);
        auto loaded = CipherSettings::Load(assets);
        ASSERT_TRUE(loaded) << loaded.error;
        EXPECT_EQ(loaded.settings->key, Bytes(EnvKey));
        EXPECT_EQ(loaded.settings->iv, Bytes(FileIv));
    }
    {
        ScopedEnv iv("TARNEL_STORAGE_IV", EnvIv);
        auto loaded = CipherSettings::Load(assets);
        ASSERT_TRUE(loaded) << loaded.error;
        EXPECT_EQ(loaded.settings->key, Bytes(FileKey));
        EXPECT_EQ(loaded.settings->iv, Bytes(EnvIv));
    }
    // Both from the environment: the file is not needed.
    std::filesystem::remove_all(assets);
    ScopedEnv key("TARNEL_STORAGE_KEY", EnvKey);
    ScopedEnv iv("TARNEL_STORAGE_IV", EnvIv);
    auto loaded = CipherSettings::Load(assets);
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.settings->key, Bytes(EnvKey));
    EXPECT_EQ(loaded.settings->iv, Bytes(EnvIv));
}

TEST_F(CipherSettingsTest, ErrorsNameTheProblemButNeverTheValue) {
    // 62 digits are still whole bytes, 31 of them, so the length itself has to be checked and not
    // just that the digits pair up.
    const std::string shortKey = std::string(FileKey).substr(0, 62);
    // The length is right at 64, which leaves the final "g" as the only fault.
    const std::string badDigit = std::string(FileKey).substr(0, 63) + "g";
    const std::string longIv = std::string(FileIv) + "00";
    struct Case {
        const char* name;
        std::string json; // empty: no file
        const char* envKey;
        std::string expected;
        std::string secret; // must not appear anywhere
    };
    // In the last row the file is valid but the variable is too short. Loading must fail and name
    // the variable, not fall back to the file's key.
    const Case cases[] = {
        {"missing file", "", nullptr, "cannot read", ""},
        {"not json", "{\"key\": ", nullptr, "is not a JSON object", ""},
        {"no iv", std::string(R"({"key": ")") + FileKey + "\"}", nullptr, "no text \"iv\"", FileKey},
        {"short key", R"({"key": ")" + shortKey + R"(", "iv": ")" + FileIv + "\"}", nullptr,
         "\"key\" in " + (assets / "settings" / "storage.json").string() + " must be 64 hexadecimal digits",
         shortKey},
        {"non-hex key", R"({"key": ")" + badDigit + R"(", "iv": ")" + FileIv + "\"}", nullptr,
         "must be 64 hexadecimal digits (32 bytes)", badDigit},
        {"long iv", R"({"key": ")" + std::string(FileKey) + R"(", "iv": ")" + longIv + "\"}", nullptr,
         "must be 32 hexadecimal digits (16 bytes)", longIv},
        {"short key in environment", R"({"key": ")" + std::string(FileKey) + R"(", "iv": ")" + FileIv + "\"}",
         "00112233", "TARNEL_STORAGE_KEY must be 64", "00112233"},
    };
    for (const Case& c : cases) {
        // Removes the file of the previous case, which would otherwise be read by a case that
        // writes none.
        std::filesystem::remove_all(assets);
        if (!c.json.empty()) WriteSettings(c.json);
        ScopedEnv key("TARNEL_STORAGE_KEY", c.envKey);
        // Has to exist before Load so that it catches what Load logs.
        LogCapture log;
        auto loaded = CipherSettings::Load(assets);
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_NE(loaded.error.find(c.expected), std::string::npos) << c.name << ": " << loaded.error;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.expected)) << c.name;
        // Searching for an empty text succeeds at position 0, so cases without a secret would fail
        // these checks.
        if (!c.secret.empty()) {
            EXPECT_EQ(loaded.error.find(c.secret), std::string::npos) << c.name;
            for (const LogLine& line : log.Lines())
                EXPECT_EQ(line.text.find(c.secret), std::string::npos) << c.name;
        }
    }
}
