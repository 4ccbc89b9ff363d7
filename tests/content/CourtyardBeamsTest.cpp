// Chapter 7's courtyard beams, as the player may turn the relays: every beam ends at a wall of the
// chapter, none runs on through the rooms behind into the ring tower and its dark maze.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/LineRenderer.h"
#include "engine/testing/Harness.h"
#include "game/levels/Level6.h"
#include "game/world/LaserCatcher.h"
#include "game/world/LaserShooter.h"

namespace {

// The ring tower's room starts at its wall; the outer walls stand half the width either side.
constexpr float RingTowerWallZ = 150, HalfWidth = 30, SouthWallZ = -16;

TEST(CourtyardBeams, EveryHeadingOfEveryRelayEndsAtAWallOutsideTheRingTower) {
    engine::NullDevice device;
    engine::testing::Harness h;
    h.engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
    ASSERT_TRUE(h.LoadScene("Chapter7"));
    h.RunFrames(2);
    Level6* level = h.engine().FindObjectOfType<Level6>();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->_courtyardLaser);
    ASSERT_FALSE(level->_courtyardLaserCatchers.empty());

    // Risen and shooting as the restore leaves them, each relay's own shooters on.
    level->_courtyardLaser->SetActive(true, 0, true);
    for (const auto& relay : level->_courtyardLaserCatchers) {
        ASSERT_TRUE(relay);
        relay->ActivateBase(0, true);
        relay->SetActive(true);
        relay->SetConnectedLasersActive(true, true);
    }
    for (int heading = 0; heading < 360; heading += 3) {
        for (const auto& relay : level->_courtyardLaserCatchers)
            relay->_rotatingPivot->SetLocalRotation(engine::Euler(0, 0, static_cast<float>(heading)));
        h.RunFrames(1);
        for (engine::LineRenderer* line : h.engine().FindObjectsOfType<engine::LineRenderer>()) {
            ASSERT_EQ(line->positionCount(), 2);
            const engine::Vector3 end = line->GetPosition(1);
            EXPECT_TRUE(end.z < RingTowerWallZ && end.z > SouthWallZ && std::abs(end.x) < HalfWidth)
                << "at heading " << heading << " a beam from (" << line->GetPosition(0).x << ", "
                << line->GetPosition(0).z << ") ends at (" << end.x << ", " << end.z << ")";
        }
    }
}

} // namespace
