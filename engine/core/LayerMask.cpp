/*
 * Keeps one process-wide table of layer names and translates between names, numbers and bit masks.
 * Lookups go through Table(), which reads the settings file on first use. Load gathers a full set
 * of names before storing it, so a malformed file leaves the table as it was.
 */
#include "engine/core/LayerMask.h"

#include <array>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {

namespace {

struct LayerTable {
    std::array<std::string, LayerMask::Count> names;
    bool loaded = false;
};

LayerTable& Table() {
    static LayerTable table;
    if (!table.loaded) {
        // Set before Load, because Load itself calls Table() and the two would otherwise recurse
        // without end. It also means a failed first read is not retried.
        table.loaded = true;
        table.names[0] = "Default";
        std::string error;
        if (!LayerMask::Load("settings/layers.json", error)) Log::Error(error);
    }
    return table;
}

} // namespace

bool LayerMask::Load(const std::string& relativePath, std::string& error) {
    std::string text;
    if (!Assets::ReadText(relativePath, text, error)) return false;
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("layers") || !j["layers"].is_object()) {
        error = relativePath + ": expected {\"layers\": {\"number\": \"name\", ...}}";
        return false;
    }
    std::array<std::string, Count> names;
    for (auto it = j["layers"].begin(); it != j["layers"].end(); ++it) {
        // stoi throws on a key that does not start with a number; index then stays -1 and the
        // range check rejects the entry.
        int index = -1;
        try {
            index = std::stoi(it.key());
        } catch (...) {
        }
        if (index < 0 || index >= Count || !it.value().is_string()) {
            error = relativePath + ": layer '" + it.key() + "' must be a number from 0 to 31 with a name";
            return false;
        }
        names[static_cast<size_t>(index)] = it.value().get<std::string>();
    }
    LayerTable& t = Table();
    t.names = names;
    return true;
}

int LayerMask::NameToLayer(const std::string& name) {
    const auto& names = Table().names;
    // The empty test keeps an empty name from matching the first unnamed layer.
    for (int i = 0; i < Count; ++i)
        if (!name.empty() && names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= Count) return {};
    return Table().names[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    // Layers 0 and 3 give 1 | 8 = 9.
    for (auto& n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
    return mask;
}

} // namespace engine
