#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The folder that holds the player's data. Paths from outside are only ever used as folder names.
class DataDirectory {
public:
    // Reads a variable of the environment; nullopt when it is unset.
    using Environment = std::function<std::optional<std::string>(const char* name)>;
    static std::optional<std::string> ProcessEnvironment(const char* name);

    // The first that is given (empty counts as not given): dataDirOption (the --data-dir value),
    // TARNEL_DATA_DIR, $XDG_DATA_HOME/tarnel (only when absolute), $HOME/.local/share/tarnel.
    // Nullopt when none is.
    static std::optional<std::filesystem::path> Choose(std::string_view dataDirOption,
                                                       const Environment& environment = ProcessEnvironment);

    // Chooses the folder and creates it; logs an error and gives nullopt when it cannot.
    static std::optional<std::filesystem::path> Resolve(std::string_view dataDirOption,
                                                        const Environment& environment = ProcessEnvironment);

    // From now on only a folder given by dataDirOption or TARNEL_DATA_DIR is used, never the player's
    // own: test programs call it so that no test can touch the player's record.
    static void RefuseDefaultFolder();
    // Whether the folder comes from dataDirOption or TARNEL_DATA_DIR rather than the player's default.
    static bool IsGiven(std::string_view dataDirOption, const Environment& environment = ProcessEnvironment);
};

} // namespace engine
