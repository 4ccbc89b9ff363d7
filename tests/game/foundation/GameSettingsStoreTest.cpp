/*
 * Follows the game's saved record through its whole life: created on first start, loaded,
 * repaired, migrated, saved on pause or quit, and recovered after damage. Tests put a value into
 * the store first and then create GameSettings, because creation is what loads it. Results are
 * checked in two places, the live saveData and the store file, which StoredRecord opens afresh so
 * that unsaved changes can't pass as saved. Keys and values are both enciphered, so direct access
 * to the store goes through the same cipher. A final group covers which loaded scene counts as the
 * level.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/time/Clock.h"
#include "game/foundation/SaveDataJson.h"
#include "tests/game/foundation/FoundationFixture.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

class GameSettingsStore : public StoreTest {};

TEST_F(GameSettingsStore, FirstStartSavesANewRecordAtOnce) {
    // A frozen clock is set beforehand so that the check for 1 shows creation did reset it.
    engine::Time::SetTimeScale(0);
    GameSettings* settings = MakeSettings();
    EXPECT_EQ(engine::Time::TimeScale(), 1) << "creation sets the time scale to 1";
    EXPECT_TRUE(settings->saveData.firstStart);
    EXPECT_FALSE(settings->saveData.levelsProgress.has_value());
    EXPECT_EQ(settings->saveData.options.qualitySettings, engine::QualitySettings::GetQualityLevel());
    EXPECT_TRUE(settings->saveData.soundFix) << "a record made now needs no volume migration";
    // Nothing has called SaveAll, so a match with the file means that creation itself wrote the
    // record.
    EXPECT_EQ(StoredRecord(), WriteSaveDataJson(settings->saveData));
}

TEST_F(GameSettingsStore, AStoredRecordIsUsedWithFirstStartClearedAndTheMigration) {
    SaveData stored;
    stored.currentLevel = 4;
    stored.options.soundVolume = 0.3f;
    stored.options.musicVolume = 0.2f;
    // Marks the record as not yet migrated. The migration lifts the sound volume from 0.3 to 1 and
    // leaves the music volume at 0.2.
    stored.soundFix = false;
    PutRecord(WriteSaveDataJson(stored));
    engine::Application::SetTargetFrameRate(45);

    GameSettings* settings = MakeSettings();
    const SaveData& d = settings->saveData;
    EXPECT_EQ(d.currentLevel, 4);
    EXPECT_FALSE(d.firstStart);
    EXPECT_TRUE(d.soundFix);
    EXPECT_FLOAT_EQ(d.options.soundVolume, 1);
    EXPECT_FLOAT_EQ(d.options.musicVolume, 0.2f);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30) << "a rate other than 30 or 60 becomes 30";
    // The repairs and the migration live in memory until the next save, so the file still holds
    // the text as it was put there.
    EXPECT_EQ(StoredRecord(), WriteSaveDataJson(stored)) << "loading alone writes nothing";
}

TEST_F(GameSettingsStore, StartAppliesTheStoredFrameRate) {
    SaveData stored;
    stored.options.fpsSettings = 60;
    PutRecord(WriteSaveDataJson(stored));
    // 30 is a rate that creation leaves alone, so the 60 seen after one frame must come from the
    // stored option being applied at start.
    engine::Application::SetTargetFrameRate(30);
    MakeSettings();
    Frames(1);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::SleepTimeout::SystemSetting);
}

TEST_F(GameSettingsStore, OutOfRangeStoredValuesAreBroughtIntoRange) {
    // Each field is out of range in its own way, but the JSON types are right, so the values are
    // corrected one by one instead of being refused. Level 12 drops to the highest level, step -3
    // rises to 0, and quality 9 becomes the last existing index.
    PutRecord(
        R"({"currentLevel":12,"tutorialStep":-3,"soundFix":true,)"
        R"("options":{"fpsSettings":0,"qualitySettings":9,"soundVolume":3,"musicVolume":-40,"sensitivity":0}})");
    GameSettings* settings = MakeSettings();
    const SaveData& d = settings->saveData;
    EXPECT_EQ(d.currentLevel, GameSettings::LEVEL_COUNT);
    EXPECT_EQ(d.tutorialStep, 0);
    EXPECT_EQ(d.options.fpsSettings, 30);
    EXPECT_EQ(d.options.qualitySettings, engine::QualitySettings::count() - 1);
    EXPECT_FLOAT_EQ(d.options.soundVolume, 1) << "above 1 is brought down";
    EXPECT_FLOAT_EQ(d.options.musicVolume, 0.5f) << "a volume in decibels becomes 0..1";
    EXPECT_FLOAT_EQ(d.options.sensitivity, Options{}.sensitivity) << "a look that cannot turn is not kept";

    // Negative zero compares equal to zero but carries a sign, so it is tried apart from a plainly
    // negative number. Both end at the default, not at a small positive limit.
    for (const char* sensitivity : {"-2", "-0.0"}) {
        PutRecord(std::string(R"({"options":{"sensitivity":)") + sensitivity + "}}");
        settings->LoadAll();
        EXPECT_FLOAT_EQ(settings->saveData.options.sensitivity, Options{}.sensitivity) << sensitivity;
    }
}

// A stored number beyond what a float holds is refused as a field of the wrong form, never narrowed.
TEST_F(GameSettingsStore, ANumberTooLargeForAFloatIsRefused) {
    // The largest float is about 3.4e38, so 1e39 and -1e300 are fine as doubles but would become
    // infinite as floats. The music value would otherwise look like a volume in decibels and be
    // converted.
    PutRecord(R"({"soundFix":true,"options":{"sensitivity":1e39,"musicVolume":-1e300,"soundVolume":0.6}})");
    LogCapture log;
    const Options& o = MakeSettings()->saveData.options;
    EXPECT_FLOAT_EQ(o.sensitivity, Options{}.sensitivity);
    EXPECT_FLOAT_EQ(o.musicVolume, Options{}.musicVolume);
    EXPECT_FLOAT_EQ(o.soundVolume, 0.6f) << "the rest of the record is read";
    // The warning gives the dotted path of the field, which tells apart fields of the nested
    // options.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "options.sensitivity"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "options.musicVolume"));
}

// "soundFix" came with the volume migration: a record without the key predates it and gets it.
TEST_F(GameSettingsStore, ARecordWithoutTheSoundFixKeyGetsTheMigration) {
    struct Case {
        const char* soundFix;
        float expected;
    };
    // One component serves the three cases; LoadAll reads the record again after each PutRecord.
    GameSettings* settings = MakeSettings();
    for (const Case& c :
         {Case{"", 1.0f}, Case{R"("soundFix":false,)", 1.0f}, Case{R"("soundFix":true,)", 0.3f}}) {
        // The fragment carries its own trailing comma, so the empty one still leaves valid JSON. A
        // stored 0.3 becomes 1 when the key is absent or false, and stays 0.3 only when it is
        // true.
        PutRecord(std::string("{") + c.soundFix + R"("currentLevel":2,"options":{"soundVolume":0.3}})");
        settings->LoadAll();
        EXPECT_EQ(settings->saveData.currentLevel, 2);
        EXPECT_FLOAT_EQ(settings->saveData.options.soundVolume, c.expected) << c.soundFix;
        EXPECT_TRUE(settings->saveData.soundFix);
    }
}

// One way in which a stored value can be unusable. The name becomes part of the test's name, so it
// must be unique and made of letters and digits.
struct DamagedCase {
    const char* name;
    bool enciphered; // the damaged text is a valid cipher text of bad JSON
    const char* value;
};

class DamagedValue : public StoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedValue, IsKeptAsideAndANewRecordStartsWithoutLoggingItsContent) {
    const DamagedCase& c = GetParam();
    // A value that isn't enciphered goes in as it stands and fails at deciphering; an enciphered
    // one gets through that step and fails at the JSON.
    std::string raw = c.enciphered ? Krypto().Encrypt(c.value) : c.value;
    PutRaw(GameSettings::SaveDataKey, raw);

    LogCapture log;
    GameSettings* settings = MakeSettings();

    EXPECT_TRUE(settings->saveData.firstStart);
    EXPECT_EQ(settings->saveData.currentLevel, 0);
    // Exactly one error: the damage is reported once, and starting the new record adds no further
    // complaint.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find(raw), std::string::npos) << "the stored value is never logged";
        if (c.enciphered) {
            // For an enciphered case the plain text must stay out of the log too, since it would
            // reveal the player's record just as the raw value would.
            EXPECT_EQ(line.text.find(c.value), std::string::npos);
        }
    }
    // A second store reads the file from disk, so the backup counts only if it was really written.
    // It is kept byte for byte in its stored form, not deciphered.
    engine::KeyValueStore reopened;
    reopened.Open(StoreFile());
    EXPECT_EQ(reopened.GetString(Krypto().Encrypt(GameSettings::DamagedKeyPrefix)), raw)
        << "kept aside on disk";
    // The new record has already taken the damaged one's place under the main key, so the next
    // start loads normally.
    EXPECT_EQ(StoredRecord(), WriteSaveDataJson(settings->saveData));
}

INSTANTIATE_TEST_SUITE_P(Values, DamagedValue,
                         ::testing::Values(DamagedCase{"NotBase64", false, "%%% not base64 %%%"},
                                           DamagedCase{"WrongKey", false, "AAAAAAAAAAAAAAAAAAAAAA=="},
                                           DamagedCase{"CutJson", true, R"({"currentLevel":3,"gamePro)"},
                                           DamagedCase{"NotAnObject", true, "[1,2,3]"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(GameSettingsStore, ASecondDamagedValueDoesNotReplaceTheFirstBackup) {
    PutRaw(GameSettings::SaveDataKey, "first damage");
    MakeSettings();
    // Overwrites the fresh record that the first load has just saved, so the next load meets
    // damage while the plain backup key is already taken.
    PutRaw(GameSettings::SaveDataKey, "second damage");
    {
        engine::LogCapture quiet;
        Make("Again")->AddComponent<GameSettings>()->LoadAll();
    }
    engine::KeyValueStore reopened;
    reopened.Open(StoreFile());
    EXPECT_EQ(reopened.GetString(Krypto().Encrypt(GameSettings::DamagedKeyPrefix)), "first damage");
    // The first backup uses the prefix alone and the next adds ".1", so an earlier backup is never
    // overwritten by a later one.
    EXPECT_EQ(reopened.GetString(Krypto().Encrypt(std::string(GameSettings::DamagedKeyPrefix) + ".1")),
              "second damage");
}

TEST_F(GameSettingsStore, AWrongFormedFieldKeepsTheRestAndKeepsTheStoredTextAside) {
    std::string json = R"({"currentLevel":5,"tutorialStep":"x"})";
    PutRecord(json);
    LogCapture log;
    const SaveData& d = MakeSettings()->saveData;
    EXPECT_EQ(d.currentLevel, 5);
    EXPECT_EQ(d.tutorialStep, 0);
    // The log names the field but, as the next check shows, not its content.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "tutorialStep"));
    EXPECT_FALSE(log.Contains("\"x\""));
    engine::KeyValueStore reopened;
    reopened.Open(StoreFile());
    // The whole original record is kept, still enciphered, so the refused "x" isn't lost when a
    // later save writes the repaired record.
    auto kept = Krypto().Decrypt(reopened.GetString(Krypto().Encrypt(GameSettings::DamagedKeyPrefix)));
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept.text, json);
}

TEST_F(GameSettingsStore, ATruncatedStoreFileFallsBackToTheLastGoodFile) {
    GameSettings* settings = MakeSettings();
    settings->saveData.currentLevel = 2;
    ASSERT_TRUE(settings->SaveAll());
    settings->saveData.currentLevel = 3;
    // Now the file holds level 3 and the backup holds level 2.
    ASSERT_TRUE(settings->SaveAll());
    // A crash mid-write of an ordinary file would leave this; the store writes atomically, and keeps the
    // previous good file besides.
    std::string text;
    {
        std::ifstream in(StoreFile(), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    {
        std::ofstream out(StoreFile(), std::ios::binary | std::ios::trunc);
        // Half the text can't be read as a complete store, which forces the fallback.
        out << text.substr(0, text.size() / 2);
    }
    // RecordStorage is detached first because OpenStore destroys the old store when it assigns the
    // new one, and the pointer in use would dangle until the new store is set.
    RecordStorage::Use(nullptr);
    {
        engine::LogCapture quiet;
        OpenStore();
    }
    GameSettings* again = Make("Again")->AddComponent<GameSettings>();
    EXPECT_EQ(again->saveData.currentLevel, 2) << "the backup holds the save before the last";
    EXPECT_FALSE(again->saveData.firstStart);
}

TEST_F(GameSettingsStore, TwoSavesStoreTheSameTextUnderTheSameKey) {
    GameSettings* settings = MakeSettings();
    settings->saveData.currentLevel = 6;
    settings->SaveAll();
    // Entries are looked up by their enciphered key, so enciphering must give the same text each
    // time. If it varied between calls, no stored record could be found again.
    std::string key = Krypto().Encrypt(GameSettings::SaveDataKey);
    std::string first = store->GetString(key);
    settings->SaveAll();
    EXPECT_EQ(store->GetString(key), first);
    EXPECT_EQ(Krypto().Encrypt(GameSettings::SaveDataKey), key);
}

TEST_F(GameSettingsStore, PauseAndQuitSaveTheRecordResumeDoesNot) {
    GameSettings* settings = MakeSettings();
    // Lets the component run its first frame before the application events arrive.
    Frames(1);
    settings->saveData.currentLevel = 1;
    engine::Application::NotifyPause(false);
    // The file still lacks the new level after a resume, so the match after the pause is the work
    // of the pause.
    EXPECT_NE(StoredRecord(), WriteSaveDataJson(settings->saveData));
    engine::Application::NotifyPause(true);
    EXPECT_EQ(StoredRecord(), WriteSaveDataJson(settings->saveData));
    settings->saveData.completedGame = true;
    engine::Application::NotifyQuit();
    EXPECT_EQ(StoredRecord(), WriteSaveDataJson(settings->saveData)) << "closing the window saves";
}

TEST_F(GameSettingsStore, AFailedFlushIsReportedAndTheNextSaveTriesAgain) {
    GameSettings* settings = MakeSettings();
    std::string before = StoredRecord();
    // The data folder taken away makes the write fail, whoever runs the test.
    std::filesystem::path away = folder.Path();
    // Appends to the folder's name instead of adding a path element, so the target is a sibling
    // and not a folder inside the one being moved.
    away += "-away";
    std::filesystem::rename(folder.Path(), away);
    settings->saveData.currentLevel = 7;
    {
        LogCapture log;
        EXPECT_FALSE(settings->SaveAll());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "next save tries again"));
    }
    std::filesystem::rename(away, folder.Path());
    // The failed write left the old file intact. The new level exists only in memory until the
    // save below succeeds.
    EXPECT_EQ(StoredRecord(), before) << "the old record is left whole";
    EXPECT_TRUE(settings->SaveAll());
    EXPECT_EQ(StoredRecord(), WriteSaveDataJson(settings->saveData));
}

TEST_F(GameSettingsStore, StringValuesFollowTheDefaultRules) {
    GameSettings* settings = MakeSettings();
    EXPECT_EQ(settings->GetStringValue("absent", true, "-1"), "-1");
    // Without a default, an absent key reads as an empty string and not as an error.
    EXPECT_EQ(settings->GetStringValue("absent"), "");
    ASSERT_TRUE(settings->SetStringValue("name", "Grüße ☃"));
    EXPECT_EQ(settings->GetStringValue("name", true, "-1"), "Grüße ☃");
    EXPECT_NE(store->GetString(Krypto().Encrypt("name")), "Grüße ☃") << "stored enciphered";
    // Stored in plain form, which deciphering would reject. A raw value equal to the default is
    // returned before the cipher is tried.
    PutRaw("raw", "-1");
    EXPECT_EQ(settings->GetStringValue("raw", true, "-1"), "-1") << "a stored default is not deciphered";
}

TEST_F(GameSettingsStore, TypedValuesRoundTripAndBadTextReadsAsZero) {
    GameSettings* settings = MakeSettings();
    settings->SetIntValue("i", -42);
    settings->SetBoolValue("b", true);
    settings->SetFloatValue("f", 0.45f);
    // Text that is no number, stored through the string setter. The typed getters answer 0, false
    // and 0.0 for it, so a caller can't tell bad text from a stored zero.
    settings->SetStringValue("bad", "twelve");
    EXPECT_EQ(settings->GetIntValue("i"), -42);
    EXPECT_TRUE(settings->GetBoolValue("b"));
    EXPECT_FLOAT_EQ(settings->GetFloatValue("f"), 0.45f);
    EXPECT_EQ(settings->GetIntValue("bad"), 0);
    EXPECT_FALSE(settings->GetBoolValue("bad"));
    EXPECT_EQ(settings->GetFloatValue("bad"), 0.0f);
}

TEST_F(GameSettingsStore, LoadAllWithDataReplacesTheRecordOnlyWithARecord) {
    GameSettings* settings = MakeSettings();
    // Takes plain JSON, unlike the store, whose record is enciphered.
    EXPECT_TRUE(settings->LoadAllWithData(R"({"currentLevel":2})"));
    EXPECT_EQ(settings->saveData.currentLevel, 2);
    LogCapture log;
    EXPECT_FALSE(settings->LoadAllWithData("not json"));
    // The failed call must leave the record of the earlier one in place, not reset it to a new
    // one.
    EXPECT_EQ(settings->saveData.currentLevel, 2);
}

} // namespace

namespace {

class GameSettingsScenes : public StoreTest {};

TEST_F(GameSettingsScenes, TheHostSceneIsIgnoredAndAnyOtherBecomesTheActiveLevelScene) {
    GameSettings* settings = MakeSettings();
    engine::Scene* chapter = engine.CreateScene("Tutorial", 2);
    engine::Scene* host = engine.CreateScene("MAINMENU", 0);
    engine.ActivateScene(chapter);
    engine.ActivateScene(host);
    // Read back instead of assumed, so the test just needs the active scene to stay as it was when
    // the host is reported.
    engine::Scene* active = engine.activeScene();
    settings->OnSceneLoaded(*host, engine::LoadSceneMode::Additive);
    EXPECT_EQ(settings->levelScene, nullptr);
    EXPECT_EQ(engine.activeScene(), active);
    settings->OnSceneLoaded(*chapter, engine::LoadSceneMode::Additive);
    EXPECT_EQ(settings->levelScene, chapter);
    // Reporting the chapter does two things: it is remembered as the level and made the active
    // scene.
    EXPECT_EQ(engine.activeScene(), chapter);
    // Once the chapter is gone there is nothing to unload, however it went.
    engine.UnloadScene(chapter);
    // The scene was unloaded through the engine, not through UnloadLevel, so levelScene must
    // notice the loss by itself and not keep a dangling pointer.
    EXPECT_EQ(settings->levelScene, nullptr);
    EXPECT_EQ(settings->UnloadLevel(), nullptr);
}

} // namespace
