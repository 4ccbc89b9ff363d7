/*
 * Loads a two-tier tower from scene JSON and checks how it rises, sinks, turns, glows and reveals
 * its puzzles. Load builds the scene text, and the small readers below it report body height,
 * puzzle visibility, clickability and dissolve. Timed tests step the clock to just before and just
 * after a phase boundary: an optional delay, 0.7 s of dust, then a 4 s move. Tier numbers start at
 * 1 in Unlock, SetUnlockedTier, GetTier and SetTierPuzzlesCompletedAction, but at 0 in
 * CurrentTier, TarnelTier and GetTierProgress.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/testing/Harness.h"
#include "game/puzzles/PuzzleBase.h"
#include "game/world/Tarnel.h"

// A tier puzzle that can run its completion steps as a kind does.
class TierPuzzle : public PuzzleBase {
    TARNEL_OBJECT(TierPuzzle)
public:
    using PuzzleBase::RunCompletionSteps;
};
// The scene JSON names this component by its type, so it has to be registered. The body is empty
// because the class adds no fields to those of PuzzleBase.
TARNEL_REGISTER(TierPuzzle, PuzzleBase) {}

namespace {

// One puzzle object: a trigger zone, the kind and a canvas group that shows how far it is dissolved.
std::string PuzzleObject(const std::string& id) {
    // The canvas group is referred to as id/CanvasGroup although it is listed after the puzzle
    // that points at it.
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "parent": "tower",
        "components": [{"type": "BoxCollider", "isTrigger": true},
                       {"type": "TierPuzzle", "puzzleType": 0, "myCanvasGroup": {"ref": ")" +
           id + R"(/CanvasGroup"}},
                       {"type": "CanvasGroup"}]})";
}

std::string TierRefs(const std::string& prefix) {
    // Builds a JSON array of four references; prefix a gives a0/TierPuzzle to a3/TierPuzzle. The
    // ids must match those Load passes to PuzzleObject.
    std::string out = "[";
    for (int i = 0; i < 4; ++i)
        out += std::string(i ? ", " : "") + R"({"ref": ")" + prefix + std::to_string(i) + R"(/TierPuzzle"})";
    return out + "]";
}

} // namespace

// A tower of two tiers with steps at -5 and -2 (the body rises tier by tier), a base and a glow.
class TarnelTest : public ::testing::Test {
protected:
    TarnelTest() : harness({.frameStep = 1.0 / 60.0, .loadBuildList = false}) {
        harness.engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
    }

    // towerFields is pasted after the last tower field, so it must be empty or start with a comma.
    // It may repeat a key such as tierSteps; the tests count on the later value winning.
    Tarnel* Load(const std::string& towerFields = "", bool active = true) {
        std::string objects = R"({"id": "tower", "name": "Tower", "active": )" +
                              std::string(active ? "true" : "false") +
                              R"(, "components": [{"type": "Tarnel", "model": {"ref": "body/Transform"},
              "modelBase": {"ref": "base/Transform"}, "effectPivot": {"ref": "glow/Transform"},
              "effectMesh": {"ref": "glow/MeshRenderer"}, "cutoutMesh": {"ref": "body/MeshRenderer"},
              "roots": {"ref": "roots/MeshRenderer"}, "dust": {"ref": "dust/ParticleSystem"},
              "tierSteps": [-5, -2], "tier1Puzzles": )" +
                              TierRefs("a") + R"(, "tier2Puzzles": )" + TierRefs("b") + towerFields + R"(}]},
            {"id": "body", "name": "Body", "parent": "tower", "components": [{"type": "MeshRenderer"}]},
            {"id": "base", "name": "Base", "parent": "tower"},
            {"id": "glow", "name": "Glow", "parent": "body", "components": [{"type": "MeshRenderer"}]},
            {"id": "roots", "name": "Roots", "parent": "tower", "components": [{"type": "MeshRenderer"}]},
            {"id": "dust", "name": "Dust", "parent": "tower", "components": [{"type": "ParticleSystem", "playOnAwake": false}]})";
        for (const char* prefix : {"a", "b"})
            for (int i = 0; i < 4; ++i)
                objects += "," + PuzzleObject(prefix + std::to_string(i));
        scene = harness.LoadSceneJson(R"({"objects": [)" + objects + "]}", "Chapter");
        // The message after << is evaluated just when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(harness.ContentErrors().empty()) << harness.ContentErrors().front();
        tower = FindTower();
        EXPECT_NE(tower, nullptr);
        return tower;
    }
    // The true argument includes inactive objects, which Load needs when it creates the tower
    // switched off.
    Tarnel* FindTower() { return harness.engine().FindObjectOfType<Tarnel>(true); }
    // tier starts at 1, as in GetTier, while index starts at 0.
    TierPuzzle* Puzzle(int tier, int index) const {
        return dynamic_cast<TierPuzzle*>(tower->GetTier(tier)[static_cast<size_t>(index)]);
    }
    float BodyZ() const { return tower->model->localPosition().z; }
    // Reads each puzzle's own active flag, so the result does not depend on whether the tower
    // itself is active.
    bool TierShown(int tier) const {
        for (PuzzleBase* p : tower->GetTier(tier))
            if (!p->gameObject()->activeSelf()) return false;
        return true;
    }
    // Looks at the colliders alone. A tier can therefore count as clickable while its puzzles are
    // still inactive.
    bool TierClickable(int tier) const {
        for (PuzzleBase* p : tower->GetTier(tier))
            if (!p->interactableCollider || !p->interactableCollider->enabled()) return false;
        return true;
    }
    // The first puzzle stands for the whole tier.
    float TierAlpha(int tier) const { return tower->GetTier(tier)[0]->myCanvasGroup->alpha; }

    engine::testing::Harness harness;
    engine::Scene* scene = nullptr;
    Tarnel* tower = nullptr;
};

TEST_F(TarnelTest, CreationSinksTheBodyAndHidesEveryPuzzleDissolved) {
    Load();
    EXPECT_FLOAT_EQ(BodyZ(), -8.8f);
    EXPECT_EQ(tower->CurrentTier(), -1);
    for (int tier : {1, 2})
        for (int i = 0; i < 4; ++i) {
            PuzzleBase* p = Puzzle(tier, i);
            EXPECT_TRUE(p->IsAwake()) << "created with the scene although the tower hides it at once";
            EXPECT_EQ(p->TarnelBase(), tower);
            // The stored tier is zero-based: puzzles of tier 1 hold 0 and those of tier 2 hold 1.
            EXPECT_EQ(p->TarnelTier(), tier - 1);
            EXPECT_FALSE(p->gameObject()->activeSelf());
            EXPECT_FLOAT_EQ(p->myCanvasGroup->alpha, 0);
        }
    EXPECT_TRUE(tower->GetTier(3).empty());
    EXPECT_TRUE(tower->GetTier(0).empty());
}

TEST_F(TarnelTest, TierHandlersReplaceThePuzzlesActionsAndSeeTheFourthCounted) {
    Load();
    bool oldHandler = false;
    // Added before the tower installs its own handler, which must discard this one rather than run
    // beside it.
    Puzzle(1, 2)->afterCompletionAction.Add([&] { oldHandler = true; });
    std::vector<std::pair<int, int>> seen;
    tower->SetTierPuzzlesCompletedAction(1, [&](int index) {
        seen.push_back({index, tower->GetTierProgress(0)});
    });
    // A shuffled order shows that the handler receives the puzzle's place in the tier, not the
    // number solved so far.
    for (int i : {2, 0, 3, 1})
        Puzzle(1, i)->RunCompletionSteps();
    EXPECT_FALSE(oldHandler);
    // The second number of each pair already includes the puzzle being reported, so the last one
    // reads 4.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 1}, {0, 2}, {3, 3}, {1, 4}}));
    EXPECT_EQ(tower->GetTierProgress(1), 0);
    // Tier numbers the tower does not have change nothing.
    tower->SetTierPuzzlesCompletedAction(0, [&](int) { seen.clear(); });
    tower->SetTierPuzzlesCompletedAction(3, [&](int) { seen.clear(); });
    Puzzle(1, 0)->afterCompletionAction.Invoke();
    // Four completions plus the direct Invoke make five. Had a handler for tier 0 or 3 taken hold
    // here, the list would have been cleared.
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(TarnelTest, UnlockingTierOneRaisesAnInactiveTowerAndMaterialisesTheTierLate) {
    Load("", false);
    ASSERT_FALSE(tower->IsAwake()) << "an inactive tower is created at its first activation";

    int unlocked = 0;
    tower->AfterUnlockAction().Add([&] { ++unlocked; });
    // Unlocking switches the tower on by itself, so the test does not call SetActive.
    tower->Unlock(1);
    EXPECT_TRUE(tower->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(BodyZ(), -8.8f);
    // Waits 2 s, plays dust for 0.7 s, then moves over 4 s.
    harness.RunSeconds(2.6);
    EXPECT_EQ(tower->CurrentTier(), -1);
    EXPECT_FLOAT_EQ(BodyZ(), -8.8f);
    // Now at 2.8 s, just past the 2.7 s at which the move starts. The current tier changes at the
    // start of the move, not at its end.
    harness.RunSeconds(0.2);
    EXPECT_EQ(tower->CurrentTier(), 0);
    EXPECT_FALSE(TierClickable(1));
    // Now at 5.6 s, which is 2.9 s into the 4 s move, or 72.5 percent.
    harness.RunSeconds(2.8);
    EXPECT_FALSE(TierShown(1)) << "the tier appears only past three quarters of the move";
    // Now 3.2 s into the move, or 80 percent. The tier appeared at 75 percent, so its fade has run
    // for about 0.2 s.
    harness.RunSeconds(0.3);
    EXPECT_TRUE(TierShown(1));
    EXPECT_LT(TierAlpha(1), 0.5f);
    EXPECT_EQ(unlocked, 0);
    // The move ended at 6.7 s and the clock shows 6.9 s. Clickability and the unlock action wait
    // for that end.
    harness.RunSeconds(1.0);
    EXPECT_FLOAT_EQ(BodyZ(), -5);
    EXPECT_TRUE(TierClickable(1));
    EXPECT_EQ(unlocked, 1);
    EXPECT_FALSE(TierShown(2));
    harness.RunSeconds(1.0);
    EXPECT_FLOAT_EQ(TierAlpha(1), 1);
}

TEST_F(TarnelTest, UnlockingMovingDownDissolvesTheTierLeftBehindAndMovingUpKeepsIt) {
    struct Case {
        std::string steps;
        bool tierOneStays;
    };
    // Going from -5 to -2 raises the body and keeps tier 1 solid; going from -2 to -5 lowers it
    // and dissolves tier 1.
    for (const Case& c : {Case{"[-5, -2]", true}, Case{"[-2, -5]", false}}) {
        Load(R"(, "tierSteps": )" + c.steps + R"(, "delay": 0)");
        tower->SetUnlockedTier(1);
        tower->Unlock(2);
        // With no delay this is the dust phase plus 1.5 s of the move, so the old tier has to be
        // gone before the move ends.
        harness.RunSeconds(0.7 + 1.5);
        EXPECT_EQ(TierAlpha(1) > 0.99f, c.tierOneStays) << c.steps;
        harness.RunSeconds(3.0);
        EXPECT_TRUE(TierShown(2));
        EXPECT_TRUE(TierShown(1)) << "the tier left behind stays active, only dissolved";
        // Unloading keeps FindTower in the next pass from returning this tower.
        harness.engine().UnloadScene(scene);
        harness.RunFrames(2);
    }
}

TEST_F(TarnelTest, WithoutScalingAnUnlockOnlyMakesTheTierClickable) {
    Load(R"(, "scalePuzzlesOnUnlock": false, "delay": 0)");
    tower->Unlock(1);
    // Longer than the 4.7 s of dust and move, so nothing is still on its way when the tier is
    // checked.
    harness.RunSeconds(5);
    EXPECT_FALSE(TierShown(1));
    EXPECT_FLOAT_EQ(TierAlpha(1), 0);
    EXPECT_TRUE(TierClickable(1));
}

TEST_F(TarnelTest, RestoringTiersPutsTheEndStateAtOnce) {
    Load();
    auto cutout = std::make_shared<engine::Material>("Unlit");
    // The same material fills both slots, so the checks below show that each slot is written and
    // that the tower works on its own copies.
    tower->cutoutMesh->sharedMaterials = {cutout, cutout};
    tower->SetUnlockedTier(1);
    tower->SetUnlockedTier(2);
    EXPECT_EQ(tower->CurrentTier(), 1);
    EXPECT_FLOAT_EQ(BodyZ(), -2);
    EXPECT_TRUE(TierShown(1) && TierShown(2));
    EXPECT_TRUE(TierClickable(1) && TierClickable(2));
    EXPECT_FLOAT_EQ(TierAlpha(2), 1);
    auto materials = tower->cutoutMesh->materials();
    EXPECT_FLOAT_EQ(materials[0]->GetFloat("_Cutoff"), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(materials[1]->GetFloat("_Cutoff"), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(cutout->GetFloat("_Cutoff"), 0) << "the shared material is not touched";
}

TEST_F(TarnelTest, ARestoredSolvedPuzzleStaysUnclickable) {
    Load();
    // Set before the tier is restored, because restoring is what decides which colliders are
    // switched on.
    Puzzle(1, 1)->isCompleted = true;
    tower->SetUnlockedTier(1);
    EXPECT_FALSE(Puzzle(1, 1)->interactableCollider->enabled());
    EXPECT_TRUE(Puzzle(1, 0)->interactableCollider->enabled());
}

TEST_F(TarnelTest, ShowingRisesFromSunkToGroundAndHidingKeepsTheBaseWhenAsked) {
    Load();
    int moved = 0;
    tower->AfterVisibleAction().Add([&] { ++moved; });
    tower->SetVisible(true);
    // Halfway through the 4 s move, so the body must lie strictly between sunk and ground.
    harness.RunSeconds(0.7 + 2);
    EXPECT_GT(BodyZ(), -8.8f);
    EXPECT_LT(BodyZ(), 0);
    harness.RunSeconds(2.1);
    EXPECT_FLOAT_EQ(BodyZ(), 0);
    EXPECT_EQ(moved, 1);

    // The third argument would make the change instant; the fourth keeps the base in place and the
    // tower object active.
    tower->SetVisible(false, 0, false, true);
    harness.RunSeconds(0.7 + 4.1);
    EXPECT_FLOAT_EQ(BodyZ(), -8.8f);
    EXPECT_FLOAT_EQ(tower->modelBase->localPosition().z, 0) << "the base neither sinks";
    EXPECT_EQ(moved, 2);
    EXPECT_TRUE(tower->model->gameObject()->activeSelf());
    // The body is switched off some time after the move ends: still active at 4.8 s, inactive by
    // 6.6 s.
    harness.RunSeconds(1.8);
    EXPECT_FALSE(tower->model->gameObject()->activeSelf());
    EXPECT_TRUE(tower->gameObject()->activeSelf()) << "nor disappears";
}

TEST_F(TarnelTest, HidingSinksTheBaseLateAndSwitchesTheTowerOff) {
    Load();
    tower->SetVisible(true, 0, true);
    EXPECT_FLOAT_EQ(BodyZ(), 0) << "an instant show stands on the ground, not on a tier";
    int moved = 0;
    tower->AfterVisibleAction().Add([&] { ++moved; });
    tower->SetVisible(false);
    // 3.3 s into the move the base has not stirred; it sinks in the last part of the move.
    harness.RunSeconds(0.7 + 3.3);
    EXPECT_FLOAT_EQ(tower->modelBase->localPosition().z, 0);
    harness.RunSeconds(0.8);
    EXPECT_LT(tower->modelBase->localPosition().z, -0.7f);
    EXPECT_EQ(moved, 1);
    harness.RunSeconds(1.8);
    EXPECT_FALSE(tower->gameObject()->activeSelf());

    // A hidden tower cannot move, but whoever waits for the move still hears of it.
    tower->SetVisible(false);
    // No frame runs in between, so the action is raised within the SetVisible call itself.
    EXPECT_EQ(moved, 2);
}

TEST_F(TarnelTest, TurningTakesAQuarterTurnAndHoldsTheCurrentTierMeanwhile) {
    Load();
    tower->Rotate(true);
    EXPECT_NEAR(engine::EulerAngles(tower->model->localRotation()).z, 90, 0.01f);

    // Switched off by hand so that a turn which re-enabled colliders would show. With no tier
    // reached, the turn must leave this one off and its neighbours on.
    Puzzle(1, 0)->SetColliderState(false);
    tower->Rotate();
    harness.RunSeconds(1.0);
    EXPECT_TRUE(Puzzle(1, 1)->interactableCollider->enabled()) << "no tier reached, no clickability changed";
    harness.RunSeconds(2.5);
    EXPECT_NEAR(engine::EulerAngles(tower->model->localRotation()).z, 180, 0.01f);
    EXPECT_FALSE(Puzzle(1, 0)->interactableCollider->enabled());

    tower->SetUnlockedTier(1);
    tower->Rotate();
    harness.RunSeconds(1.0);
    // With a tier reached, its colliders go off for the length of the turn and come back
    // afterwards.
    EXPECT_FALSE(TierClickable(1));
    harness.RunSeconds(2.8);
    EXPECT_TRUE(TierClickable(1));
    EXPECT_NEAR(engine::EulerAngles(tower->model->localRotation()).z, 270, 0.01f);
}

TEST_F(TarnelTest, TheCompletionGlowsOnceAndChangesNoCounts) {
    Load();
    tower->effectMesh->sharedMaterials = {std::make_shared<engine::Material>("Unlit")};
    // The glow starts switched off, so finding it enabled later shows that the completion turned
    // it on.
    tower->effectMesh->SetEnabled(false);
    tower->SetUnlockedTier(1);
    tower->SetPuzzleCompleted(0);
    int completed = 0;
    tower->CompleteAction().Add([&] { ++completed; });
    tower->CompleteTarnel();
    harness.RunSeconds(1.5);
    EXPECT_EQ(completed, 0);
    // The action fires between 1.5 s and 1.7 s while the glow is still visible. By 2.4 s the glow
    // has grown, faded to zero alpha and been switched off.
    harness.RunSeconds(0.2);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(tower->effectMesh->enabled());
    harness.RunSeconds(0.7);
    EXPECT_FALSE(tower->effectMesh->enabled());
    EXPECT_NEAR(tower->effectPivot->localScale().x, 1.23f, 1e-3f);
    EXPECT_FLOAT_EQ(tower->effectMesh->material()->GetColor("_Color").a, 0);
    // The one puzzle counted before the completion is still the only one counted.
    EXPECT_EQ(tower->GetTierProgress(0), 1);
    EXPECT_EQ(tower->CurrentTier(), 0);
}

TEST_F(TarnelTest, LightingRootsPutsAFreshCopyIntoOneSlot) {
    Load();
    auto plain = std::make_shared<engine::Material>("Unlit");
    auto lit = std::make_shared<engine::Material>("Unlit");
    // A marker value that survives copying, so the lit material can be recognised in a slot
    // although the pointer differs.
    lit->SetFloat("_Lit", 1);
    tower->rootsActive = lit;
    tower->roots->sharedMaterials = {plain, plain, plain};
    tower->ActivateTarnelRoots(1);
    auto slots = tower->roots->sharedMaterials;
    EXPECT_FLOAT_EQ(slots[1]->GetFloat("_Lit"), 1);
    EXPECT_NE(slots[1], lit);
    EXPECT_FLOAT_EQ(slots[0]->GetFloat("_Lit"), 0);
    EXPECT_FLOAT_EQ(slots[2]->GetFloat("_Lit"), 0);
}
