/*
 * Plays the shipped floor-switch prefab through PuzzleSwitchesLinker in a running scene and uses
 * SwitchScramble::Solve as an independent judge of its scrambles. Load adds the scene and runs one
 * frame, in which the linker starts. States and Connections then turn the live switches into plain
 * flags and index lists that the solver takes. A restore counts as one only when SetCompleted
 * comes before that first frame, which is why Load takes it as a parameter.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/puzzles/PuzzleSwitchesLinker.h"
#include "game/puzzles/SwitchScramble.h"
#include "tests/game/world/WorldFixture.h"

namespace {

// The shipped floor-switch layout in a chapter scene of its own.
class SwitchesLinkerTest : public WorldTest {
protected:
    PuzzleSwitchesLinker* Load(bool solvedBeforeStart = false) {
        engine::Scene* scene =
            h.LoadSceneJson(R"({"objects": [{"id": "p", "prefab": "prefabs/puzzles/FloorSwitches.json"}]})",
                            "Chapter", engine::LoadSceneMode::Additive);
        EXPECT_NE(scene, nullptr);
        EXPECT_TRUE(h.ContentErrors().empty());
        auto* linker = engine::GameObject::Find("FloorSwitches")->GetComponent<PuzzleSwitchesLinker>();
        if (solvedBeforeStart) linker->SetCompleted();
        h.RunFrames(1);
        return linker;
    }
    // One flag per switch in the order of _switches, so an index in the solver's answer can be
    // used directly on the linker.
    static std::vector<bool> States(const PuzzleSwitchesLinker& l) {
        std::vector<bool> on;
        for (const auto& s : l._switches)
            on.push_back(s->IsOn());
        return on;
    }
    // Links are found by object identity and written as positions in _switches: if the first
    // switch refers to the second and third, its entry is {1, 2}. A link to a switch outside the
    // list would come out as the list's size, one past the last valid index.
    static std::vector<std::vector<int>> Connections(const PuzzleSwitchesLinker& l) {
        std::vector<std::vector<int>> out;
        for (const auto& s : l._switches) {
            std::vector<int> links;
            for (const auto& c : s->_connectedSwitches) {
                auto it = std::find_if(l._switches.begin(), l._switches.end(),
                                       [&](const engine::Ref<Switch>& x) { return x.Get() == c.Get(); });
                links.push_back(static_cast<int>(it - l._switches.begin()));
            }
            out.push_back(links);
        }
        return out;
    }
};

// The solver's steps are replayed as real switch calls. The count is checked before each step, so
// the event may come only with the last one. The three calls after completion try to raise it
// again through different entry points, and the count has to stay at 1.
TEST_F(SwitchesLinkerTest, TheSceneStartsScrambledAndSteppingTheSolutionCompletesItOnce) {
    PuzzleSwitchesLinker* linker = Load();
    int completed = 0;
    linker->OnCompleted.Add([&] { ++completed; });
    ASSERT_FALSE(linker->IsCompleted()) << "the scramble never leaves every switch on";
    auto steps = SwitchScramble::Solve(States(*linker), Connections(*linker));
    ASSERT_TRUE(steps.has_value());
    ASSERT_FALSE(steps->empty());
    for (int s : *steps) {
        EXPECT_EQ(completed, 0);
        linker->_switches[static_cast<size_t>(s)]->SwitchState(true, false);
    }
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(linker->_isCompleted);
    for (const auto& s : linker->_switches)
        EXPECT_TRUE(s->IsCompleted()) << "every switch locked on";
    linker->_switches.front()->SwitchState(true, false);
    linker->_switches.front()->SetState(true);
    linker->CheckCompleted();
    EXPECT_EQ(completed, 1);
}

// The links are read once, before the loop, because GenerateSolution is expected to change which
// switches are on and not how they are wired. Fixed seeds make a failing scramble repeatable from
// the seed in the message.
TEST_F(SwitchesLinkerTest, EveryScrambleOfTheShippedLayoutIsSolvable) {
    PuzzleSwitchesLinker* linker = Load();
    const auto links = Connections(*linker);
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        engine::RandomGenerator random(seed);
        linker->GenerateSolution(random);
        const auto on = States(*linker);
        ASSERT_FALSE(std::all_of(on.begin(), on.end(), [](bool b) { return b; })) << "seed " << seed;
        EXPECT_TRUE(SwitchScramble::Solve(on, links).has_value()) << "seed " << seed;
    }
}

// An empty OnSwitched on each switch shows that the linker never subscribed, so stepping on a
// switch of a restored puzzle cannot reach it.
TEST_F(SwitchesLinkerTest, ARestoreBeforeTheSceneStartsSkipsTheScrambleAndTheWiring) {
    PuzzleSwitchesLinker* linker = Load(true);
    int completed = 0;
    linker->OnCompleted.Add([&] { ++completed; });
    EXPECT_TRUE(linker->IsCompleted());
    for (const auto& s : linker->_switches)
        EXPECT_TRUE(s->OnSwitched.Empty());
    EXPECT_EQ(completed, 0);
}

} // namespace
