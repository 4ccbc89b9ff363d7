// Every scene of the build as the game reaches it: it loads and runs with no error line, and every
// reference its objects read in play is set.
#include <gtest/gtest.h>

#include "engine/scene/BuildList.h"
#include "tests/content/ContentFixture.h"

namespace engine {
inline void PrintTo(const BuildList::Entry& entry, std::ostream* out) {
    *out << entry.name;
}
} // namespace engine

namespace {

std::vector<engine::BuildList::Entry> BuildScenes() {
    engine::BuildList list;
    std::string error;
    if (!list.Load("build.json", error)) ADD_FAILURE() << error;
    return list.Entries();
}

class SceneContentTest : public ContentTest, public ::testing::WithParamInterface<engine::BuildList::Entry> {
protected:
    // Reaches the scene as a player does: the host scene at start, the credits after the last story,
    // any other build entry as the stored level (its build index less two) from the main menu.
    engine::Scene* Reach() {
        const std::string& name = GetParam().name;
        const int index = BuildIndex();
        if (name != "MainMenu" && name != "Credits") StoreReturningPlayer(index - 2);
        BootToMenu();
        if (!h) return nullptr;
        if (name == "MainMenu") return Loaded(name);
        if (name == "Credits") {
            gui->LoadCredits();
            if (!RunUntil([&] { return Loaded(name) != nullptr; }, 10)) return nullptr;
            RunSeconds(1);
            return Loaded(name);
        }
        return EnterStoredLevel(name);
    }
    int BuildIndex() const {
        engine::BuildList list;
        std::string error;
        list.Load("build.json", error);
        return list.IndexOf(GetParam().name);
    }
};

TEST_P(SceneContentTest, LoadsAndRunsWithNoErrorLine) {
    engine::Scene* scene = Reach();
    std::vector<std::string> findings = h ? LoadFindings() : std::vector<std::string>{};
    if (h && !scene) findings.push_back("the scene is not reached");
    if (scene) {
        RunSeconds(5);
        findings = LoadFindings();
    }
    ExpectOnlyKnownGaps(GetParam().name, "load", findings);
}

TEST_P(SceneContentTest, EveryReferenceReadInPlayIsSet) {
    engine::Scene* scene = Reach();
    if (!scene) GTEST_SKIP() << "the scene is not reached; its load check says why";
    std::vector<std::string> findings;
    // Components still waiting for their creation (on objects inactive since the load) are left out:
    // their creation fills the references that it finds.
    for (engine::Component* c : ComponentsOf(scene))
        if (c->IsAwake())
            for (const std::string& field : c->GetTypeInfo()->UnsetReferences(c))
                findings.push_back(NameOf(c) + "." + field);
    ExpectOnlyKnownGaps(GetParam().name, "references", findings);
}

INSTANTIATE_TEST_SUITE_P(Build, SceneContentTest, ::testing::ValuesIn(BuildScenes()),
                         [](const auto& info) { return info.param.name; });

} // namespace
