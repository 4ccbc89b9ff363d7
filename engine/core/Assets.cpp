/*
 * Finds, loads and shares content by relative path, using one state for the whole process. Load
 * tries the cache first, then looks up the loader for the type, resolves the path under the root
 * and remembers the result. Only successful loads are remembered, so a failed one is tried again
 * on the next request.
 */
#include "engine/core/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
struct AssetState {
    std::string root;
    std::map<std::type_index, Assets::Loader> loaders;
    // Weak pointers share an asset only while someone uses it. The type is part of the key, so one
    // path can be loaded as two types.
    std::map<std::pair<std::type_index, std::string>, std::weak_ptr<void>> cache;
    std::map<const void*, std::string> paths;
};

// The state is built on first use, so loaders can register during static initialisation in other
// files.
AssetState& State() {
    static AssetState s = [] {
        AssetState st;
        const char* env = std::getenv("TARNEL_ASSETS");
        // A variable that is set but empty counts as unset.
        st.root = env && *env ? env : TARNEL_DEFAULT_ASSETS;
        return st;
    }();
    return s;
}
} // namespace

const std::string& Assets::Root() { return State().root; }
void Assets::SetRoot(const std::string& root) {
    State().root = root;
    // The keys are relative paths, so entries kept from the old root would answer for files under
    // the new one.
    ClearCache();
}

std::string Assets::PathOf(const std::string& relative) {
    namespace fs = std::filesystem;
    fs::path rel(relative);
    // Joining an absolute path would replace the root instead of extending it.
    if (rel.is_absolute()) return {};
    // Any ".." part is refused, even in a path such as "a/../b" that would end up inside the
    // folder.
    for (auto& part : rel)
        if (part == "..") return {};
    return (fs::path(Root()) / rel).string();
}

void Assets::RegisterLoader(std::type_index type, Loader loader) { State().loaders[type] = std::move(loader); }

std::shared_ptr<void> Assets::Load(std::type_index type, const std::string& relative, std::string& error) {
    AssetState& s = State();
    auto key = std::make_pair(type, relative);
    // An expired entry falls through to a fresh load, which overwrites it.
    if (auto it = s.cache.find(key); it != s.cache.end())
        if (auto p = it->second.lock()) return p;
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) {
        error = "no loader for the asset type of '" + relative + "'";
        return nullptr;
    }
    std::string full = PathOf(relative);
    if (full.empty()) {
        error = "asset path '" + relative + "' leaves the assets folder";
        return nullptr;
    }
    auto p = loader->second(full, error);
    if (!p) {
        // The loader's own reason is kept; this text only fills in when there is none.
        if (error.empty()) error = "cannot load asset '" + relative + "'";
        return nullptr;
    }
    s.cache[key] = p;
    s.paths[p.get()] = relative;
    return p;
}

std::string Assets::PathOfAsset(const void* asset) {
    auto& paths = State().paths;
    auto it = paths.find(asset);
    return it == paths.end() ? std::string() : it->second;
}

void Assets::ClearCache() {
    State().cache.clear();
    State().paths.clear();
}

bool Assets::ReadText(const std::string& relative, std::string& out, std::string& error) {
    std::string full = PathOf(relative);
    if (full.empty()) {
        error = "path '" + relative + "' leaves the assets folder";
        return false;
    }
    // Binary mode keeps line endings as they are in the file.
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        error = "cannot open '" + relative + "'";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

} // namespace engine
