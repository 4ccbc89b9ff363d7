/*
 * Checks how the data folder is chosen and made ready. Choose turns an option and an environment
 * lookup into a path, and Resolve also creates the folder or logs why it cannot. Most lookups are
 * answered from a map, so that the cases do not depend on the machine; one test also reads the
 * real variables that the test command sets.
 */
#include "engine/storage/DataDirectory.h"

#include "engine/core/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

using namespace engine;
namespace fs = std::filesystem;

namespace {

DataDirectory::Environment FakeEnvironment(std::map<std::string, std::string> values) {
    // The map moves into the returned function, which therefore owns its values. A missing name
    // gives nullopt, so a case can tell an unset variable from an empty one.
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

} // namespace

TEST(DataDirectory, ChoosesTheFirstGivenPlace) {
    struct Case {
        const char* name;
        std::string option;
        std::map<std::string, std::string> env;
        std::optional<fs::path> expected;
    };
    const std::map<std::string, std::string> all = {
        {"TARNEL_DATA_DIR", "/env/dir"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}};
    // The option and TARNEL_DATA_DIR are taken whole, while the shared places get a subfolder:
    // /xdg becomes /xdg/tarnel, and /home/p becomes /home/p/.local/share/tarnel.
    const Case cases[] = {
        {"option first", "/opt/dir", all, fs::path("/opt/dir")},
        {"then TARNEL_DATA_DIR", "", all, fs::path("/env/dir")},
        {"then XDG_DATA_HOME", "", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, fs::path("/xdg/tarnel")},
        {"then HOME", "", {{"HOME", "/home/p"}}, fs::path("/home/p/.local/share/tarnel")},
        {"empty values count as unset",
         "",
         {{"TARNEL_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}},
         fs::path("/home/p/.local/share/tarnel")},
        {"relative XDG_DATA_HOME is ignored",
         "",
         {{"XDG_DATA_HOME", "xdg"}, {"HOME", "/home/p"}},
         fs::path("/home/p/.local/share/tarnel")},
        {"shell characters are only a name", "$(touch x); ~/a b", {}, fs::path("$(touch x); ~/a b")},
        {"nothing given", "", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataDirectory::Choose(c.option, FakeEnvironment(c.env)), c.expected) << c.name;
}

TEST(DataDirectory, ResolveCreatesTheFolder) {
    TempFolder folder;
    const auto env = FakeEnvironment({{"TARNEL_DATA_DIR", (folder / "tarnel").string()}});
    auto dir = DataDirectory::Resolve("", env);
    ASSERT_TRUE(dir);
    EXPECT_EQ(*dir, folder / "tarnel");
    EXPECT_TRUE(fs::is_directory(*dir));
    // A second run finds it in place.
    EXPECT_EQ(DataDirectory::Resolve("", env), dir);
}

// Test programs refuse the player's own folder, so no test can read or overwrite the player's record.
TEST(DataDirectory, ATestProgramNeverFallsBackToThePlayersFolder) {
    TempFolder folder;
    LogCapture log;
    // Choose would accept both of these environments, so the refusal comes from Resolve. The
    // folder must also stay empty, which shows that the refusal comes before anything is created.
    EXPECT_FALSE(DataDirectory::Resolve("", FakeEnvironment({{"XDG_DATA_HOME", folder.Path().string()}})));
    EXPECT_FALSE(DataDirectory::Resolve("", FakeEnvironment({{"HOME", folder.Path().string()}})));
    EXPECT_TRUE(fs::is_empty(folder.Path()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TARNEL_DATA_DIR"));

    // The test command gives every test process a folder of its own.
    const char* given = std::getenv("TARNEL_DATA_DIR");
    // Fatal, because the lines below build paths from this pointer.
    ASSERT_NE(given, nullptr) << "run through ctest or scripts/test.sh";
    EXPECT_TRUE(fs::is_directory(given));
    EXPECT_EQ(fs::path(given).parent_path(), fs::path(std::getenv("TARNEL_TEST_DATA_ROOT")));
}

TEST(DataDirectory, ResolveReportsWhatItCannotUse) {
    TempFolder folder;
    WriteText(folder / "file", "in the way");
    LogCapture log;
    // A file cannot serve as the folder, nor as the parent of one, and a path from the variable
    // fails just as one from the option does.
    EXPECT_FALSE(DataDirectory::Resolve((folder / "file").string(), FakeEnvironment({})));
    EXPECT_FALSE(DataDirectory::Resolve((folder / "file" / "below").string(), FakeEnvironment({})));
    EXPECT_FALSE(
        DataDirectory::Resolve("", FakeEnvironment({{"TARNEL_DATA_DIR", (folder / "file").string()}})));
    // One error for each of the three refused calls.
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be created"));
}
