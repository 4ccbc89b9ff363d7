// Linked into every test program. No test may use the player's data folder: the program refuses it,
// and under the test command (which sets TARNEL_TEST_DATA_ROOT) each test process gets a fresh folder
// of its own as TARNEL_DATA_DIR, removed when the process ends.
#include "engine/storage/DataDirectory.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string& ProcessFolder() {
    static std::string folder;
    return folder;
}

void RemoveProcessFolder() {
    std::error_code ec;
    if (!ProcessFolder().empty()) std::filesystem::remove_all(ProcessFolder(), ec);
}

[[maybe_unused]] const bool prepared = [] {
    engine::DataDirectory::RefuseDefaultFolder();
    const char* root = std::getenv("TARNEL_TEST_DATA_ROOT");
    if (root == nullptr || *root == '\0') return false;
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    std::string pattern = (std::filesystem::path(root) / "process-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a data folder under %s\n", root);
        return false;
    }
    ProcessFolder() = pattern;
    ::setenv("TARNEL_DATA_DIR", pattern.c_str(), 1);
    std::atexit(RemoveProcessFolder);
    return true;
}();

} // namespace
