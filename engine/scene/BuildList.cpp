/*
 * Reads the ordered list of scenes from a JSON file and answers lookups by name or position.
 * Position in the file is the scene's index, and Load has to succeed before lookups find anything.
 */
#include "engine/scene/BuildList.h"

#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"

namespace engine {

bool BuildList::Load(const std::string& relativePath, std::string& error) {
    // Cleared first, so a failed load leaves an empty list rather than the previous one.
    entries_.clear();
    std::string text;
    if (!Assets::ReadText(relativePath, text, error)) return false;
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        error = relativePath + ": expected {\"scenes\": [{\"name\": ..., \"path\": ...}, ...]}";
        return false;
    }
    for (auto& s : j["scenes"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("path") ||
            !s["path"].is_string()) {
            error = relativePath + ": every scene needs a name and a path";
            entries_.clear();
            return false;
        }
        entries_.push_back({s["name"].get<std::string>(), s["path"].get<std::string>()});
    }
    return true;
}

// The first of several equal names wins. The -1 for an unknown name can go straight to At, which
// gives null.
int BuildList::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer is into the list and is invalid after the next Load.
const BuildList::Entry* BuildList::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &entries_[static_cast<size_t>(index)];
}

} // namespace engine
