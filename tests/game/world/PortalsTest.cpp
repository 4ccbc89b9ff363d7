/*
 * Tests portals at three levels: the timing and camera of a single portal, a linked set moving
 * through its cycles, and a player or box going through. PortalBuilder wires portals by hand and
 * takes the fixture as its base, so the same building code serves worlds with and without a
 * player. MakeSet creates the portals, then the set that refers to them, then links them with
 * Pair. Most tests call the trigger handler or event themselves to control the moment, while the
 * sample pair test leaves the contact to physics.
 */
#include <gtest/gtest.h>

#include "engine/core/LayerMask.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/world/CrystalBox.h"
#include "game/world/LinkedPortals.h"
#include "game/world/Portal.h"
#include "game/world/PortalManager.h"
#include "game/world/PortalTeleporter.h"
#include "tests/game/world/PlayerWorldFixture.h"

namespace {

// Portals built in code: each with a camera, a hum, a ready glow, an open effect, a burst, one
// scenery object and a teleporter whose first child marks its exit plane.
template <class Base> class PortalBuilder : public Base {
protected:
    Portal* MakePortal(const std::string& name, engine::Vector3 position, float yaw) {
        // Base is a template parameter, so its members are found only through this->, and explicit
        // template arguments on them need the template keyword.
        auto* go = this->Make(name, position);
        go->transform()->SetRotation(engine::Euler(0, yaw, 0));
        auto child = [&](const char* part) { return this->Make(name + part, position, go->transform()); };
        auto* cameraGo = child("Camera");
        cameraGo->tag = Portal::PortalCameraTag;
        auto* camera = cameraGo->template AddComponent<engine::Camera>();
        auto* hum = child("Hum")->template AddComponent<SoundSource>();
        hum->clip = WorldTest::Clip("hum");
        auto* teleporterGo = child("Teleporter");
        teleporterGo->template AddComponent<engine::BoxCollider>()->isTrigger = true;
        this->Make(name + "Marker", position, teleporterGo->transform());
        auto* teleporter = teleporterGo->template AddComponent<PortalTeleporter>();
        auto* out = child("Out");
        // One unit along the portal's own +z. For the second portal of a set, at z = 30 and turned
        // by 180 degrees, that is z = 29 in the world.
        out->transform()->SetLocalPosition({0, 0, 1});
        engine::GameObject* glow = child("Glow");
        engine::GameObject* effect = child("Effect");
        engine::GameObject* burst = child("Burst");
        engine::GameObject* scenery = child("Rock");
        // The effect and the burst start hidden, so a test that finds them shown knows the portal
        // did it. The glow is left on.
        effect->SetActive(false);
        burst->SetActive(false);
        return this->template Add<Portal>(go, [&](Portal& p) {
            p.portalCamera = camera;
            p._portalLoopAudio = hum;
            p._readyEffectGO = glow;
            p._effectGO = effect;
            p._explosionOutGO = burst;
            p._layerObjects = {scenery};
            p._outPosition = out->transform();
            p._myTeleporter = teleporter;
        });
    }
    // First portals of each cycle and one second portal; the second starts paired with cycle 0.
    LinkedPortals* MakeSet(int cycles, bool withNeutral, bool open) {
        // The portals come before the set because its setup stores them. First portals stand 10
        // apart along x, so the one for cycle 2 is at x = 20.
        std::vector<engine::Ref<Portal>> firsts;
        for (int i = 0; i < cycles; ++i)
            firsts.push_back(MakePortal("First" + std::to_string(i), {float(i) * 10, 0, 0}, 0));
        Portal* second = MakePortal("Second", {0, 0, 30}, 180);
        Portal* neutral = withNeutral ? MakePortal("Neutral", {-20, 0, 0}, 90) : nullptr;
        auto* go = this->Make("Set");
        LinkedPortals* set = this->template Add<LinkedPortals>(go, [&](LinkedPortals& s) {
            s._cycles = cycles;
            s._firstPortal = firsts;
            s._secondPortal = second;
            s._neutralOutPortal = neutral;
            s.activate = open;
        });
        // Each first portal leads to the shared second one, but only the current cycle's object
        // stays active. This has to follow the creation of the set, since FirstPortal() tells
        // which one is current.
        for (const auto& first : firsts) {
            Pair(first.Get(), second, set);
            first->gameObject()->SetActive(first.Get() == set->FirstPortal());
        }
        // The second portal can lead to one place at a time, here cycle 0. The neutral portal gets
        // the set but no pair or receiver, as it serves purely as an exit.
        Pair(second, firsts[0].Get(), set);
        if (neutral) neutral->Teleporter()->portals = set;
        // With open true, the set is expected to be active after this frame without a call to
        // Activate.
        this->h.RunFrames(1);
        return set;
    }
    // Links one direction only, so a two-way pair takes two calls. The receiver is the point where
    // the traveller comes out, while otherTeleport is the root of the other portal.
    static void Pair(Portal* from, Portal* to, LinkedPortals* set) {
        from->pairPortal = to;
        from->Teleporter()->portals = set;
        from->Teleporter()->reciever = to->OutPosition();
        from->Teleporter()->otherTeleport = to->transform();
    }
    // An empty or lost reference counts as not shown, so a test for a hidden object also passes
    // when the object is gone.
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
};

class PortalTest : public PortalBuilder<WorldTest> {};

TEST_F(PortalTest, APortalOpensAndClosesOnItsScheduleAndAQuickReopenKeepsItsLook) {
    Portal* portal = MakePortal("Portal", {0, 0, 0}, 0);
    Portal* pair = MakePortal("Pair", {5, 0, 0}, 0);
    portal->pairPortal = pair;
    const int overworld = engine::LayerMask::NameToLayer("Overworld");
    portal->SetIsReady(true);
    EXPECT_TRUE(Shown(portal->_readyEffectGO));
    // This portal was never opened. The wait of 0.5 s is longer than the 0.25 s within which a
    // real close shows its burst further down, so a burst started by mistake would be caught.
    portal->Deactivate();
    h.RunSeconds(0.5);
    EXPECT_FALSE(Shown(portal->_explosionOutGO)) << "a closed portal has no closing show";

    portal->Activate();
    EXPECT_TRUE(portal->IsActive());
    EXPECT_TRUE(portal->portalCamera->enabled());
    EXPECT_TRUE(Shown(portal->_effectGO));
    EXPECT_EQ(portal->_layerObjects[0]->layer, overworld);
    EXPECT_TRUE(Shown(portal->_readyEffectGO)) << "the glow goes after 0.3 s";
    // The base fixture steps 1/8 s a frame, so 0.375 s is three frames, the first frame end past
    // the 0.3 s at which the glow goes.
    h.RunSeconds(0.375);
    EXPECT_FALSE(Shown(portal->_readyEffectGO));
    EXPECT_TRUE(portal->_portalLoopAudio->Source().IsPlaying());

    portal->Deactivate();
    EXPECT_FALSE(portal->IsActive());
    // One frame is 0.125 s, short of the 0.25 s by which a close shows its burst. The second that
    // follows the reopening outlasts both the burst and the stopping of the hum, so a closing step
    // left pending would show up here.
    h.RunFrames(1);
    portal->Activate();
    h.RunSeconds(1);
    EXPECT_FALSE(Shown(portal->_explosionOutGO)) << "no burst for a close called off in time";
    EXPECT_TRUE(portal->_portalLoopAudio->Source().IsPlaying());
    EXPECT_TRUE(portal->portalCamera->enabled());

    // The full close, counted from this call: the burst is out by 0.25 s, the hum silent by 0.5 s,
    // the camera off by 1.25 s with the glow back, and by 4.5 s the effect is hidden and the
    // scenery back on layer 0.
    portal->Deactivate();
    h.RunSeconds(0.25);
    EXPECT_TRUE(Shown(portal->_explosionOutGO));
    h.RunSeconds(0.25);
    EXPECT_FALSE(portal->_portalLoopAudio->Source().IsPlaying());
    EXPECT_TRUE(portal->portalCamera->enabled());
    h.RunSeconds(0.75);
    EXPECT_FALSE(portal->portalCamera->enabled());
    EXPECT_TRUE(Shown(portal->_readyEffectGO)) << "ready again once closed";
    EXPECT_TRUE(Shown(portal->_effectGO));
    h.RunSeconds(3.25);
    EXPECT_FALSE(Shown(portal->_effectGO));
    EXPECT_EQ(portal->_layerObjects[0]->layer, 0);
}

TEST_F(PortalTest, ThePortalCameraTakesTheViewersMirroredPoseAndProjectionButNotAnotherPortals) {
    Portal* portal = MakePortal("Portal", {0, 0, 0}, 0);
    Portal* pair = MakePortal("Pair", {10, 0, 0}, 90);
    portal->pairPortal = pair;
    auto* viewerGo = Make("Viewer", {1, 1.5f, -3});
    auto* viewer = viewerGo->AddComponent<engine::Camera>();
    viewer->fieldOfView = 40;
    portal->UpdateView(viewer);
    engine::Transform* cam = portal->portalCamera->transform();
    // The portal sits unturned at the origin, so the viewer's world position (1, 1.5, -3) is also
    // its local one. Mirrored, it becomes (-1, 1.5, 3) in the space of the pair, which is turned
    // by 90 degrees.
    ExpectNear(pair->transform()->InverseTransformPoint(cam->position()), {-1, 1.5f, 3});
    ExpectNear(pair->transform()->InverseTransformDirection(cam->forward()), {0, 0, -1});
    EXPECT_EQ(portal->portalCamera->projectionMatrix(), viewer->projectionMatrix());

    const engine::Vector3 before = cam->position();
    // The pair's camera stands somewhere other than the viewer did, so accepting it as a viewer
    // would move this camera and fail the comparison.
    portal->UpdateView(pair->portalCamera.Get());
    ExpectNear(cam->position(), before, "a portal camera is never the viewer");
}

TEST_F(PortalTest, ASetAdvancesThroughItsCyclesWithTheManagerBeforeTheChapterHears) {
    LinkedPortals* set = MakeSet(3, true, true);
    auto* managerGo = Make("Manager");
    auto* manager = Add<PortalManager>(managerGo, [&](PortalManager& m) {
        // Entry 0 stays empty and entry 1 holds the set, so the lookups by index below have to
        // pick the right one.
        m._portalsData.resize(2);
        m._portalsData[1].LinkedPortals = set;
    });
    std::vector<int> seen;
    // The listener reads the manager's count while the event is still being raised. Were the
    // manager to update after its listeners, the recorded values would lag one step behind.
    set->OnPlayerTeleported.Add([&] { seen.push_back(manager->GetPortalData(1).CurrentIteration); });
    EXPECT_TRUE(set->IsActive());
    EXPECT_TRUE(set->FirstPortal()->IsActive() && set->SecondPortal()->IsActive());

    // FirstPortal() is asked again on each pass because the event moves the set to its next cycle.
    // The third pass goes from cycle 2 back to 0, which gives 1, 2, 0.
    for (int pass = 0; pass < 3; ++pass)
        set->FirstPortal()->Teleporter()->OnPlayerTeleported.Invoke();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(set->CurrentCycle(), 0);
    EXPECT_EQ(set->FirstPortal(), set->_firstPortal[0].Get());
    EXPECT_FALSE(set->_firstPortal[2]->gameObject()->activeSelf()) << "the cycle left behind is hidden";
    EXPECT_FALSE(set->FirstPortal()->IsActive()) << "closed when its cycle was left, not frozen open";
    EXPECT_EQ(set->FirstPortal()->_layerObjects[0]->layer, 0);
    // MakeSet had linked the second portal to the first portal of cycle 0. After the wrap to that
    // same cycle it leads to the neutral exit instead, in both the pair and the teleporter's
    // receiver.
    EXPECT_EQ(set->SecondPortal()->pairPortal.Get(), set->_neutralOutPortal.Get());
    EXPECT_EQ(set->SecondPortal()->Teleporter()->reciever.Get(), set->_neutralOutPortal->OutPosition());
    // Index 5 lies beyond the two entries, and the lookup must answer with empty data.
    EXPECT_EQ(manager->GetPortalData(5).LinkedPortals.Get(), nullptr);
}

TEST_F(PortalTest, ACycleWithoutTheNeutralExitLeadsTheSecondPortalBackAndResetsTheFirst) {
    LinkedPortals* set = MakeSet(2, true, false);
    // Readiness is set while cycle 0 is current, and the first portal of cycle 1 is expected to be
    // ready after the switch, so the set has to pass the state on.
    set->SetReady(true);
    // The set does own a neutral portal. The false argument keeps it out of use, so the second
    // portal leads back to the first portal of the new cycle.
    set->SetCycle(1, false);
    Portal* first = set->FirstPortal();
    EXPECT_EQ(first, set->_firstPortal[1].Get());
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_FALSE(set->_firstPortal[0]->gameObject()->activeSelf());
    EXPECT_EQ(set->SecondPortal()->pairPortal.Get(), first);
    EXPECT_EQ(set->SecondPortal()->Teleporter()->reciever.Get(), first->OutPosition());
    EXPECT_TRUE(first->IsReady());

    set->Activate(false);
    EXPECT_TRUE(first->IsActive()) << "opens without the neutral exit even when not asked to start there";
    EXPECT_FALSE(Shown(first->_readyEffectGO));
    // Setting the current cycle again is not a no-op: it closes the open first portal and brings
    // its ready glow back.
    set->SetCycle(1, false);
    EXPECT_FALSE(first->IsActive()) << "the same cycle again resets its first portal";
    EXPECT_TRUE(Shown(first->_readyEffectGO));
}

class TeleportTest : public PortalBuilder<PlayerWorldTest> {
protected:
    void SetUp() override { LoadLevel(""); }
};

TEST_F(TeleportTest, ThePlayerArrivesMirroredAndLevelOnceWithinTheTimeout) {
    LinkedPortals* set = MakeSet(1, false, true);
    Portal* entry = set->FirstPortal();
    PortalTeleporter* teleporter = entry->Teleporter();
    auto* wall = Make("Wall");
    teleporter->walls = {wall};
    int teleports = 0;
    set->OnPlayerTeleported.Add([&] { ++teleports; });
    engine::Transform* marker = teleporter->OutPosition();
    ASSERT_NE(marker, nullptr);
    // The player stands 1 to the side, 0.5 up and 0.3 past the marker's plane. Arrival mirrors the
    // side and drops the depth, hence (-1, 0.5, 0) at the receiver.
    PlayerTransform()->SetPosition(marker->TransformPoint({1, 0.5f, 0.3f}));
    PlayerTransform()->SetRotation(engine::Euler(0, 30, 0));

    // The handler is called directly and no frame runs before the checks, so walking and gravity
    // cannot shift the player away from the exact arrival point.
    teleporter->OnTriggerEnter(player->Mover());
    engine::Transform* arrival = teleporter->reciever.Get();
    ExpectNear(arrival->InverseTransformPoint(PlayerTransform()->position()), {-1, 0.5f, 0});
    EXPECT_NEAR(engine::EulerAngles(PlayerTransform()->rotation()).x, 0, 1e-3f) << "level after the jump";
    EXPECT_EQ(teleports, 1);
    EXPECT_FALSE(wall->activeSelf());
    EXPECT_EQ(CountSound("teleport"), 1);

    const engine::Vector3 arrived = PlayerTransform()->position();
    // No time has passed since the jump. The block must hold for the other portal of the set too,
    // or the player would be sent straight back.
    set->SecondPortal()->Teleporter()->OnTriggerEnter(player->Mover());
    ExpectNear(PlayerTransform()->position(), arrived, "straight back within 0.2 s does nothing");
    // A wait of 0.25 s gets past the 0.2 s block, so the refusal that follows is down to the set
    // being closed.
    h.RunSeconds(0.25);
    set->Deactivate();
    set->SecondPortal()->Teleporter()->OnTriggerEnter(player->Mover());
    EXPECT_EQ(teleports, 1) << "a closed set moves nobody";
}

TEST_F(TeleportTest, OnlyTheFirstOfTwoBoxesWithinTwoSecondsGoesThrough) {
    LinkedPortals* set = MakeSet(1, false, true);
    PortalTeleporter* teleporter = set->FirstPortal()->Teleporter();
    std::vector<engine::GameObject*> boxes;
    for (float x : {-1.0f, 1.0f}) {
        auto* go = Make("Box", {x, 3, 0});
        go->tag = "CrystalBox";
        go->AddComponent<engine::BoxCollider>();
        go->AddComponent<engine::Rigidbody>();
        boxes.push_back(go);
    }
    // The boxes hang free at y = 3 and may begin to fall in this frame, which the tolerance of 0.1
    // in the last check allows for.
    h.RunFrames(1);
    teleporter->OnTriggerEnter(boxes[0]->GetComponent<engine::Collider>());
    // Both calls happen at the same game time, so the second box falls well inside the two seconds
    // in which a further box is refused.
    teleporter->OnTriggerEnter(boxes[1]->GetComponent<engine::Collider>());
    ExpectNear(boxes[0]->transform()->position(), teleporter->reciever->position());
    // A positive product with the receiver's forward means the box moves out of the portal rather
    // than back into it.
    EXPECT_GT(
        glm::dot(boxes[0]->GetComponent<engine::Rigidbody>()->velocity(), teleporter->reciever->forward()),
        0.1f)
        << "pushed out of the exit";
    ExpectNear(boxes[1]->transform()->position(), {1, 3, 0}, "the second box stays", 0.1f);
}

// Loads no level in a SetUp, unlike TeleportTest, because its test needs objects of its own in the
// level.
class CarryThroughTest : public PortalBuilder<PlayerWorldTest> {};

TEST_F(CarryThroughTest, ATeleportLetsGoOfABoxPickedUpAMomentAgo) {
    // The pillar is 1.02 high and centred at 0.51, so it stands on the floor and holds the box up
    // 2 units in front of the player.
    LoadLevel(R"({"id": "pillar", "name": "Pillar", "transform": {"position": [0, 0.51, 2]},
        "components": [{"type": "BoxCollider", "size": [0.5, 1.02, 0.5]}]},
        {"id": "box", "prefab": "prefabs/world/CrystalBox.json", "transform": {"position": [0, 1.33, 2]}})");
    auto* box = engine::GameObject::Find("CrystalBox")->GetComponent<CrystalBox>();
    h.RunSeconds(0.3);
    Click();
    ASSERT_TRUE(PlayerController::Instance()->IsHolding(box));
    // The portals are made after the pick-up, so the click meets the box in a world without them.
    LinkedPortals* set = MakeSet(1, false, true);
    set->FirstPortal()->Teleporter()->OnTriggerEnter(player->Mover());
    // The hold is recorded on both sides, in the box and in the controller, and the teleport has
    // to clear both.
    EXPECT_FALSE(box->IsPicked());
    EXPECT_FALSE(PlayerController::Instance()->IsHoldingItem());
}

// Uses the plain player fixture without PortalBuilder, since the prefab brings its portals already
// wired.
class SamplePairTest : public PlayerWorldTest {};

TEST_F(SamplePairTest, WalkingIntoTheSamplePairComesOutOfTheOtherPortal) {
    LoadLevel(
        R"({"id": "pair", "prefab": "prefabs/world/PortalPair.json", "transform": {"position": [0, 0, 3]}})");
    auto* set = engine::GameObject::Find("PortalPair")->GetComponent<LinkedPortals>();
    ASSERT_NE(set, nullptr);
    set->Activate(true);
    h.RunSeconds(0.5);
    EXPECT_TRUE(set->FirstPortal()->portalCamera->enabled());
    engine::Transform* exit = set->SecondPortal()->OutPosition();
    // This is 0.3 past the pair's origin at z = 3. Nobody calls OnTriggerEnter here: the physics
    // frames that follow have to notice the contact themselves.
    PlayerTransform()->SetPosition({0.2f, 0.92f, 3.3f});
    h.RunFrames(3);
    EXPECT_LT(engine::Distance(PlayerTransform()->position(), exit->position()), 1.5f)
        << "out of the second portal";
    // The vector from the portal to its exit point gives the way out. A positive product means the
    // player looks within 90 degrees of it.
    EXPECT_GT(glm::dot(PlayerTransform()->forward(),
                       exit->position() - set->SecondPortal()->transform()->position()),
              0)
        << "facing away from it";
}

} // namespace
