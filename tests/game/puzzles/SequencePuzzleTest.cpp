/*
 * Plays an order of stones spread over two stations and checks how the linker gathers their
 * presses. A press starts a stone moving; the station keeps its own record of presses, and the
 * linker judges the shared order across both stations. Tests choose the station in view, press
 * stones by id and usually wait for them to land before looking at the result. Timing cases cover
 * presses that overlap and a view closed while a stone still moves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/render/NullDevice.h"
#include "engine/testing/Harness.h"
#include "game/puzzles/PuzzleHubs.h"
#include "game/puzzles/PuzzleSequence.h"
#include "game/puzzles/PuzzleSequenceLinker.h"
#include "game/puzzles/SequenceHints.h"
#include "game/puzzles/SequenceOrder.h"

namespace {

// The sample stations: A carries stones 1 and 2, B stone 3; the order is 2, 3, 1. A station is put
// "in view" by the test itself, and leaves without a camera pan.
class SequencePuzzle : public ::testing::Test {
protected:
    explicit SequencePuzzle(double frameStep = 1.0 / 60.0) : h(engine::testing::Harness::Options{frameStep}) {
        Load("");
    }
    // Can be called again within a test: it replaces the scene, so linker, a and b are fetched
    // anew and the callbacks are added to the new objects. The overrides text goes inside the
    // prefab object and must therefore begin with a comma.
    void Load(const std::string& overrides) {
        h.LoadSceneJson(
            R"({"objects": [{"id": "s", "name": "Stations", "prefab": "prefabs/puzzles/SequenceStations.json")" +
                overrides + "}]}",
            "Sequence", engine::LoadSceneMode::Single);
        EXPECT_TRUE(h.ContentErrors().empty()) << h.ContentErrors().front();
        linker = engine::GameObject::Find("Stations")->GetComponent<PuzzleSequenceLinker>();
        a = linker->_linkedPuzzles.at(0).Get();
        b = linker->_linkedPuzzles.at(1).Get();
        for (PuzzleSequence* s : {a, b})
            s->SetPanCameraEnabled(false);
        a->afterCompletionAction.Add([this] { ++completedA; });
        linker->OnCompleted.Add([this] { ++sequenceDone; });
        PuzzleHubs::SetSolvingPuzzle(true);
    }
    // Leaves at most one station active; nullptr takes both out of view.
    void View(PuzzleSequence* station) {
        for (PuzzleSequence* s : {a, b})
            s->isActive = s == station;
    }
    // Presses the stone with this id at the station and lets every stone land.
    void Press(PuzzleSequence* station, int id, bool settle = true) {
        // An id the station does not carry presses nothing and raises no failure, so the caller
        // has to pick the right station.
        for (StoneButton& stone : station->buttons)
            if (stone.Id() == id) station->StoneButtonPressed(stone.myButton.Get());
        if (settle) Settle();
    }
    void Settle() {
        // Waits for both stations, because a wrong press also moves stones at the station out of
        // view.
        h.RunUntil(
            [&] {
                for (PuzzleSequence* s : {a, b})
                    for (const StoneButton& stone : s->buttons)
                        if (stone.isAnimating) return false;
                return true;
            },
            120);
    }
    static int Down(const PuzzleSequence* s) {
        return static_cast<int>(std::count_if(s->buttons.begin(), s->buttons.end(),
                                              [](const StoneButton& b) { return b.IsPressed(); }));
    }

    // The device comes before the harness so that it exists first and is destroyed after it.
    engine::NullDevice device;
    engine::testing::Harness h;
    PuzzleSequenceLinker* linker = nullptr;
    PuzzleSequence *a = nullptr, *b = nullptr;
    int completedA = 0, sequenceDone = 0;
};

TEST_F(SequencePuzzle, TheSampleLayoutIsSolvableAndOnlyTheStationInViewCompletes) {
    EXPECT_TRUE(
        SequenceOrder::LayoutProblems(
            linker->_sequence, {a->buttonIDs, b->buttonIDs},
            static_cast<int>(
                engine::GameObject::Find("Stations")->GetComponent<SequenceHints>()->_positions.size()))
            .empty());
    View(a);
    // The order 2, 3, 1 needs A, then B, then A again, so A is in view when the last stone lands
    // and is the one that completes.
    Press(a, 2);
    View(b);
    Press(b, 3);
    View(a);
    Press(a, 1);
    EXPECT_EQ(sequenceDone, 1);
    EXPECT_TRUE(a->IsCompleted());
    EXPECT_FALSE(b->IsCompleted()) << "the station out of view waits for the level script";
    EXPECT_EQ(completedA, 0) << "after the success flash";
    h.RunSeconds(1.1);
    EXPECT_EQ(completedA, 1);
    EXPECT_FALSE(a->IsActive()) << "and the station is left";
}

TEST_F(SequencePuzzle, AStationWithAllItsStonesDownLeavesHalfASecondLater) {
    // Stone 3 now comes first, so B's only stone is a correct press and the station has nothing
    // left to press.
    linker->_sequence = {3, 1, 2};
    View(b);
    Press(b, 3);
    EXPECT_TRUE(b->IsActive());
    // 0.4 and then 0.6 seconds in total lie on either side of the half-second delay.
    h.RunSeconds(0.4);
    EXPECT_TRUE(b->IsActive());
    h.RunSeconds(0.2);
    EXPECT_FALSE(b->IsActive()) << "left although the order is not complete";
    EXPECT_EQ(linker->_activeSequence, std::vector<int>{3});
}

// At 20 frames a second a stone takes nearly a second to land: longer than the half second after which
// a station whose stones are all down is left.
class SequencePuzzleAtALowFrameRate : public SequencePuzzle {
protected:
    SequencePuzzleAtALowFrameRate() : SequencePuzzle(1.0 / 20.0) {}
};

TEST_F(SequencePuzzleAtALowFrameRate, TheLastStonePressedBeforeTheOtherLandsStillCompletesTheOrder) {
    // Both stones belong to A, so its last press also ends the order.
    linker->_sequence = {1, 2};
    View(a);
    Press(a, 1, false);
    // More than the half second passes before the second press, while the first stone is still
    // moving; the station must not be left in between.
    h.RunSeconds(0.6);
    Press(a, 2, false); // the first is still on its way down
    EXPECT_TRUE(h.RunUntil([&] { return sequenceDone == 1; }, 60)) << "the second press never counts";
    EXPECT_TRUE(a->IsCompleted());
    h.RunSeconds(1.1);
    EXPECT_EQ(completedA, 1);
    EXPECT_FALSE(a->IsActive());
}

TEST_F(SequencePuzzle, AWrongPressAtTheLastPositionResetsEveryStation) {
    // The 3 is right and the 1 stands where 2 belongs, so the mistake comes with the sequence
    // already at full length.
    linker->_sequence = {3, 2};
    View(b);
    Press(b, 3);
    View(a);
    Press(a, 1);
    EXPECT_TRUE(linker->_activeSequence.empty());
    EXPECT_EQ(Down(a), 0);
    EXPECT_EQ(Down(b), 0) << "the station out of view too";
    EXPECT_TRUE(a->_pressedSequence.empty());
    EXPECT_TRUE(b->_pressedQueue.empty());
    EXPECT_EQ(sequenceDone, 0);
}

TEST_F(SequencePuzzle, TheSameStoneTwiceCountsOnce) {
    View(a);
    Press(a, 2);
    // The stone is already down, so the second press must add nothing; counted again, 2 would be
    // wrong at the second place.
    Press(a, 2);
    EXPECT_EQ(a->_pressedSequence, std::vector<int>{2});
    EXPECT_EQ(linker->_activeSequence, std::vector<int>{2});
}

TEST_F(SequencePuzzle, AStoneStillTravellingWhenTheViewClosesReportsInPressOrder) {
    View(a);
    Press(a, 2, false);
    // Stone 2 has not landed when the view closes, yet it has to stay ahead of stone 3 from the
    // other station. Judged first, 3 would break the order 2, 3, 1 and reset the stones.
    a->OnExitClicked(); // left at once, the stone still on its way down
    View(b);
    Press(b, 3);
    EXPECT_EQ(linker->_activeSequence, (std::vector<int>{2, 3})) << "not judged as 3 before 2";
    EXPECT_EQ(Down(a), 1);
}

TEST_F(SequencePuzzle, PressesOutOfViewAreIgnored) {
    View(nullptr);
    Press(a, 2);
    EXPECT_EQ(Down(a), 0);
    EXPECT_TRUE(linker->_activeSequence.empty());
}

TEST_F(SequencePuzzle, ASingleStoneStationPressesItsStoneWithCross) {
    // Starting the order with 3 keeps the press correct; otherwise the reset would raise the stone
    // again before it is counted.
    linker->_sequence = {3, 1, 2};
    View(b);
    b->HandleInputChanged(InputTypes::Gamepad);
    // Switching to the gamepad must select the station's one stone, since no direction is pressed
    // before cross.
    EXPECT_TRUE(b->HasSelection());
    b->HandleCrossPressed();
    Settle();
    EXPECT_EQ(Down(b), 1);
}

TEST_F(SequencePuzzle, AShuffledOrderIsTheOrderTheHintsShow) {
    // Seeded before the load, so the shuffled order repeats from run to run.
    engine::Random::InitState(9);
    Load(R"(, "overrides": {"PuzzleSequenceLinker": {"_randomSequence": true, "_sequence": [1, 2, 3]}})");
    auto* hints = engine::GameObject::Find("Stations")->GetComponent<SequenceHints>();
    std::vector<int> sorted = linker->_sequence;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3}));
    // Ids are 1-based and positions 0-based: if the order starts with 3, the first number must
    // hang under _positions[2], with no offset from it.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(hints->_numbers[i]->parent(),
                  hints->_positions[static_cast<size_t>(linker->_sequence[i] - 1)].Get())
            << "number " << i + 1 << " stands at the stone pressed " << i + 1 << "th";
        EXPECT_EQ(hints->_numbers[i]->localPosition(), engine::Vector3(0));
    }
}

} // namespace
