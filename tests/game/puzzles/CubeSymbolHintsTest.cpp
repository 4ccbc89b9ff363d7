/*
 * Runs a CubeSymbolHints component in a small scene built from JSON and checks which symbol copy
 * is active, and how red the key's material is, as simulated time passes. The fixture loads the
 * scene, looks up the component and the key's renderer, and hands over a storage of four
 * one-object prefabs. Each test sets a sequence, which creates the copies, then starts the loop
 * with PlayHint and moves time on by running frames through the harness.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/MeshPrimitives.h"
#include "engine/render/NullDevice.h"
#include "engine/testing/Harness.h"
#include "game/puzzles/CubeSymbolHints.h"

namespace {

// Four frames a second, so the 1.25 s and 2 s steps fall on frames.
class CubeHints : public ::testing::Test {
protected:
    CubeHints() : h(engine::testing::Harness::Options{0.25, true}) {
        h.LoadSceneJson(R"({"objects": [
            {"id": "hints", "name": "Hints", "components": [{"type": "CubeSymbolHints",
             "_symbolParent": {"ref": "parent/Transform"}, "_keyEffect": {"ref": "key/MeshColorLerp"}}]},
            {"id": "parent", "name": "Symbols", "parent": "hints"},
            {"id": "key", "name": "Key", "parent": "hints", "components": [
              {"type": "MeshFilter", "mesh": "primitive:Box"},
              {"type": "MeshRenderer", "materials": ["materials/GreyboxGlow.json"]},
              {"type": "MeshColorLerp", "_renderer": {"ref": "key/MeshRenderer"}, "_materialProperty": "_Color",
               "_from": [0, 0, 0, 1], "_to": [1, 1, 1, 1], "_duration": 2}]}
        ]})",
                        "Hints", engine::LoadSceneMode::Single);
        // front() on an empty list would be undefined, but gtest evaluates the streamed message
        // only when the check fails, and then the list has an entry.
        EXPECT_TRUE(h.ContentErrors().empty()) << h.ContentErrors().front();
        hints = engine::GameObject::Find("Hints")->GetComponent<CubeSymbolHints>();
        key = engine::GameObject::Find("Key")->GetComponent<engine::MeshRenderer>();
        auto storage = std::make_shared<GameObjectStorage>();
        // The position in this list is the id that SetHintSequence takes: 0 is Circle, 1 Square, 2
        // Star and 3 Moon. An id of 4 or more has no template.
        for (const char* name : {"Circle", "Square", "Star", "Moon"}) {
            auto prefab = std::make_shared<engine::Prefab>();
            prefab->document =
                engine::Json::parse(std::string(R"({"objects": [{"id": "s", "name": ")") + name + R"("}]})");
            storage->_data.push_back({name, prefab});
        }
        // Has to be in place before a test calls SetHintSequence, which makes its copies from
        // these prefabs.
        hints->_symbolPrefabs = storage;
    }

    // The name of the one symbol shown, "" for none, "many" when several are.
    std::string Shown() const {
        // The first active symbol gives its name; a second one turns the result into "many", which
        // then stays because shown is no longer empty.
        std::string shown;
        for (const auto& s : hints->_spawnedSymbols)
            if (s->activeSelf()) shown = shown.empty() ? s->name : "many";
        return shown;
    }
    float KeyRed() const { return key->sharedMaterials[0]->GetColor("_Color").r; }

    // Members are built in the order of declaration and destroyed in reverse, so the device exists
    // before the harness loads the scene and outlives it.
    engine::NullDevice device;
    engine::testing::Harness h;
    // Both pointers refer to parts of the loaded scene, which the fixture does not own or delete.
    CubeSymbolHints* hints = nullptr;
    engine::MeshRenderer* key = nullptr;
};

TEST_F(CubeHints, ThreeSymbolsCycleInFiveAndThreeQuarterSeconds) {
    hints->SetHintSequence({2, 0, 3});
    ASSERT_EQ(hints->_spawnedSymbols.size(), 3u);
    EXPECT_EQ(Shown(), "") << "copies start hidden";
    hints->PlayHint(0);
    std::vector<std::string> timeline;
    for (int frame = 0; frame < 24; ++frame) { // 6 s, sampled each frame
        // Sampled before the frame runs, so entry 0 is the state right after PlayHint: the first
        // symbol has to show without waiting for a frame. Three symbols of 5 frames and a pause of
        // 8 make 23 frames, so entry 23 is already the next cycle.
        timeline.push_back(Shown());
        h.RunFrames(1);
    }
    // 5 frames per symbol, then 8 frames of pause, then the cycle again.
    const std::vector<std::string> expected = {"Star(Clone)",
                                               "Star(Clone)",
                                               "Star(Clone)",
                                               "Star(Clone)",
                                               "Star(Clone)",
                                               "Circle(Clone)",
                                               "Circle(Clone)",
                                               "Circle(Clone)",
                                               "Circle(Clone)",
                                               "Circle(Clone)",
                                               "Moon(Clone)",
                                               "Moon(Clone)",
                                               "Moon(Clone)",
                                               "Moon(Clone)",
                                               "Moon(Clone)",
                                               "",
                                               "",
                                               "",
                                               "",
                                               "",
                                               "",
                                               "",
                                               "",
                                               "Star(Clone)"};
    EXPECT_EQ(timeline, expected);
}

TEST_F(CubeHints, StopDuringThePauseHidesEverythingAndUnlightsTheKey) {
    hints->SetHintSequence({0, 1, 2});
    hints->PlayHint(0);
    h.RunSeconds(2);
    EXPECT_GT(KeyRed(), 0.5f) << "lighting during the cycle";
    // The three symbols end at 3.75 s, so 4.5 s in all is 0.75 s into the 2 s pause.
    h.RunSeconds(2.5); // into the pause, the key on its way back
    EXPECT_GT(KeyRed(), 0.3f);
    hints->Stop();
    EXPECT_EQ(Shown(), "");
    // No frame runs between Stop and this check, so the colour has to be reset at once and not
    // fade out.
    EXPECT_EQ(KeyRed(), 0);
    // Only 1.25 s of the pause were left, so a loop that had survived Stop would be showing its
    // third symbol by now.
    h.RunSeconds(4);
    EXPECT_EQ(Shown(), "") << "the loop is over";
    EXPECT_FALSE(hints->IsPlaying());
}

TEST_F(CubeHints, ASecondPlayRestartsTheOneLoopAndMissingTemplatesAreSkipped) {
    hints->SetHintSequence({0, 9, 1});
    EXPECT_EQ(hints->_spawnedSymbols.size(), 2u) << "id 9 has no template";
    hints->PlayHint(0);
    // Three frames in, the first symbol is still up. An old loop running on beside the new one
    // would reach the second symbol three frames early, and both would be active.
    h.RunSeconds(0.75);
    hints->PlayHint(0);
    // Two symbols and the pause take 18 frames, so 20 samples cover a whole cycle and the start of
    // the next.
    for (int frame = 0; frame < 20; ++frame) {
        EXPECT_NE(Shown(), "many") << frame;
        h.RunFrames(1);
    }
    hints->Stop();
    h.RunSeconds(3);
    EXPECT_EQ(Shown(), "") << "Stop reaches the only loop";
}

} // namespace
