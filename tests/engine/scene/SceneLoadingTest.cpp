/*
 * Loads scenes through a Harness, from inline JSON or from fixture files named in a build list,
 * and checks the resulting object tree, references, callback order, prefab overrides, copies and
 * error texts. Recorder components append their callbacks to the list behind Calls(), which
 * outlives a single test, so it is cleared before the steps whose calls are compared. Faults
 * inside a readable scene are reported while the scene still loads, whereas a scene file that is
 * missing or is not JSON makes LoadScene return false.
 */
#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/scene/Instantiate.h"
#include "engine/testing/Harness.h"
#include "tests/engine/scene/SceneTestTypes.h"

using namespace engine;
using engine::testing::Harness;
using scenetest::Calls;
using scenetest::Recorder;

namespace {

// Points the assets folder at this test's fixtures while it lives.
class FixtureAssets {
public:
    // The old root is saved first, because the new path is built relative to it and the destructor
    // puts it back for later tests.
    FixtureAssets() : saved_(Assets::Root()) { Assets::SetRoot(saved_ + "/../tests/engine/scene/fixtures"); }
    ~FixtureAssets() { Assets::SetRoot(saved_); }

private:
    std::string saved_;
};

class SceneLoading : public ::testing::Test {
protected:
    // The call list is a static shared by the whole program, so entries left by an earlier test
    // have to go first. If the build list cannot be read, the fatal assertion keeps the test body
    // from running.
    void SetUp() override {
        Calls().clear();
        std::string error;
        ASSERT_TRUE(h.scenes().LoadBuildList("build.json", error)) << error;
    }
    // Declared before the harness so that the fixture folder is already the root when the harness
    // is built, and stays so until the harness is gone.
    FixtureAssets fixtures;
    Harness h;
};

// Object a refers to b before b is declared, so references can resolve only once the later objects
// are known. "b" names the object itself, while "b/Recorder" names a component on it. Because b
// has a as parent, the roots are a and then c.
const char* kTwoObjects = R"({"objects": [
  {"id": "a", "name": "A", "layer": "LaserBlock", "components": [{"type": "Recorder", "label": "a", "number": 1, "other": {"ref": "b"},
                                           "peer": {"ref": "b/Recorder"}}]},
  {"id": "b", "name": "B", "parent": "a", "transform": {"position": [1, 2, 3]},
   "components": [{"type": "Recorder", "label": "b"}]},
  {"id": "c", "name": "C", "active": false, "components": [{"type": "Recorder", "label": "c"}]}
]})";

TEST_F(SceneLoading, BuildsHierarchyFieldsAndReferences) {
    Scene* s = h.LoadSceneJson(kTwoObjects);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(h.ContentErrors().empty());
    // Fatal on a mismatch, since the lines below index both roots.
    ASSERT_EQ(s->Roots().size(), 2u);
    GameObject* a = s->Roots()[0]->gameObject();
    GameObject* b = a->transform()->Find("B")->gameObject();
    auto* ra = a->GetComponent<Recorder>();
    EXPECT_EQ(ra->other.Get(), b);
    EXPECT_EQ(ra->peer.Get(), b->GetComponent<Recorder>());
    EXPECT_EQ(b->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(a->layer, 14) << "layers are named in content";
    EXPECT_FALSE(s->Roots()[1]->gameObject()->activeInHierarchy());
}

// Pins the full order of an additive load. Each object gets Awake and OnEnable before the next
// object is touched, then the loaded handler runs, then the Start calls, and last the coroutine
// that was waiting for the load. Code that runs in a loaded handler therefore comes before any
// Start of that scene.
TEST_F(SceneLoading, ActivationOrderCreationThenLoadedHandlersThenStartThenWaitingRoutine) {
    h.scenes().sceneLoaded.Add([](Scene& s, LoadSceneMode) { Calls().push_back("loaded " + s.name()); });
    // A loader routine on a host object waits for the load and records its resumption.
    struct Loader : Behaviour {
        Routine IE_Load() {
            auto op = SceneManager::Current().LoadSceneAsync("Fixture", LoadSceneMode::Additive);
            co_await WaitForOperation(op);
            Calls().push_back("resumed");
        }
    };
    GameObject* host = GameObject::Create("Host");
    auto* loader = host->AddComponent<Loader>();
    Calls().clear();
    loader->StartCoroutine(loader->IE_Load());
    h.RunFrames(2);
    // The number after a Start entry is the recorder's number field at that moment: 1 for a, and
    // the default 0 for b.
    std::vector<std::string> expected = {"Awake a", "OnEnable a", "Awake b", "OnEnable b", "loaded Fixture",
                                         "Start a 1", "Start b 0", "resumed"};
    EXPECT_EQ(Calls(), expected);
}

// With activation held, progress stays at 0.9 however many frames pass, so code waiting for isDone
// has to release the hold first. One frame after the release is enough to finish.
TEST_F(SceneLoading, HeldActivationStopsAtNinetyPercent) {
    auto op = h.scenes().LoadSceneAsync("Fixture", LoadSceneMode::Additive);
    ASSERT_NE(op, nullptr);
    op->allowSceneActivation = false;
    h.RunFrames(5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_TRUE(Calls().empty()) << "nothing is created while activation is held";
    op->allowSceneActivation = true;
    h.RunFrames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(h.scenes().GetSceneByName("Fixture"), nullptr);
}

TEST_F(SceneLoading, UnloadRaisesEventAndDestroys) {
    ASSERT_TRUE(h.scenes().LoadScene("Fixture", LoadSceneMode::Additive));
    std::vector<std::string> unloaded;
    h.scenes().sceneUnloaded.Add([&](Scene& s) { unloaded.push_back(s.name()); });
    // An unknown scene name gives a null operation, so a caller has to check before using it.
    EXPECT_EQ(h.scenes().UnloadSceneAsync("Missing"), nullptr);
    auto op = h.scenes().UnloadSceneAsync("Fixture");
    ASSERT_NE(op, nullptr);
    h.RunFrames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(unloaded, std::vector<std::string>{"Fixture"});
    EXPECT_EQ(h.scenes().GetSceneByName("Fixture"), nullptr);
    // Searched for rather than compared with the whole list, which also holds the calls made while
    // the scene loaded.
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "OnDestroy a"), Calls().end());
}

// Override keys choose the component: "Recorder" is the one on the prefab's root and
// "knob:Recorder" the one on its knob object. The root's peer refers to the knob's recorder, so
// reading "knob2" through it shows that the reference leads to this instance with its override
// applied.
TEST_F(SceneLoading, PrefabInstanceWithOverridesAndInternalReferences) {
    Scene* s = h.LoadSceneJson(R"({"objects": [
      {"id": "door", "prefab": "Pair.json", "name": "Door",
       "transform": {"position": [5, 0, 0]},
       "overrides": {"Recorder": {"number": 7}, "knob:Recorder": {"label": "knob2", "enabled": false}}}
    ]})");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(h.ContentErrors().empty()) << h.ContentErrors().front();
    GameObject* door = s->Roots()[0]->gameObject();
    EXPECT_EQ(door->name, "Door");
    EXPECT_EQ(door->transform()->position(), Vector3(5, 0, 0));
    auto* r = door->GetComponent<Recorder>();
    EXPECT_EQ(r->number, 7);
    ASSERT_NE(r->peer.Get(), nullptr);
    EXPECT_EQ(r->peer->label, "knob2");
    EXPECT_FALSE(r->peer->enabled()) << "an override switches a component off";
    EXPECT_TRUE(r->enabled());

    // The number 0 is not taken as false; enabled accepts a JSON boolean and anything else is
    // reported.
    h.LoadSceneJson(R"({"objects": [{"id": "x", "name": "X", "prefab": "Pair.json",
                                      "overrides": {"Recorder": {"enabled": 0}}}]})",
                    "Broken");
    ASSERT_FALSE(h.ContentErrors().empty());
    EXPECT_NE(h.ContentErrors().back().find("enabled must be true or false"), std::string::npos)
        << h.ContentErrors().back();
}

TEST_F(SceneLoading, InstantiateCopiesTreeAndRemapsInternalReferences) {
    Scene* s = h.LoadSceneJson(kTwoObjects);
    GameObject* a = s->Roots()[0]->gameObject();
    GameObject* outside = s->Roots()[1]->gameObject();
    // Changed after loading, so a copy holding 42 must come from the live object and not from the
    // scene text, which says 1.
    a->GetComponent<Recorder>()->number = 42;
    // The child now points at c, which lies outside the copied tree, while a still points at its
    // own child, so one copy covers both kinds of reference.
    a->transform()->GetChild(0)->GetComponent<Recorder>()->other = outside;
    Calls().clear();
    GameObject* copy = Instantiate(*a);
    ASSERT_NE(copy, nullptr);
    auto* rc = copy->GetComponent<Recorder>();
    EXPECT_EQ(rc->number, 42);
    GameObject* copyChild = copy->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(rc->other.Get(), copyChild) << "a reference inside the tree points into the copy";
    EXPECT_EQ(copyChild->GetComponent<Recorder>()->other.Get(), outside) << "outside references are kept";
    // Created and enabled inside the call; Start waits for the frame and sees fields set right after.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Awake a", "OnEnable a", "Awake b", "OnEnable b"}));
    // The original still holds 42, so "Start a 99" can come only from the copy.
    rc->number = 99;
    h.RunFrames(1);
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "Start a 99"), Calls().end());
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters
// and digits. The expected text is matched as a part of the error.
struct BrokenCase {
    const char* name;
    const char* json;
    const char* expected;
};

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

// Bad content still yields a scene, and the first error has to be the expected one. The same text
// must also reach the log as an error.
TEST_P(BrokenContent, ReportsFileObjectAndField) {
    Harness h;
    Scene* s = h.LoadSceneJson(GetParam().json, "Broken");
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(h.ContentErrors().empty());
    const std::string& e = h.ContentErrors().front();
    EXPECT_NE(e.find(GetParam().expected), std::string::npos) << e;
    EXPECT_NE(e.find("Broken"), std::string::npos) << "names the file: " << e;
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, GetParam().expected));
}

// Rows damage one thing at a time so that the first error is the one meant. In WrongReferenceType,
// "x" does exist but names an object, while peer wants a Recorder.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenContent,
    ::testing::Values(
        BrokenCase{"UnknownType", R"({"objects": [{"id": "x", "name": "X", "components": [{"type": "Nope"}]}]})",
                   "object 'X': unknown type 'Nope'"},
        BrokenCase{"UnknownField",
                   R"({"objects": [{"id": "x", "name": "X", "components": [{"type": "Recorder", "colour": 1}]}]})",
                   "object 'X', field 'colour': unknown field of Recorder"},
        BrokenCase{"UnknownReference",
                   R"({"objects": [{"id": "x", "name": "X", "components": [{"type": "Recorder", "other": {"ref": "y"}}]}]})",
                   "field 'other': unknown reference 'y'"},
        BrokenCase{"WrongReferenceType",
                   R"({"objects": [{"id": "x", "name": "X", "components": [{"type": "Recorder", "peer": {"ref": "x"}}]}]})",
                   "field 'peer': reference 'x' is not of the field's type"},
        BrokenCase{"WrongValueKind",
                   R"({"objects": [{"id": "x", "name": "X", "components": [{"type": "Recorder", "number": "two"}]}]})",
                   "field 'number': expected a number"},
        BrokenCase{"UnknownParent", R"({"objects": [{"id": "x", "name": "X", "parent": "nobody"}]})",
                   "field 'parent': unknown parent 'nobody'"},
        BrokenCase{"MissingPrefab", R"({"objects": [{"id": "x", "name": "X", "prefab": "prefabs/none.json"}]})",
                   "prefabs/none.json: cannot open the file"},
        BrokenCase{"UnknownLayer", R"({"objects": [{"id": "x", "name": "X", "layer": "Nowhere"}]})",
                   "object 'X': layer must be a layer name"},
        BrokenCase{"UnknownKey", R"({"objects": [{"id": "x", "name": "X", "colour": 3}]})", "unknown key 'colour'"}),
    [](const auto& info) { return std::string(info.param.name); });

// These failures return false or null and do not throw. The two file problems must leave different
// log texts, so that a broken file can be told from a missing one.
TEST(SceneFiles, MissingOrMalformedSceneFailsWithClearError) {
    FixtureAssets fixtures;
    Harness h;
    std::string error;
    ASSERT_TRUE(h.scenes().LoadBuildList("build.json", error)) << error;
    EXPECT_FALSE(h.scenes().LoadScene("NotJson"));
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "not valid JSON"));
    EXPECT_FALSE(h.scenes().LoadScene("NoFile"));
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "cannot open"));
    EXPECT_FALSE(h.scenes().LoadScene("NotListed"));
    EXPECT_EQ(h.scenes().LoadSceneAsync(42), nullptr);
}

} // namespace
