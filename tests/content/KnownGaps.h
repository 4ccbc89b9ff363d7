#pragma once
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

// The scenes one known gap stands for: one by name, or several that lack the same for one reason.
class GapScenes {
public:
    GapScenes(const char* scene) : names_{scene} {}
    GapScenes(std::initializer_list<const char*> scenes) : names_(scenes.begin(), scenes.end()) {}
    bool Has(const std::string& scene) const {
        return std::find(names_.begin(), names_.end(), scene) != names_.end();
    }

private:
    std::vector<std::string> names_;
};

// What the content is still known to lack, by scene and check: a finding that contains `finding`
// is expected, with its reason; a listed gap that is no longer found fails, so the list only shrinks.
struct KnownGap {
    GapScenes scenes;
    std::string check;
    std::string finding;
    std::string reason;
};

const std::vector<KnownGap>& KnownGaps();

// Fails on every finding that no known gap of this scene and check expects, and on every such gap
// that matches no finding.
void ExpectOnlyKnownGaps(const std::string& scene, const std::string& check,
                         const std::vector<std::string>& findings);
