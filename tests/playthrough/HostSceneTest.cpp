// The host scene as the game starts it: from the content, with an empty data folder.
#include <gtest/gtest.h>

#include "engine/storage/KeyValueStore.h"
#include "engine/testing/Harness.h"
#include "game/foundation/AESKrypto.h"
#include "game/foundation/GameSettings.h"
#include "game/foundation/RecordStorage.h"
#include "game/foundation/SaveDataJson.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(HostScene, FirstStartLeavesAStoreWhoseRecordDeciphersToTheNewRecord) {
    TempFolder data;
    RecordStorage::Open(data.Path());
    {
        engine::testing::Harness h;
        ASSERT_TRUE(h.LoadScene("MainMenu"));
        h.RunFrames(60);
        EXPECT_TRUE(h.ContentErrors().empty()) << h.ContentErrors().front();
        EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u);
        ASSERT_NE(GameSettings::Instance(), nullptr);
    }
    RecordStorage::Use(nullptr);

    // Read back from disk, as the next start would.
    engine::KeyValueStore store;
    store.Open(data.Path() / RecordStorage::FileName);
    auto krypto = AESKrypto::Create();
    ASSERT_TRUE(krypto.has_value());
    std::string key = krypto->Encrypt(GameSettings::SaveDataKey);
    ASSERT_TRUE(store.HasKey(key)) << "the key itself is stored enciphered";
    engine::DecryptResult record = krypto->Decrypt(store.GetString(key, ""));
    ASSERT_EQ(record.error, engine::DecryptError::None);
    SaveData fresh = GameSettings::NewSaveData();
    fresh.soundFix = true; // a record made at first start needs no volume migration
    EXPECT_EQ(*record.text, WriteSaveDataJson(fresh));
}

} // namespace
