#include "tests/content/KnownGaps.h"

#include <gtest/gtest.h>

const std::vector<KnownGap>& KnownGaps() {
    static const std::vector<KnownGap> gaps = {
        // Chapters 3 to 7.
        {{"Chapter4"},
         "references",
         "myButton",
         "the stones are pressed through their touch squares' pointer triggers, not buttons"},
        {{"Chapter3", "Chapter4"},
         "puzzles",
         "has no help desk",
         "the grid panels' help desks come with their layout generator"},
        {{"Chapter3", "Chapter4"},
         "glyphs",
         "exit button is a plain box",
         "the panels' exit glyph comes with their tools' next run over the shared panel helpers"},
    };
    return gaps;
}

void ExpectOnlyKnownGaps(const std::string& scene, const std::string& check,
                         const std::vector<std::string>& findings) {
    std::vector<const KnownGap*> listed;
    for (const KnownGap& gap : KnownGaps())
        if (gap.scenes.Has(scene) && gap.check == check) listed.push_back(&gap);
    std::vector<bool> seen(listed.size(), false);
    for (const std::string& finding : findings) {
        bool expected = false;
        for (size_t i = 0; i < listed.size(); ++i)
            if (finding.find(listed[i]->finding) != std::string::npos) expected = seen[i] = true;
        if (!expected) ADD_FAILURE() << scene << ", " << check << ": " << finding;
    }
    for (size_t i = 0; i < listed.size(); ++i)
        if (!seen[i])
            ADD_FAILURE() << scene << ", " << check << ": the known gap '" << listed[i]->finding
                          << "' is no longer found; take the scene off the list";
}
