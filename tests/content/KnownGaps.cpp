/*
 * Holds the gap list and compares a check's findings with it in two passes: the first marks the
 * gaps that findings match, the second reports those left unmarked. Failures are non-fatal, so one
 * call reports them all.
 */
#include "tests/content/KnownGaps.h"

#include <gtest/gtest.h>

const std::vector<KnownGap>& KnownGaps() {
    // Findings expected until their content is filled, each with why; none is left.
    static const std::vector<KnownGap> gaps = {};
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
        // No break at a match: one finding may contain the text of several gaps, and each must be
        // marked or the last loop fails it.
        for (size_t i = 0; i < listed.size(); ++i)
            if (finding.find(listed[i]->finding) != std::string::npos) expected = seen[i] = true;
        if (!expected) ADD_FAILURE() << scene << ", " << check << ": " << finding;
    }
    for (size_t i = 0; i < listed.size(); ++i)
        if (!seen[i])
            ADD_FAILURE() << scene << ", " << check << ": the known gap '" << listed[i]->finding
                          << "' is no longer found; take the scene off the list";
}
