#pragma once
#include <string>
#include <vector>

// What the content is still known to lack, by scene and check: a finding that contains `finding`
// is expected, with its reason; a listed gap that is no longer found fails, so the list only shrinks.
struct KnownGap {
    std::string scene;
    std::string check;
    std::string finding;
    std::string reason;
};

const std::vector<KnownGap>& KnownGaps();

// Fails on every finding that no known gap of this scene and check expects, and on every such gap
// that matches no finding.
void ExpectOnlyKnownGaps(const std::string& scene, const std::string& check,
                         const std::vector<std::string>& findings);
