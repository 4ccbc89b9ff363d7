/*
 * Checks a store of texts that is read from a JSON file by Open, changed in memory and written
 * back by Flush. Flush puts a new file in place and keeps the previous one as the backup. Open
 * falls back from the file to the backup and then to an empty store, moves damaged files aside
 * where it can, and tells by its result which of these happened. The tests prepare files in a
 * temporary folder, run this cycle and then compare the results, the logged errors, the file names
 * and their contents.
 */
#include "engine/storage/KeyValueStore.h"

#include "engine/core/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class KeyValueStoreTest : public testing::Test {
protected:
    // Declared first because the two paths below are built from it, and members are initialised in
    // the order of their declaration.
    TempFolder folder;
    fs::path file = folder / "store.json";
    fs::path backup = folder / "store.json.bak";

    // A store with the given entries, flushed twice so that it also has a backup of the same entries.
    void MakeStoreWithBackup(std::initializer_list<std::pair<const char*, const char*>> entries) {
        KeyValueStore store;
        store.Open(file);
        for (auto [k, v] : entries)
            store.SetString(k, v);
        // A failed ASSERT leaves only this helper: the calling test would go on without its
        // backup.
        ASSERT_TRUE(store.Flush());
        ASSERT_TRUE(store.Flush());
    }

    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to let tests compare
        // whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

// The entries include an empty value and an empty key, both of which are legal and must differ
// from a missing key.
TEST_F(KeyValueStoreTest, TextsSurviveAReopen) {
    const std::pair<std::string, std::string> entries[] = {
        {"alDmMEsPLu6NZLwN4aLMmg==", "value+with/all=="}, // Base64 keys carry + / =
        {"a+b/c=", ""},
        {"Gr\xc3\xbc\xc3\x9f"
         "e",
         "\xe4\xb8\x96\xe7\x95\x8c \"quoted\" \\ \n"},
        {"", "empty key"},
    };
    {
        KeyValueStore store;
        EXPECT_EQ(store.Open(file), StoreOpenResult::Created);
        for (const auto& [k, v] : entries)
            EXPECT_TRUE(store.SetString(k, v));
        EXPECT_TRUE(store.Flush());
    }
    // On disk: one JSON object of key to text, in the order the keys were first set.
    auto json = nlohmann::ordered_json::parse(ReadText(file));
    ASSERT_TRUE(json.is_object());
    // Fatal, so that the loop below cannot index past the end of entries.
    ASSERT_EQ(json.size(), std::size(entries));
    size_t i = 0;
    for (const auto& item : json.items()) {
        EXPECT_EQ(item.key(), entries[i].first);
        EXPECT_EQ(item.value(), entries[i].second);
        ++i;
    }

    KeyValueStore store;
    EXPECT_EQ(store.Open(file), StoreOpenResult::Loaded);
    for (const auto& [k, v] : entries) {
        EXPECT_TRUE(store.HasKey(k)) << k;
        EXPECT_EQ(store.GetString(k, "default"), v) << k;
    }
    // Keys match exactly: without its last "=" this is another key.
    EXPECT_FALSE(store.HasKey("a+b/c"));
    EXPECT_EQ(store.GetString("missing", "-1"), "-1");
}

TEST_F(KeyValueStoreTest, SetReplacesAndDeletesTakeEffectOnFlush) {
    {
        KeyValueStore store;
        store.Open(file);
        store.SetString("a", "1");
        store.SetString("b", "2");
        store.SetString("a", "3");
        EXPECT_EQ(store.GetString("a"), "3");
        EXPECT_TRUE(store.DeleteKey("b"));
        // The result tells whether there was something to delete, so a second call for the same
        // key gives false.
        EXPECT_FALSE(store.DeleteKey("b"));
        ASSERT_TRUE(store.Flush());
    }
    {
        KeyValueStore store;
        store.Open(file);
        EXPECT_EQ(store.GetString("a"), "3");
        EXPECT_FALSE(store.HasKey("b"));
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("a"));
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore store;
    // Flushing an empty store still writes a file, hence Loaded and not Created. The backup still
    // holds "a" from the flush before, and must not be read while the file itself is good.
    EXPECT_EQ(store.Open(file), StoreOpenResult::Loaded);
    EXPECT_FALSE(store.HasKey("a"));
}

TEST_F(KeyValueStoreTest, RefusesTextThatIsNotUtf8AndKeepsWhatItHad) {
    KeyValueStore store;
    store.Open(file);
    store.SetString("k", "good");
    LogCapture log;
    // A bad value and a bad key are both refused before they change anything, with one error each.
    // The earlier text stays, and the flush below still succeeds.
    EXPECT_FALSE(store.SetString("k", "\xff"));
    EXPECT_FALSE(store.SetString("\xc3", "v"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_EQ(store.GetString("k"), "good");
    EXPECT_TRUE(store.Flush());
}

TEST_F(KeyValueStoreTest, FlushKeepsThePreviousFileAsBackupAndLeavesNoTemporary) {
    KeyValueStore store;
    store.Open(file);
    store.SetString("v", "first");
    ASSERT_TRUE(store.Flush());
    // The first flush has no previous file to keep.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"store.json"});
    // Read now, since the next flush moves this text to the backup.
    const std::string first = ReadText(file);

    store.SetString("v", "second");
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"store.json", "store.json.bak"}));
    EXPECT_EQ(ReadText(backup), first);
    const std::string second = ReadText(file);
    // If both texts were equal, the backup checks could not tell which flush they came from.
    EXPECT_NE(second, first);

    store.SetString("v", "third");
    ASSERT_TRUE(store.Flush());
    // There is one backup, one flush behind the file: the third flush replaces "first" with
    // "second" there.
    EXPECT_EQ(ReadText(backup), second);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"store.json", "store.json.bak"}));
}

TEST_F(KeyValueStoreTest, DamagedFileIsKeptAsideAndTheBackupRead) {
    const std::string damages[] = {
        "",                           // emptied
        "{\"old\":\"1\",\"new\":\"2", // cut short mid-save
        std::string(4096, '\0'),      // zeroed blocks
        "[\"not\",\"an\",\"object\"]",
        "{\"old\":1}",        // a value that is not text
        "{\"old\":\"\xff\"}", // not UTF-8
    };
    for (const std::string& damaged : damages) {
        // Each turn needs an empty folder: a store.json.damaged left from the turn before would
        // send the next copy to store.json.damaged.2.
        fs::remove_all(folder.Path());
        fs::create_directories(folder.Path());
        MakeStoreWithBackup({{"old", "1"}});
        WriteText(file, damaged);

        LogCapture log;
        KeyValueStore store;
        EXPECT_EQ(store.Open(file), StoreOpenResult::RecoveredFromBackup) << testing::PrintToString(damaged);
        EXPECT_EQ(store.GetString("old"), "1");
        EXPECT_TRUE(log.Contains(LogLevel::Error, "store.json.damaged"));
        EXPECT_EQ(ReadText(folder / "store.json.damaged"), damaged);

        // The next flush must not make the damaged file the backup.
        store.SetString("new", "2");
        // The damaged file has been moved away, so this flush finds no previous file to keep and
        // the good backup stays as it was.
        ASSERT_TRUE(store.Flush());
        KeyValueStore reopened;
        EXPECT_EQ(reopened.Open(file), StoreOpenResult::Loaded);
        EXPECT_EQ(reopened.GetString("new"), "2");
        EXPECT_EQ(ReadText(backup).find("new"), std::string::npos);
        EXPECT_EQ(ReadText(folder / "store.json.damaged"), damaged);
    }
}

TEST_F(KeyValueStoreTest, DamagedFileWithoutAGoodBackupStartsEmpty) {
    struct Case {
        const char* name;
        const char* backupText; // null: no backup
        // The names expected after the flush, in sorted order.
        std::vector<std::string> asideFiles;
    };
    const Case cases[] = {
        {"no backup", nullptr, {"store.json", "store.json.damaged"}},
        {"damaged backup", "{\"cut", {"store.json", "store.json.bak.damaged", "store.json.damaged"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder.Path());
        fs::create_directories(folder.Path());
        WriteText(file, "{\"cut");
        if (c.backupText) WriteText(backup, c.backupText);

        LogCapture log;
        KeyValueStore store;
        EXPECT_EQ(store.Open(file), StoreOpenResult::DamagedStartedEmpty) << c.name;
        EXPECT_FALSE(store.HasKey("cut")) << c.name;
        EXPECT_GE(log.Count(LogLevel::Error), 1u) << c.name;
        store.SetString("fresh", "1");
        ASSERT_TRUE(store.Flush()) << c.name;
        // The store.json listed here is the new one with "fresh". No store.json.bak appears,
        // because what was damaged went aside before the flush and left nothing to keep.
        EXPECT_EQ(FolderNames(), c.asideFiles) << c.name;
    }
}

TEST_F(KeyValueStoreTest, DamagedCopiesNeverOverwriteEachOther) {
    // Nothing is flushed, so no backup exists and each turn writes a new damaged file. The first
    // copy has no number and the numbering starts at 2.
    for (int i = 0; i < 3; ++i) {
        WriteText(file, "{broken " + std::to_string(i));
        KeyValueStore store;
        EXPECT_EQ(store.Open(file), StoreOpenResult::DamagedStartedEmpty);
    }
    EXPECT_EQ(ReadText(folder / "store.json.damaged"), "{broken 0");
    EXPECT_EQ(ReadText(folder / "store.json.damaged.2"), "{broken 1");
    EXPECT_EQ(ReadText(folder / "store.json.damaged.3"), "{broken 2");
}

TEST_F(KeyValueStoreTest, MissingFileIsReadFromTheBackup) {
    // As left by a crash between keeping the backup and putting the new file in place.
    MakeStoreWithBackup({{"k", "v"}});
    fs::remove(file);
    KeyValueStore store;
    // A missing file alone does not mean a new store: Created is for when there is no backup
    // either.
    EXPECT_EQ(store.Open(file), StoreOpenResult::RecoveredFromBackup);
    EXPECT_EQ(store.GetString("k"), "v");
}

TEST_F(KeyValueStoreTest, LeftoverTemporaryFromACrashIsIgnored) {
    MakeStoreWithBackup({{"k", "v"}});
    WriteText(folder / "store.json.tmp", "{\"k\":\"half-writ");
    KeyValueStore store;
    EXPECT_EQ(store.Open(file), StoreOpenResult::Loaded);
    EXPECT_EQ(store.GetString("k"), "v");
    store.SetString("k", "w");
    ASSERT_TRUE(store.Flush());
    // The leftover is still there, so Flush neither took that name for its own temporary nor
    // cleared away one it had not made.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"store.json", "store.json.bak", "store.json.tmp"}));
    KeyValueStore again;
    again.Open(file);
    EXPECT_EQ(again.GetString("k"), "w");
}

// Test processes under ctest -j, or two copies of the game, may flush stores in one folder at once:
// no flush may write into, or rename away, the temporary file of another.
TEST_F(KeyValueStoreTest, StoresFlushingInOneFolderAtOnceNeverFail) {
    constexpr int kFlushes = 150;
    // Atomic because both threads add to it.
    std::atomic<int> failures{0};
    // Each thread has a store of its own, so the two meet only in the files on disk. The captures
    // by reference hold because both threads are joined before the test ends.
    auto flushMany = [&](const char* key) {
        KeyValueStore store;
        store.Open(file);
        for (int i = 0; i < kFlushes; ++i) {
            // The value runs through lengths from 0 to 3072 bytes, so the files written one after
            // another differ in size.
            store.SetString(key, std::string(static_cast<size_t>(i % 7) * 512, 'x'));
            if (!store.Flush()) ++failures;
        }
    };
    std::thread first(flushMany, "a");
    std::thread second(flushMany, "b");
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
    KeyValueStore after;
    // The keys are not checked, because which thread flushes last is open and its file replaces
    // the other's whole.
    EXPECT_EQ(after.Open(file), StoreOpenResult::Loaded) << "the file is whole";
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"store.json", "store.json.bak"}))
        << "no temporary is left";
}

TEST_F(KeyValueStoreTest, FlushFailuresAreReportedAndKeepTheTexts) {
    {
        // The folder is gone.
        KeyValueStore store;
        store.Open(folder / "missing" / "store.json");
        store.SetString("k", "v");
        LogCapture log;
        // Flush does not create a missing folder.
        EXPECT_FALSE(store.Flush());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Store flush failed"));
        EXPECT_EQ(store.GetString("k"), "v");
        fs::create_directories(folder / "missing");
        // Nothing is set again: the store still holds the text from before the failure and can
        // write it once the folder exists.
        EXPECT_TRUE(store.Flush());
    }
    {
        // Something that cannot be replaced by a file holds the name.
        KeyValueStore store;
        fs::create_directories(folder / "blocked");
        store.Open(folder / "blocked" / "store.json");
        store.SetString("k", "v");
        // Made after Open, so that Open still finds the name free and it is the flush that meets a
        // folder which is not empty.
        fs::create_directories(folder / "blocked" / "store.json" / "inside");
        LogCapture log;
        EXPECT_FALSE(store.Flush());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Store flush failed"));
        // The one entry is the blocking store.json folder itself, as the iterator does not go down
        // into it. It also shows that no backup was made.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder / "blocked"), fs::directory_iterator()), 1)
            << "no temporary is left";
        EXPECT_EQ(store.GetString("k"), "v");
    }
    {
        // A store that was never opened has no file to write, so Flush gives false and logs one
        // error.
        KeyValueStore never;
        LogCapture log;
        EXPECT_FALSE(never.Flush());
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
}

TEST_F(KeyValueStoreTest, DamagedFileThatCannotBeMovedNeverBecomesTheBackup) {
    MakeStoreWithBackup({{"k", "v"}});
    const std::string good = ReadText(backup);
    WriteText(file, "{\"cut");
    // Every name for a damaged copy is taken.
    WriteText(folder / "store.json.damaged", "");
    // Together with the name without a number this takes 100 names. If the store tried higher
    // numbers, the loop would have to follow, or a free name would be found.
    for (int n = 2; n <= 100; ++n)
        WriteText(folder / ("store.json.damaged." + std::to_string(n)), "");

    LogCapture log;
    KeyValueStore store;
    EXPECT_EQ(store.Open(file), StoreOpenResult::RecoveredFromBackup);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no free name"));
    ASSERT_TRUE(store.Flush());
    // The damaged file still held the name store.json during that flush, and had to be replaced
    // without being kept as the backup.
    EXPECT_EQ(ReadText(backup), good);
    ASSERT_TRUE(store.Flush());
    // The second flush finds a good file and keeps it. Nothing changed in between, so both files
    // hold the same text.
    EXPECT_EQ(ReadText(backup), ReadText(file));
}
