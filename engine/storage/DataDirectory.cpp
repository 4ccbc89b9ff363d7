/*
 * Picks the folder for the player's data from an option and environment variables, then creates
 * it. Resolve is the full path: it applies the process-wide refusal flag, lets Choose pick without
 * touching the disk, and makes the folder. RefuseDefaultFolder has to run before Resolve to have
 * an effect on it.
 */
#include "engine/storage/DataDirectory.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::optional<std::string> DataDirectory::ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::optional<fs::path> DataDirectory::Choose(std::string_view dataDirOption,
                                              const Environment& environment) {
    if (!dataDirOption.empty()) return fs::path(dataDirOption);
    // Treats an empty variable as unset, so the search goes on to the next one.
    auto given = [&](const char* name) -> std::optional<std::string> {
        auto value = environment(name);
        if (value && value->empty()) return std::nullopt;
        return value;
    };
    if (auto dir = given("TARNEL_DATA_DIR")) return fs::path(*dir);
    // Relative values of XDG_DATA_HOME are invalid and to be ignored.
    if (auto xdg = given("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute())
        return fs::path(*xdg) / "tarnel";
    if (auto home = given("HOME")) return fs::path(*home) / ".local" / "share" / "tarnel";
    return std::nullopt;
}

namespace {
// One flag for the whole process, set without a lock; nothing here clears it.
bool& DefaultRefused() {
    static bool refused = false;
    return refused;
}
} // namespace

void DataDirectory::RefuseDefaultFolder() {
    DefaultRefused() = true;
}

// Has to match the first two choices in Choose: if a source is added there that should pass the
// refusal, it must be added here too.
bool DataDirectory::IsGiven(std::string_view dataDirOption, const Environment& environment) {
    if (!dataDirOption.empty()) return true;
    auto dir = environment("TARNEL_DATA_DIR");
    return dir && !dir->empty();
}

std::optional<fs::path> DataDirectory::Resolve(std::string_view dataDirOption,
                                               const Environment& environment) {
    // Tested before anything is created, so a refused call leaves no folder behind.
    if (DefaultRefused() && !IsGiven(dataDirOption, environment)) {
        Log::Error(
            "Data folder: none given, and this program may not use the player's own; set TARNEL_DATA_DIR");
        return std::nullopt;
    }
    std::optional<fs::path> dir = Choose(dataDirOption, environment);
    if (!dir) {
        Log::Error("Data folder: none given and neither XDG_DATA_HOME nor HOME is set; use --data-dir");
        return std::nullopt;
    }
    std::error_code ec;
    fs::create_directories(*dir, ec);
    // A folder that already exists is no error for create_directories. The second test catches a
    // path that is something other than a folder.
    if (ec || !fs::is_directory(*dir, ec)) {
        Log::Error("Data folder " + dir->string() + " cannot be created: " +
                   (ec ? ec.message() : std::string("a file of that name is in the way")));
        return std::nullopt;
    }
    // An absolute path keeps its meaning if the working directory changes later; if it cannot be
    // formed, the chosen path is returned as it is.
    fs::path absolute = fs::absolute(*dir, ec);
    return ec ? *dir : absolute;
}

} // namespace engine
