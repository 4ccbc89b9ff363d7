#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "game/foundation/AESKrypto.h"
#include "game/foundation/GameSettings.h"
#include "game/foundation/RecordStorage.h"
#include "tests/support/TempFolder.h"

// One engine with one active scene per test.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        scene = engine.CreateScene("Test");
        engine.ActivateScene(scene);
    }
    static constexpr double kFrame = 1.0 / 60;
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(kFrame);
    }
    engine::GameObject* Make(const std::string& name) { return engine::GameObject::Create(name, scene); }

    engine::Engine engine;
    engine::Scene* scene = nullptr;
};

// An engine plus a record store of its own in a temporary folder; GameSettings is made by the test
// (its creation loads the record), so a test can put a stored value in place first.
class StoreTest : public EngineTest {
protected:
    StoreTest() { OpenStore(); }
    ~StoreTest() override { RecordStorage::Use(nullptr); }

    void OpenStore() {
        store = std::make_unique<engine::KeyValueStore>();
        store->Open(StoreFile());
        RecordStorage::Use(store.get());
    }
    std::filesystem::path StoreFile() const { return folder.Path() / RecordStorage::FileName; }

    static AESKrypto Krypto() {
        auto k = AESKrypto::Create();
        EXPECT_TRUE(k.has_value());
        return *k;
    }
    // Puts a value under the enciphered key, as the game stores it, and writes the file.
    void PutRaw(const std::string& key, const std::string& rawValue) {
        store->SetString(Krypto().Encrypt(key), rawValue);
        ASSERT_TRUE(store->Flush());
    }
    void PutRecord(const std::string& json) { PutRaw(GameSettings::SaveDataKey, Krypto().Encrypt(json)); }
    // The record as it stands in the store file, deciphered; empty when there is none.
    std::string StoredRecord() const {
        engine::KeyValueStore fresh;
        fresh.Open(StoreFile());
        std::string raw = fresh.GetString(Krypto().Encrypt(GameSettings::SaveDataKey));
        if (raw.empty()) return {};
        auto text = Krypto().Decrypt(raw);
        return text ? *text.text : "<undecipherable>";
    }
    GameSettings* MakeSettings() { return Make("GameSettings")->AddComponent<GameSettings>(); }

    TempFolder folder;
    std::unique_ptr<engine::KeyValueStore> store;
};
