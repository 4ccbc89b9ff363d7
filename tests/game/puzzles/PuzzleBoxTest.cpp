/*
 * Checks a puzzle box that counts solved puzzles up to four, lights one ornament slot per count
 * and opens its lid on the fourth. The fixture loads a lid with five material slots, and the tests
 * drive the box either with PuzzleCompleted, which reacts in timed steps, or with
 * SetPuzzlesCompleted, which restores a count. They then advance the harness clock and look at the
 * slots, the lid rotation and the hidden puzzle. Two counters fed by the box's events separate the
 * moment of completion from the end of the opening.
 */
#include "game/puzzles/PuzzleBox.h"
#include "engine/core/Log.h"
#include "game/puzzles/PuzzleLines.h"
#include "tests/game/puzzles/GridPuzzleFixture.h"

namespace {

// A box whose lid carries the lid and four ornaments in five slots, with a line puzzle hidden inside.
class PuzzleBoxTest : public GridPuzzleTest {
protected:
    void SetUp() override {
        // Slot 0 of the lid's five materials is the lid itself and slots 1 to 4 are the ornaments.
        // The literal ends in a comma because Instance supplies the next object of the list.
        Load(R"({"id": "box", "name": "Box", "components": [{"type": "PuzzleBox",
                  "hiddenPuzzle": {"ref": "hidden/PuzzleLines"},
                  "inactiveMaterial": "materials/GreyboxWall.json", "activeMaterial": "materials/GreyboxGlow.json",
                  "boxDoorHandle": {"ref": "lid/Transform"}}]},
             {"id": "lid", "name": "Lid", "parent": "box", "components": [{"type": "MeshFilter", "mesh": "primitive:Box"},
               {"type": "MeshRenderer", "materials": ["materials/GreyboxBox.json", "materials/GreyboxBox.json",
                 "materials/GreyboxBox.json", "materials/GreyboxBox.json", "materials/GreyboxBox.json"]}]},)" +
             Instance("hidden", "Lines3"));
        box = Find<PuzzleBox>("Box");
        ASSERT_NE(box, nullptr);
        box->OnCompleted.Add([this] { ++completed; });
        box->AfterCompletedAnimation.Add([this] { ++opened; });
    }

    engine::MeshRenderer* Renderer() const { return box->_renderer.Get(); }
    // Lit slots hold their own copy of the active material.
    bool Lit(int slot) const {
        const auto& m = Renderer()->sharedMaterials[static_cast<size_t>(slot)];
        // The colour is compared by value and exactly; the first test rules out a slot that still
        // points at the shared inactive material, whatever its colour.
        return m != box->inactiveMaterial && m->GetColor("_Color") == box->activeMaterial->GetColor("_Color");
    }
    bool HiddenShown() const { return Find<PuzzleLines>("hidden")->gameObject()->activeSelf(); }
    // Hides the base template so that const helpers such as HiddenShown can look objects up too.
    template <class T> T* Find(const std::string& name) const {
        return const_cast<PuzzleBoxTest*>(this)->GridPuzzleTest::Find<T>(name);
    }

    PuzzleBox* box = nullptr;
    int completed = 0;
    int opened = 0;
};

TEST_F(PuzzleBoxTest, StartsClosedWithDarkOrnamentsAndTheHiddenPuzzleAway) {
    ASSERT_NE(Renderer(), nullptr);
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_EQ(Renderer()->sharedMaterials[static_cast<size_t>(slot)], box->inactiveMaterial);
    EXPECT_FALSE(HiddenShown());
}

TEST_F(PuzzleBoxTest, ReactionsByCountAndFlags) {
    using R = PuzzleBox::Reaction;
    struct Case {
        int count;
        bool dontPeek, lookPeek, alwaysPeek;
        R expected;
    };
    // The rows fix the precedence: lookPeek beats dontPeek, and dontPeek beats alwaysPeek. With no
    // flag set, count 1 glances and count 2 does not, and count 4 gives Ornament even with both
    // peek flags set.
    const Case cases[] = {
        {1, false, false, false, R::Glance},   {1, true, false, true, R::SilentOrnament},
        {1, true, true, false, R::Glance},     {2, false, false, true, R::Glance},
        {2, false, false, false, R::Ornament}, {3, true, false, true, R::SilentOrnament},
        {3, false, true, false, R::Glance},    {4, false, true, true, R::Ornament},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PuzzleBox::ChooseReaction(c.count, c.dontPeek, c.lookPeek, c.alwaysPeek), c.expected)
            << c.count;
}

TEST_F(PuzzleBoxTest, EachCountLightsItsOwnOrnamentEvenWhenCountsComeTogether) {
    // Both calls come before any time passes, so their waits overlap. At 1.1 s slots 1 and 2 must
    // both be lit, which fails if the slot is worked out from the latest count when the wait ends.
    box->PuzzleCompleted(true, true, false);
    box->PuzzleCompleted(true, true, false);
    harness.RunSeconds(0.9);
    EXPECT_FALSE(Lit(1));
    harness.RunSeconds(0.2);
    EXPECT_TRUE(Lit(1));
    EXPECT_TRUE(Lit(2));
    EXPECT_FALSE(Lit(3));
    // A glance first: the ornament lights after the 1 s wait, the look and 1 s more.
    box->PuzzleCompleted(true, false, false);
    harness.RunSeconds(1.9);
    EXPECT_FALSE(Lit(3));
    harness.RunSeconds(0.2);
    EXPECT_TRUE(Lit(3));
}

TEST_F(PuzzleBoxTest, AnOrnamentLitAgainDuringItsTintEndsFullyLit) {
    box->PuzzleCompleted(true, true, false);
    harness.RunSeconds(1.5); // lit at 1 s, then tinted for 3 s
    ASSERT_TRUE(Lit(1));
    // A restore gives the slot a fresh material while the tint runs on.
    box->SetPuzzlesCompleted(1, false);
    // This brings the clock to 4.5 s, past the tint's end at 4 s, so the final state is checked.
    harness.RunSeconds(3);
    EXPECT_TRUE(Lit(1));
    EXPECT_FALSE(Lit(2)) << "no other slot lights";
}

TEST_F(PuzzleBoxTest, TheFourthCountOpensTheBoxAndRevealsTheHiddenPuzzle) {
    for (int i = 0; i < 3; ++i)
        box->PuzzleCompleted(true, true, false);
    EXPECT_EQ(completed, 0);
    // OnCompleted fires inside the fourth call, before a frame runs, while the reveal still waits
    // about 1 s.
    box->PuzzleCompleted(true, false, false);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(box->IsOpening());
    harness.RunSeconds(0.9);
    EXPECT_FALSE(HiddenShown());
    harness.RunSeconds(0.2);
    EXPECT_TRUE(HiddenShown());
    EXPECT_TRUE(Lit(4));
    harness.RunSeconds(4.5);
    EXPECT_EQ(opened, 0);
    // The opening must end between 5.6 s (0.9 + 0.2 + 4.5) and 5.9 s after the fourth count.
    harness.RunSeconds(0.3);
    EXPECT_EQ(opened, 1);
    EXPECT_LT(engine::QuatAngle(box->boxDoorHandle->localRotation(), PuzzleBox::OpenLidRotation()), 0.5f);
    EXPECT_TRUE(Lit(0));

    // A fifth count has no ornament: it is refused with a warning.
    engine::LogCapture log;
    box->PuzzleCompleted(true, false, false);
    EXPECT_EQ(box->PuzzlesCompleted(), 4);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "fifth"));
    // Time for a delayed reaction to the refused count to show itself.
    harness.RunSeconds(2);
    EXPECT_EQ(completed, 1);
}

TEST_F(PuzzleBoxTest, RestoringFourOpensAtOnceWithoutEventsOrReplaysTheOpening) {
    box->SetPuzzlesCompleted(4, false);
    EXPECT_TRUE(HiddenShown());
    for (int slot = 0; slot <= 4; ++slot)
        EXPECT_TRUE(Lit(slot)) << slot;
    EXPECT_LT(engine::QuatAngle(box->boxDoorHandle->localRotation(), PuzzleBox::OpenLidRotation()), 0.01f);
    // Longer than the whole opening, so a late event would be counted here.
    harness.RunSeconds(7);
    EXPECT_EQ(completed + opened, 0);

    PuzzleBox* again = box;
    again->boxDoorHandle->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    // With true the opening is replayed and both events fire. The silent restore left the counters
    // at zero, so each must be exactly 1.
    again->SetPuzzlesCompleted(4, true);
    EXPECT_EQ(completed, 1);
    harness.RunSeconds(6);
    EXPECT_EQ(opened, 1);

    // A restore may also lower the count.
    box->SetPuzzlesCompleted(2, false);
    EXPECT_EQ(box->PuzzlesCompleted(), 2);
}

} // namespace
