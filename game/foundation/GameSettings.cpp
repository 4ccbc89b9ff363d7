/*
 * Moves the player's record between memory and an enciphered key-value store, and passes single
 * typed values through the same cipher. Awake loads and repairs the record before Start applies
 * its frame rate, and pausing or quitting writes it back. Reading goes from ReadStored through the
 * JSON reader to CheckLoadedRecord; writing goes from StoreAll through SetStringValue to the flush
 * in SaveAll. A record that cannot be read is copied to a spare key before a new one replaces it,
 * so the order of steps in LoadAll matters.
 */
#include "game/foundation/GameSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/time/Clock.h"
#include "game/foundation/AESKrypto.h"
#include "game/foundation/RecordStorage.h"
#include "game/foundation/SaveDataJson.h"

TARNEL_REGISTER(GameSettings, Behaviour) {}

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The rates accepted from the record and from the platform; in both places anything else becomes
// 30.
bool IsSupportedFrameRate(int fps) {
    return fps == 30 || fps == 60;
}

} // namespace

void GameSettings::Awake() {
    engine::Time::SetTimeScale(1);
    LoadAll();
}

void GameSettings::Start() {
    if (engine::Engine::Exists())
        if (auto* scenes = engine::Engine::Current().GetSystem<engine::SceneManager>())
            scenes->sceneLoaded.Add(this, &GameSettings::OnSceneLoaded);
    // LoadAll has already run in Awake, so this rate is 30 or 60.
    engine::Application::SetTargetFrameRate(saveData.options.fpsSettings);
    engine::Application::SetSleepTimeout(engine::SleepTimeout::SystemSetting);
}

void GameSettings::OnApplicationPause(bool paused) {
    if (paused) SaveAll();
}

// A desktop session usually ends by closing the window, with no pause before it.
void GameSettings::OnApplicationQuit() {
    SaveAll();
}

// A scene whose name contains "mainmenu", in upper or lower case, is skipped. Any other loaded
// scene becomes levelScene, the one UnloadLevel later removes, so an earlier level scene has to be
// unloaded before this runs.
void GameSettings::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode) {
    if (Lower(scene.name()).find("mainmenu") != std::string::npos) return;
    levelScene = &scene;
    engine::Engine::Current().SetActiveScene(&scene);
}

SaveData GameSettings::NewSaveData() {
    SaveData data;
    data.options.qualitySettings = engine::QualitySettings::GetQualityLevel();
    // The volume migration is for records written before volumes were stored as 0..1; a record made now
    // needs none, and running it would undo the player's first-session volume.
    data.soundFix = true;
    return data;
}

// Looks the value up under its enciphered key, so enciphering the same key must give the same text
// on every run. Without a store or a cipher the state stays Absent, just as when the key is
// missing. The raw text is filled in even when deciphering fails, because LoadAll needs it to keep
// a damaged record.
GameSettings::Stored GameSettings::ReadStored(const std::string& key) const {
    Stored stored;
    engine::KeyValueStore* store = RecordStorage::Current();
    std::optional<AESKrypto> krypto = AESKrypto::Create();
    if (!store || !krypto) return stored;
    std::string storedKey = krypto->Encrypt(key);
    if (!store->HasKey(storedKey)) return stored;
    stored.raw = store->GetString(storedKey);
    engine::DecryptResult text = krypto->Decrypt(stored.raw);
    stored.state = text ? StoredState::Readable : StoredState::Unreadable;
    if (text) stored.text = std::move(*text.text);
    return stored;
}

std::string GameSettings::GetStringValue(const std::string& stringKey, bool hasDefaultValue,
                                         const std::string& defaultValue) const {
    Stored stored = ReadStored(stringKey);
    // The default is compared with the raw text, before the state is checked, so a default that
    // was stored unenciphered is returned without an error being logged.
    if (hasDefaultValue && (stored.state == StoredState::Absent || stored.raw == defaultValue))
        return defaultValue;
    if (stored.state == StoredState::Unreadable) {
        engine::Log::Error("A stored value cannot be deciphered");
        return hasDefaultValue ? defaultValue : std::string();
    }
    return stored.text;
}

bool GameSettings::SetStringValue(const std::string& stringKey, const std::string& value) {
    engine::KeyValueStore* store = RecordStorage::Current();
    std::optional<AESKrypto> krypto = AESKrypto::Create();
    if (!store || !krypto) {
        engine::Log::Error("No record store or cipher: the value is not stored");
        return false;
    }
    std::string storedValue = krypto->Encrypt(value);
    // An empty cipher result counts as a failure and leaves the value already stored under the key
    // untouched.
    if (storedValue.empty()) return false;
    return store->SetString(krypto->Encrypt(stringKey), storedValue);
}

// The whole text must be a number that fits an int: "12" gives 12, while "12a", "" and an
// overflowing number all give 0. A stored 0 therefore looks the same as a missing value.
int GameSettings::GetIntValue(const std::string& key) const {
    std::string text = GetStringValue(key);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Ignoring case lets this match the "True" that SetBoolValue writes; a missing value reads as
// false.
bool GameSettings::GetBoolValue(const std::string& key) const {
    return Lower(GetStringValue(key)) == "true";
}

float GameSettings::GetFloatValue(const std::string& key) const {
    std::string text = GetStringValue(key);
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0.0f;
}

bool GameSettings::SetIntValue(const std::string& key, int value) {
    return SetStringValue(key, std::to_string(value));
}

bool GameSettings::SetBoolValue(const std::string& key, bool value) {
    return SetStringValue(key, value ? "True" : "False");
}

// to_chars writes the shortest text that from_chars reads back as the same float, whatever the
// locale, so the value survives the round trip through GetFloatValue.
bool GameSettings::SetFloatValue(const std::string& key, float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() && SetStringValue(key, std::string(buffer, end));
}

bool GameSettings::StoreAll() {
    if (!RecordStorage::Current()) {
        engine::Log::Error("No record store: progress is kept in memory only");
        return false;
    }
    // During a replay the copy, not the live record, gets the chapter to continue with. Replaying
    // chapter 1 with continueLevel 5 keeps currentLevel at 1 in memory and writes 5.
    if (continueLevel < 0) return SetStringValue(SaveDataKey, WriteSaveDataJson(saveData));
    SaveData stored = saveData;
    stored.currentLevel = continueLevel;
    return SetStringValue(SaveDataKey, WriteSaveDataJson(stored));
}

bool GameSettings::SaveAll() {
    if (!StoreAll()) return false;
    // StoreAll returns true only when a store exists, so the pointer needs no second check here.
    if (!RecordStorage::Current()->Flush()) {
        engine::Log::Error(
            "The record could not be written; it stays in memory and the next save tries again");
        return false;
    }
    return true;
}

// Takes the first free key: "savedata.damaged", then "savedata.damaged.1", "savedata.damaged.2"
// and so on, so an earlier copy is not overwritten. The raw text is stored as it was found,
// without being enciphered again; only the key is enciphered.
void GameSettings::KeepDamaged(const std::string& raw) {
    engine::KeyValueStore* store = RecordStorage::Current();
    std::optional<AESKrypto> krypto = AESKrypto::Create();
    if (!store || !krypto) return;
    for (int n = 0;; ++n) {
        std::string key = krypto->Encrypt(n == 0 ? std::string(DamagedKeyPrefix)
                                                 : std::string(DamagedKeyPrefix) + "." + std::to_string(n));
        if (store->HasKey(key)) continue;
        store->SetString(key, raw);
        store->Flush();
        return;
    }
}

void GameSettings::LoadAll() {
    Stored stored = ReadStored(SaveDataKey);
    std::optional<SaveDataReadResult> read;
    if (stored.state == StoredState::Readable) {
        // A stored record without "soundFix" was written before the volume migration existed: it is the
        // record the migration is for, so the missing key reads as false.
        SaveData fresh = NewSaveData();
        fresh.soundFix = false;
        read = ReadSaveDataJson(stored.text, std::move(fresh));
    }

    // A raw value of "-1" also counts as no record, so it is neither reported nor kept aside.
    bool nothingStored = stored.state == StoredState::Absent || stored.raw == "-1";
    // Covers both a text that cannot be deciphered, where read stays empty, and a deciphered text
    // that the JSON reader rejects.
    bool unreadable = !nothingStored && (!read || !read->data);
    if (nothingStored || unreadable) {
        if (unreadable) {
            engine::Log::Error(
                stored.state == StoredState::Unreadable
                    ? "The stored record cannot be deciphered; it is kept aside and a new record is started"
                    : "The stored record is not valid; it is kept aside and a new record is started");
            // Must come before SaveAll below, which overwrites the main key with the new record.
            KeepDamaged(stored.raw);
        }
        saveData = NewSaveData();
        SaveAll();
        return;
    }

    if (!read->fieldErrors.empty()) {
        std::string fields;
        for (const std::string& e : read->fieldErrors)
            fields += (fields.empty() ? "" : "; ") + e;
        engine::Log::Warning("The stored record has fields of the wrong form, which start from new values (" +
                             fields + "); the stored record is kept aside");
        // The repaired record replaces the original at the next save, so the original is copied
        // now.
        KeepDamaged(stored.raw);
    }
    saveData = std::move(*read->data);
    saveData.firstStart = false;
    if (!IsSupportedFrameRate(engine::Application::targetFrameRate()))
        engine::Application::SetTargetFrameRate(30);
    // Runs once per old record: the flag is set together with the volume and stored by the next
    // save. It comes before CheckLoadedRecord, so the old sound volume is replaced rather than
    // converted.
    if (!saveData.soundFix) {
        saveData.soundFix = true;
        saveData.options.soundVolume = 1;
    }
    CheckLoadedRecord();
}

// Values that are used as indexes or rates must lie where the rest of the game expects them.
void GameSettings::CheckLoadedRecord() {
    Options& o = saveData.options;
    if (!IsSupportedFrameRate(o.fpsSettings)) o.fpsSettings = 30;
    // Volumes below 0 were stored in decibels (-80 to 0); anything else outside 0..1 is brought in.
    for (float* volume : {&o.soundVolume, &o.musicVolume}) {
        // Maps -80..0 onto 0..1: -20 becomes 0.75 and -80 becomes 0. A value of -100 gives -0.25,
        // which the clamp raises to 0.
        if (*volume < 0) *volume = *volume / 80 + 1;
        *volume = std::clamp(*volume, 0.0f, 1.0f);
    }
    // A factor on every look axis: at 0 or below the player could not look around.
    if (!(o.sensitivity > 0)) o.sensitivity = Options{}.sensitivity;
    o.qualitySettings = std::clamp(o.qualitySettings, 0, engine::QualitySettings::count() - 1);
    // LEVEL_COUNT itself is allowed, since CompleteLevel steps to it after the last chapter.
    saveData.currentLevel = std::clamp(saveData.currentLevel, 0, LEVEL_COUNT);
    saveData.tutorialStep = std::max(saveData.tutorialStep, 0);
}

// A missing "soundFix" reads as true here, unlike in LoadAll, and the volume migration is not run.
// The new record exists only in memory until something saves it.
bool GameSettings::LoadAllWithData(const std::string& dataString) {
    SaveDataReadResult read = ReadSaveDataJson(dataString, NewSaveData());
    if (!read.data) {
        engine::Log::Error("LoadAllWithData: the text is not a stored record");
        return false;
    }
    saveData = std::move(*read.data);
    CheckLoadedRecord();
    return true;
}
