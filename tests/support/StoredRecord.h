#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "game/foundation/AESKrypto.h"
#include "game/foundation/GameSettings.h"
#include "game/foundation/SaveDataJson.h"

// The player's record in a store as the game keeps it: enciphered, under an enciphered key.

// A record as a later start finds it: consent given, past the first start and the coach's steps.
inline SaveData ReturningPlayer(int currentLevel) {
    SaveData data = GameSettings::NewSaveData();
    data.firstStart = false;
    data.gdprAccepted = true;
    data.tutorialStep = 2;
    data.currentLevel = currentLevel;
    return data;
}

// Writes the record and flushes the store to its file, as the game leaves it for the next start.
inline void StoreRecord(engine::KeyValueStore& store, const SaveData& data) {
    auto krypto = AESKrypto::Create();
    ASSERT_TRUE(krypto.has_value());
    store.SetString(krypto->Encrypt(GameSettings::SaveDataKey), krypto->Encrypt(WriteSaveDataJson(data)));
    store.Flush();
}

// The record the store holds; none when there is none or it does not read back.
inline std::optional<SaveData> ReadStoredRecord(const engine::KeyValueStore& store) {
    auto krypto = AESKrypto::Create();
    if (!krypto) return std::nullopt;
    const std::string raw = store.GetString(krypto->Encrypt(GameSettings::SaveDataKey));
    if (raw.empty()) return std::nullopt;
    auto text = krypto->Decrypt(raw);
    if (!text) return std::nullopt;
    auto read = ReadSaveDataJson(*text.text, GameSettings::NewSaveData());
    if (!read.data) return std::nullopt;
    return *read.data;
}

// One chapter's record (by its id) in the stored record; none when it was never saved.
inline std::optional<LevelProgress> ReadStoredLevel(const engine::KeyValueStore& store,
                                                    const std::string& id) {
    const auto data = ReadStoredRecord(store);
    if (!data || !data->levelsProgress) return std::nullopt;
    for (const auto& level : *data->levelsProgress)
        if (level && level->name == id) return *level;
    return std::nullopt;
}
