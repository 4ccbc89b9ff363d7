#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/KeyValueStore.h"
#include "engine/time/Clock.h"
#include "game/foundation/AESKrypto.h"
#include "game/foundation/GameSettings.h"
#include "game/foundation/RecordStorage.h"
#include "game/foundation/SaveDataJson.h"
#include "tests/support/TempFolder.h"

// The player's record in a temporary data folder that outlives a restart of the game: written before
// the game boots, read back as the store holds it.
class StoredRecordTest : public ::testing::Test {
protected:
    StoredRecordTest() {
        store_.Open(data_.Path() / RecordStorage::FileName);
        RecordStorage::Use(&store_);
    }
    ~StoredRecordTest() override {
        RecordStorage::Use(nullptr);
        engine::Time::SetTimeScale(1);
    }

    // A returning player who continues with this chapter (by its number).
    void StoreReturningPlayer(int chapter) {
        SaveData data = GameSettings::NewSaveData();
        data.firstStart = false;
        data.gdprAccepted = true;
        data.tutorialStep = 2;
        data.currentLevel = chapter;
        auto krypto = AESKrypto::Create();
        ASSERT_TRUE(krypto.has_value());
        store_.SetString(krypto->Encrypt(GameSettings::SaveDataKey),
                         krypto->Encrypt(WriteSaveDataJson(data)));
        store_.Flush();
    }
    SaveData StoredRecord() {
        auto krypto = AESKrypto::Create();
        auto text = krypto->Decrypt(store_.GetString(krypto->Encrypt(GameSettings::SaveDataKey), ""));
        auto read = text ? ReadSaveDataJson(*text.text, GameSettings::NewSaveData()) : SaveDataReadResult{};
        return read.data ? *read.data : SaveData{};
    }
    // The chapter's record as the store holds it.
    LevelProgress StoredLevel(const std::string& id) {
        SaveData data = StoredRecord();
        if (data.levelsProgress)
            for (const auto& level : *data.levelsProgress)
                if (level && level->name == id) return *level;
        ADD_FAILURE() << "no stored record for " << id;
        return {};
    }

private:
    TempFolder data_;
    engine::KeyValueStore store_;
};
