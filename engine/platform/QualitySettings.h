#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// The graphics quality levels, named in assets/settings/quality.json ({"levels": [...], "default": i}),
// and the one in force. Read on first use; a missing or broken file leaves one level, "Default".
class QualitySettings {
public:
    // Reads the table again (and puts the current level at its default); false with a message on failure.
    static bool Load(const std::string& relativePath, std::string& error);

    static const std::vector<std::string>& names();
    static int count();
    static int GetQualityLevel();
    // Clamped to the levels that exist. The render set-up follows through qualityChanged; the expensive
    // changes (such as multisampling) are applied only when asked.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);

    // Raised with the new level and whether the expensive changes are to be applied.
    static Event<int, bool>& qualityChanged();
};

} // namespace engine
