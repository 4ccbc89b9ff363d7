/*
 * Checks how a crystal box is selected, picked up, carried, dropped, taken by zones and shattered,
 * in a level with a real player. The base fixture puts one box on a pillar in the centre of the
 * view, and the derived ones add an obstacle, a touch overlay or a way of letting go. Picking goes
 * through a simulated click or the overlay's button, while zones and ground hits are mostly passed
 * straight to the box's callbacks. Many steps depend on elapsed time, so the waits between calls
 * are part of what is tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/PhysicsComponents.h"
#include "game/input/InputManager.h"
#include "game/ui/PickableUIController.h"
#include "game/world/CrystalBox.h"
#include "tests/game/world/PlayerWorldFixture.h"

namespace {

// A box on a pillar two metres before the player, where the centre of the view meets it.
constexpr const char* kBoxOnPillar =
    R"({"id": "pillar", "name": "Pillar", "transform": {"position": [0, 0.51, 2]},
     "components": [{"type": "BoxCollider", "size": [0.5, 1.02, 0.5]}]},
    {"id": "box", "prefab": "prefabs/world/CrystalBox.json", "transform": {"position": [0, 1.33, 2]}})";

class CrystalBoxTest : public PlayerWorldTest {
protected:
    // Also called in the middle of a test to get a fresh level, which is why it assigns the box
    // anew. The closing wait gives reach and selection time to settle, as tests expect a selected
    // box from their first line.
    void SetUp() override {
        LoadLevel(kBoxOnPillar);
        box = Find<CrystalBox>("CrystalBox");
        ASSERT_NE(box, nullptr);
        h.RunSeconds(0.3);
    }
    // Looks at root objects only and stops at the first with that name, so the result is null both
    // when no root matches and when the match lacks the component.
    template <class T> T* Find(const std::string& name) {
        for (engine::Transform* root : level->Roots())
            if (root->gameObject()->name == name) return root->gameObject()->GetComponent<T>();
        return nullptr;
    }
    // Stands far from the box on purpose: the physics does not bring the two together, and a test
    // decides when contact happens by handing the collider to a callback.
    engine::Collider* Zone(const std::string& tag) {
        auto* go = Make(tag, {20, 0, 20});
        go->tag = tag;
        auto* c = go->AddComponent<engine::BoxCollider>();
        c->isTrigger = true;
        return c;
    }
    // The highlight is read from the second material of the selection mesh, so the order of the
    // materials in the prefab matters here.
    float Glow() const { return box->_selectionMesh->sharedMaterials[1]->GetFloat("_RimGlow"); }
    bool Holding() const { return PlayerController::Instance()->IsHolding(box); }

    CrystalBox* box = nullptr;
};

TEST_F(CrystalBoxTest, APickIsNotUndoneByTheSamePressButADropAfterAThirdOfASecondIs) {
    EXPECT_TRUE(box->IsInteractable()) << "the player stands within reach";
    EXPECT_TRUE(box->IsSelected());
    EXPECT_FLOAT_EQ(Glow(), CrystalBox::SelectedGlow);

    Click();
    EXPECT_TRUE(box->IsPicked());
    EXPECT_TRUE(Holding());
    // Comes with no time in between, as if the press that picked the box were also read as a drop.
    Click();
    EXPECT_TRUE(box->IsPicked()) << "refused right after the pick-up";
    h.RunSeconds(0.2);
    ExpectNear(box->transform()->position(), PlayerController::Instance()->GetPickPivot()->position(),
               "carried at the pivot", 0.1f);
    // Together with the wait above this makes 0.4 s since the pick-up, past the third of a second
    // in which a drop is refused.
    h.RunSeconds(0.2);
    EXPECT_FALSE(box->IsSelected()) << "a carried box is not highlighted";
    EXPECT_FLOAT_EQ(Glow(), 0);
    Click();
    EXPECT_FALSE(box->IsPicked());
    EXPECT_FALSE(Holding());
}

// Walking into a wall with the box: the box stops at the wall, and the player, who passes through
// the box, walks on up to the wall itself; the box keeps up at the pivot once the player backs off.
// Between the player and the box: an invisible zone hides nothing, so the box lights and a click takes
// it; a pane that stops the view stops the click too.
class CrystalBoxBehind : public CrystalBoxTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CrystalBoxBehind, AClickPassesThroughAZoneButNotAPane) {
    const bool zone = GetParam();
    auto* between = Make("Between", {0, 1.33f, 1})->AddComponent<engine::BoxCollider>();
    between->size = {1, 1, 0.1f};
    between->isTrigger = zone;
    // The box was already selected during set-up, so the selection needs time to notice the new
    // obstacle; in the pane case it has to be lost again.
    h.RunSeconds(0.2);
    EXPECT_EQ(box->IsSelected(), zone);
    Click();
    EXPECT_EQ(box->IsPicked(), zone);
}

INSTANTIATE_TEST_SUITE_P(ZoneOrPane, CrystalBoxBehind, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Zone" : "Pane"); });

TEST_F(CrystalBoxTest, ThePlayerWalksFreelyWhileCarrying) {
    Make("InputManager")->AddComponent<InputManager>(); // the move keys reach the player through it
    h.RunFrames(1);
    // Keeps a key down for the given time, then releases it and waits a little, so that the player
    // has come to rest before positions are compared.
    auto hold = [&](engine::KeyCode key, double seconds) {
        h.Inject([key](engine::InputState& s) { s.InjectKey(key, true); });
        h.RunSeconds(seconds);
        h.Inject([key](engine::InputState& s) { s.InjectKey(key, false); });
        h.RunSeconds(0.3);
    };
    Click();
    ASSERT_TRUE(box->IsPicked());
    hold(engine::KeyCode::S, 1.0); // back from the pillar
    // The wall is placed relative to the player. Being behind -1.5 puts its centre below z = 1,
    // clear of the pillar, whose near face is at 1.75.
    ASSERT_LT(PlayerTransform()->position().z, -1.5f) << "the player walks backwards";
    const float wallZ = PlayerTransform()->position().z + 2.5f;
    auto* wall = Make("Wall", {0, 1.5f, wallZ});
    wall->AddComponent<engine::BoxCollider>()->size = {6, 3, 0.2f};

    hold(engine::KeyCode::W, 1.5);
    // The limit is 0.7 m before the wall's centre. Having started 2.5 m from it, the player must
    // cover more than 1.8 m, which a box blocking the way would prevent.
    EXPECT_GT(PlayerTransform()->position().z, wallZ - 0.1f - 0.4f - 0.2f)
        << "the player stands at the wall, not a box's depth before it";
    EXPECT_TRUE(box->IsPicked());
    hold(engine::KeyCode::S, 0.5);
    ExpectNear(box->transform()->position(), PlayerController::Instance()->GetPickPivot()->position(),
               "kept at the pivot", 0.2f);

    // Dropped, the box is solid to the player again.
    Click();
    ASSERT_FALSE(box->IsPicked());
    EXPECT_EQ(player->gameObject()->layer, 0);
}

TEST_F(CrystalBoxTest, LeavingTheReachDropsTheCarriedBox) {
    Click();
    h.RunSeconds(0.5);
    // The exit is reported by hand with the player's own collider, so the reach is lost although
    // nobody has moved.
    box->_proximityTrigger->OnTriggerExit(player->Mover());
    EXPECT_FALSE(box->IsPicked());
    EXPECT_FALSE(Holding());
    EXPECT_FALSE(box->IsInteractable());
}

TEST_F(CrystalBoxTest, APressureZoneTakesTheBoxUnlessItStaysUsable) {
    // The pass that loses the box comes first and has to rebuild the level, because a box taken by
    // the zone can no longer be picked up.
    for (bool keep : {false, true}) {
        box->_keepInteractable = keep;
        box->OnTriggerEnter(Zone("CrystalBoxTrigger"));
        EXPECT_EQ(box->IsActive(), keep);
        EXPECT_EQ(box->IsInteractable(), keep);
        h.RunSeconds(1.1);
        EXPECT_EQ(box->_myHitAudio->mute, !keep) << "silent after a second";
        // Brings the total to 2.7 s after the entry. A box that was taken has lost its rigidbody
        // by then, whereas one that stays usable keeps it.
        h.RunSeconds(1.6);
        EXPECT_EQ(box->GetComponent<engine::Rigidbody>() == nullptr, !keep) << "fixed where it lies";
        if (!keep) {
            Click();
            EXPECT_FALSE(box->IsPicked());
            // Replaces the spent box with a fresh one, so the second pass starts from the same
            // state as the first.
            SetUp();
        }
    }
}

// Set down on a key plane while carried: the box leaves the player's hands and falls where it is, and
// the player's hands are free for the next box. Taken by a pressure zone, or disabled by the script.
class CrystalBoxLetGo : public CrystalBoxTest, public ::testing::WithParamInterface<bool> {};

// Both ways of losing the box must free the player's hands at once, without waiting for a frame.
TEST_P(CrystalBoxLetGo, ACarriedBoxThatAZoneTakesOrTheScriptDisablesIsLetGo) {
    Click();
    h.RunSeconds(0.5);
    ASSERT_TRUE(box->IsPicked());
    if (GetParam())
        box->OnTriggerEnter(Zone("CrystalBoxTrigger"));
    else
        box->SetDisabled(true);
    EXPECT_FALSE(box->IsPicked());
    EXPECT_FALSE(Holding());
    const engine::Vector3 at = box->transform()->position();
    h.RunSeconds(1);
    const engine::Vector3 now = box->transform()->position();
    // Only the horizontal drift is limited, since the box is expected to drop; a box still tied to
    // the pivot would fail the height check that follows.
    EXPECT_LT(std::hypot(now.x - at.x, now.z - at.z), 0.3f) << "it does not float on";
    EXPECT_LT(now.y, at.y) << "it falls";
}

INSTANTIATE_TEST_SUITE_P(ByZoneOrScript, CrystalBoxLetGo, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "PressureZone" : "Disabled"; });

TEST_F(CrystalBoxTest, ACarriedBoxInADestroyingZoneIsDroppedShattersAndReports) {
    Click();
    h.RunSeconds(0.4);
    int reports = 0;
    box->OnDestroyed.Add([&] { ++reports; });
    // The box is destroyed before the test ends, and this reference then reads null. The last
    // check uses it because the raw pointer must not be followed any more.
    engine::Ref<CrystalBox> ref(box);
    box->OnTriggerEnter(Zone("CrystalBoxDestroyCollider"));
    EXPECT_TRUE(box->IsDestroyed());
    EXPECT_FALSE(box->IsPicked());
    EXPECT_FALSE(Holding());
    EXPECT_TRUE(box->_boxCollider->isTrigger) << "it touches nothing any more";
    h.RunSeconds(0.6);
    EXPECT_TRUE(box->_myAudio->Source().IsPlaying());
    EXPECT_EQ(box->_myAudio->Source().Clip(), box->_destroyClip);
    // At 2.6 s after the entry the shattering has been reported exactly once, and one frame later
    // the object itself is gone.
    h.RunSeconds(2);
    EXPECT_EQ(reports, 1);
    h.RunFrames(1);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(CrystalBoxTest, AShatteredBoxFliesOnInItsLastDirection) {
    // Away from the pillar and high up, the box falls freely and gains the downward direction that
    // the shattering then carries on.
    box->transform()->SetPosition({3, 6, 3});
    h.RunSeconds(0.5);
    auto* body = box->GetComponent<engine::Rigidbody>();
    const float falling = body->velocity().y;
    ASSERT_LT(box->GetDirection().y, -0.05f);
    box->OnTriggerEnter(Zone("CrystalBoxDestroyCollider"));
    h.RunFrames(2);
    EXPECT_LT(body->velocity().y, falling - 0.3f) << "pushed on downwards";
    // Taken after the push, so the comparison below covers only the flight that follows. Gravity
    // acting for 1.25 s would change the speed far beyond the tolerance.
    const float flying = body->velocity().y;
    h.RunSeconds(1.25);
    EXPECT_NEAR(body->velocity().y, flying, 0.05f) << "no longer pulled by gravity";
    EXPECT_LT(box->transform()->position().y, 0) << "through the floor it would have hit";
}

TEST_F(CrystalBoxTest, ImpactsSoundByGroundAfterTheQuietWindow) {
    const struct {
        const char* tag;
        const char* sound; // nullptr: silent
    } cases[] = {{"GroundRock", "stoneHit"},
                 {"GroundGrass", "grassHit"},
                 {"GroundWater", "waterHit"},
                 {"Untagged", nullptr}};
    SoundSource* hits = box->_myHitAudio.Get();
    engine::Collision quiet;
    quiet.collider = Zone("GroundRock");
    box->OnTriggerEnter(Zone("Untagged"));
    Click(); // picking restarts the quiet window
    h.RunSeconds(0.4);
    box->OnCollisionEnter(quiet);
    EXPECT_FALSE(hits->Source().IsPlaying()) << "within half a second of the pick-up";
    // Now 0.6 s have passed since the pick-up, so the half second of silence is over and the
    // ground hits below may sound.
    h.RunSeconds(0.2);
    for (const auto& c : cases) {
        // A hit is ignored while an earlier sound still plays, so each case needs a silent source
        // to start from.
        hits->Source().Stop();
        engine::Collision hit;
        hit.collider = Zone(c.tag);
        box->OnCollisionEnter(hit);
        EXPECT_EQ(hits->Source().IsPlaying(), c.sound != nullptr) << c.tag;
        if (c.sound) {
            EXPECT_EQ(hits->Source().Clip()->Name(), c.sound) << c.tag;
        }
    }
    // The last case above was silent, so the source is free: the rock takes it and the grass,
    // arriving at once, must not replace its sound.
    engine::Collision rock, grass;
    rock.collider = Zone("GroundRock");
    grass.collider = Zone("GroundGrass");
    box->OnCollisionEnter(rock);
    box->OnCollisionEnter(grass);
    EXPECT_EQ(hits->Source().Clip()->Name(), "stoneHit") << "no new sound while one plays";
}

// The same box on a touch screen: the overlay's button follows it and picks it up.
class TouchBoxTest : public CrystalBoxTest {
protected:
    // The order matters: touch support is reported before the input manager exists, and one frame
    // lets it choose the touch mode. The overlay is loaded ahead of the level, so it is there when
    // the box appears.
    void SetUp() override {
        h.Inject([](engine::InputState& s) { s.SetTouchSupported(true); });
        Make("InputManager")->AddComponent<InputManager>();
        h.RunFrames(1);
        ASSERT_EQ(InputManager::Instance()->CurrentInput(), InputTypes::Touch);
        ASSERT_NE(
            h.LoadSceneJson(R"({"objects": [{"id": "p", "prefab": "prefabs/ui/PickableOverlay.json"}]})",
                            "Overlays"),
            nullptr);
        overlay = PickableUIController::Instance();
        CrystalBoxTest::SetUp();
    }
    PickableUIController* overlay = nullptr;
};

TEST_F(TouchBoxTest, TheButtonShowsOnTheBoxInViewAndStaysWhileItIsCarried) {
    ASSERT_TRUE(box->IsSelected());
    EXPECT_TRUE(overlay->IsActive());
    EXPECT_EQ(overlay->_follow->objectToFollow.Get(), box->transform());
    Click();
    EXPECT_FALSE(box->IsPicked()) << "no click picks on a touch screen";

    overlay->OnClick();
    EXPECT_TRUE(box->IsPicked());
    // Longer than the third of a second in which a drop is refused, so the next press of the
    // button can release the box.
    h.RunSeconds(0.4);
    EXPECT_FALSE(box->IsSelected());
    EXPECT_TRUE(overlay->IsActive()) << "the drop button stays with the carried box";
    overlay->OnClick();
    EXPECT_FALSE(box->IsPicked());
}

// Two boxes within reach of one touch button.
class TwoBoxesTest : public PlayerWorldTest {
protected:
    void SetUp() override {
        LoadLevel(
            R"({"id": "a", "prefab": "prefabs/world/CrystalBox.json", "transform": {"position": [-1, 0.3, 2]}},
            {"id": "b", "prefab": "prefabs/world/CrystalBox.json", "transform": {"position": [1, 0.3, 2]}})");
        engine::Scene* ui = h.LoadSceneJson(
            R"({"objects": [{"id": "p", "prefab": "prefabs/ui/PickableOverlay.json"}]})", "Overlays");
        ASSERT_NE(ui, nullptr);
        overlay = PickableUIController::Instance();
        ASSERT_NE(overlay, nullptr);
        // The boxes are kept in the order of the level's roots. The test treats them alike and
        // does not rely on which one stands left or right.
        for (engine::Transform* root : level->Roots())
            if (auto* box = root->gameObject()->GetComponent<CrystalBox>()) boxes.push_back(box);
        ASSERT_EQ(boxes.size(), 2u);
        h.RunSeconds(0.3);
    }
    // The overlay was loaded after the boxes: they subscribe as a respawned box would.
    PickableUIController* overlay = nullptr;
    std::vector<CrystalBox*> boxes;
};

// The click handler is called on both boxes each time, and each has to find out for itself whether
// the button is following it. Until the overlay is given a target, neither may react.
TEST_F(TwoBoxesTest, TheButtonMovesOnlyTheBoxItFollowsAndAShatterKeepsTheOtherCarried) {
    for (CrystalBox* box : boxes)
        box->OnTouchUIClick();
    EXPECT_FALSE(boxes[0]->IsPicked() || boxes[1]->IsPicked()) << "the button follows neither box";

    overlay->SetActive(true, boxes[1]->transform());
    for (CrystalBox* box : boxes)
        box->OnTouchUIClick();
    EXPECT_FALSE(boxes[0]->IsPicked());
    EXPECT_TRUE(boxes[1]->IsPicked());
    EXPECT_TRUE(PlayerController::Instance()->IsHolding(boxes[1]));

    auto* zone = Make("Chasm");
    zone->tag = "CrystalBoxDestroyCollider";
    // Shattering lets go of a carried box, but this one is not in the player's hands, so the
    // release must not touch the other.
    boxes[0]->OnTriggerEnter(zone->AddComponent<engine::BoxCollider>());
    EXPECT_TRUE(PlayerController::Instance()->IsHolding(boxes[1])) << "the carried box is still the player's";
}

} // namespace
