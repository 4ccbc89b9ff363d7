/*
 * Holds the list of quality level names and the current index in one static table, filled from
 * JSON. The accessors and the setter load the default file on first use, while an explicit Load
 * replaces the table whenever it is called. The list is never left empty, so clamping an index to
 * it is well defined.
 */
#include "engine/platform/QualitySettings.h"

#include <algorithm>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {

namespace {

struct QualityTable {
    bool loaded = false;
    std::vector<std::string> names{"Default"};
    int current = 0;
};

QualityTable& Table() {
    static QualityTable table;
    return table;
}

bool Parse(const std::string& text, std::vector<std::string>& names, int& defaultLevel, std::string& error) {
    // Exceptions are turned off here, so malformed text comes back as a discarded value.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return error = "not a JSON object", false;
    if (!j.contains("levels") || !j["levels"].is_array() || j["levels"].empty())
        return error = "\"levels\" must be a non-empty list of names", false;
    names.clear();
    for (const Json& n : j["levels"]) {
        if (!n.is_string()) return error = "\"levels\" must hold names", false;
        names.push_back(n.get<std::string>());
    }
    // Without a "default" entry the last level is chosen. With three names that is index 2, and a
    // given default of 7 is clamped to 2 as well.
    defaultLevel = static_cast<int>(names.size()) - 1;
    if (j.contains("default")) {
        if (!j["default"].is_number_integer()) return error = "\"default\" must be a level index", false;
        defaultLevel = std::clamp(j["default"].get<int>(), 0, static_cast<int>(names.size()) - 1);
    }
    return true;
}

void EnsureLoaded() {
    if (Table().loaded) return;
    std::string error;
    if (!QualitySettings::Load("settings/quality.json", error)) Log::Error("Quality levels: " + error);
}

} // namespace

bool QualitySettings::Load(const std::string& relativePath, std::string& error) {
    QualityTable& t = Table();
    // Set before reading, so a missing or broken file is tried and logged once, not on every
    // access.
    t.loaded = true;
    std::string text;
    // Must be empty before parsing, since leftover text from the caller would count as a failure
    // below.
    error.clear();
    // Parsed into locals, so a list that fails halfway never reaches the table.
    std::vector<std::string> names;
    int defaultLevel = 0;
    bool read = Assets::ReadText(relativePath, text, error);
    if (read && !Parse(text, names, defaultLevel, error)) error = relativePath + ": " + error;
    if (!read || !error.empty()) {
        t.names = {"Default"};
        t.current = 0;
        return false;
    }
    t.names = std::move(names);
    t.current = defaultLevel;
    return true;
}

const std::vector<std::string>& QualitySettings::names() {
    EnsureLoaded();
    return Table().names;
}

int QualitySettings::count() {
    return static_cast<int>(names().size());
}

int QualitySettings::GetQualityLevel() {
    EnsureLoaded();
    return Table().current;
}

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
    EnsureLoaded();
    QualityTable& t = Table();
    t.current = std::clamp(level, 0, static_cast<int>(t.names.size()) - 1);
    // Listeners get the clamped level, even if it equals the old one. Load changes the level
    // without raising this event.
    qualityChanged().Invoke(t.current, applyExpensiveChanges);
}

Event<int, bool>& QualitySettings::qualityChanged() {
    static Event<int, bool> event;
    return event;
}

} // namespace engine
