/*
 * Steps a laser catcher and a player capsule through the physics system and checks how the
 * catcher's height answers the player's position, its interactable and blocked flags, and a forced
 * rise. Enter and Leave teleport the player across the zone's edge and step one frame, and Height
 * then shows the result. A full climb of 1.6 at 0.8 a second takes 2 s, or 8 frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullDevice.h"
#include "engine/testing/Harness.h"
#include "game/world/LaserCatcher.h"

namespace {

// A sunk catcher from the laser prefab (1.6 deep, rising 0.8 a second) and a player capsule that
// walks in and out of its zone. Four frames a second.
class CatcherZone : public ::testing::Test {
protected:
    CatcherZone() : h(engine::testing::Harness::Options{0.25, true}) {
        h.engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
        h.LoadSceneJson(R"({"objects": [
            {"id": "c", "name": "Catcher", "prefab": "prefabs/lasers/LaserCatcher.json",
             "overrides": {"LaserCatcher": {"_activeOnAwake": false}}},
            {"id": "p", "name": "Player", "tag": "Player", "transform": {"position": [0, 1, -10]},
             "components": [{"type": "CharacterController", "radius": 0.4, "height": 1.8}]}
        ]})",
                        "Zone", engine::LoadSceneMode::Single);
        // The streamed front() is evaluated only when the check fails, so an empty error list is
        // not read.
        EXPECT_TRUE(h.ContentErrors().empty()) << h.ContentErrors().front();
        catcher = engine::GameObject::Find("Catcher")->GetComponent<LaserCatcher>();
        player = engine::GameObject::Find("Player")->transform();
    }
    // The pivot climbs along its local z: -1.6 is fully sunk, 0 is the top.
    float Height() const { return catcher->_movePivot->localPosition().z; }
    void Enter() {
        player->SetPosition({0, 1, -1});
        h.RunFrames(1);
    }
    void Leave() {
        player->SetPosition({0, 1, -10});
        h.RunFrames(1);
    }

    // Declared before the harness, so it is constructed first and destroyed after it.
    engine::NullDevice device;
    engine::testing::Harness h;
    LaserCatcher* catcher = nullptr;
    engine::Transform* player = nullptr;
};

TEST_F(CatcherZone, ASunkCatcherRisesWhileThePlayerIsNearAndSinksWhenHeLeaves) {
    EXPECT_FLOAT_EQ(Height(), -1.6f) << "created sunk";
    EXPECT_FALSE(catcher->IsActive());
    Enter();
    h.RunFrames(1);
    EXPECT_FLOAT_EQ(Height(), -1.6f) << "not interactable yet: the zone does nothing";
    // Steps out first, so that the next Enter is a new entry made with the catcher interactable.
    Leave();

    catcher->SetInteractable(true);
    Enter();
    h.RunSeconds(1);
    const float risen = Height();
    EXPECT_NEAR(risen, -1.6f + 0.8f + 0.2f, 1e-4f) << "0.2 a frame from the frame it was entered";
    EXPECT_TRUE(catcher->_isInRange);
    Leave();
    h.RunSeconds(0.5);
    EXPECT_LT(Height(), risen) << "sinks back";
    const float sunkTo = Height();
    Enter();
    EXPECT_GT(Height(), sunkTo) << "resumes from where it is";
    // Enough from any depth, since even the full climb takes 2 s.
    h.RunSeconds(3);
    EXPECT_FLOAT_EQ(Height(), 0);
    EXPECT_TRUE(catcher->IsActive()) << "at the top it becomes active";
    EXPECT_FALSE(catcher->_isInteractable);
}

TEST_F(CatcherZone, AForcedRiseWaitsItsDelayThenRunsItsCallback) {
    int done = 0;
    catcher->PlayInteract(1, [&] { ++done; });
    h.RunSeconds(1);
    EXPECT_FLOAT_EQ(Height(), -1.6f) << "still waiting";
    // 1 s of delay and 2 s of climb end at 3 s; this stops at 3.5 s. The player stays far off and
    // the catcher was not made interactable, so neither is needed here.
    h.RunSeconds(2.5);
    EXPECT_FLOAT_EQ(Height(), 0);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(catcher->IsActive());
    h.RunSeconds(1);
    EXPECT_EQ(done, 1);
}

TEST_F(CatcherZone, BlockedInteractionIgnoresThePlayer) {
    catcher->SetInteractable(true);
    // Blocking wins over the interactable flag set just before, and the player is not even
    // recorded as in range.
    catcher->SetBlockedInteractionState(true);
    Enter();
    h.RunSeconds(1);
    EXPECT_FLOAT_EQ(Height(), -1.6f);
    EXPECT_FALSE(catcher->_isInRange);
}

} // namespace
