/*
 * Drives a capsule mover through a small physics world and checks the flags, position, velocity
 * and hits that come back. Tests put bodies in the world, call Move with a displacement for one
 * time step (a speed times kDt, not a velocity) and then read the mover. One fixture measures
 * position at the capsule's feet, the other at its centre, so expected heights differ by half the
 * capsule. Hits arrive through a callback and pile up in the fixture until a test clears them.
 */
#include "PhysicsTestUtil.h"

#include "engine/physics/CharacterMover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace engine {
namespace {

using test::BoxBody;

constexpr float kDt = 0.02f;
constexpr float kSkin = 0.02f;

// A floor with its top at y = 0 and a 2 m capsule standing on it at the origin.
class Mover : public ::testing::Test {
protected:
    Mover() {
        floor = test::AddFloor(world);
        CharacterMoverDesc desc;
        desc.radius = 0.5f;
        desc.height = 2.0f;
        // The centre lies half the height above the position, so the position is the capsule's
        // lowest point and its top is at y + 2.
        desc.center = {0, 1, 0};
        desc.stepOffset = 0.3f;
        desc.slopeLimit = 45.0f;
        desc.skinWidth = kSkin;
        // Starts at the resting height, one skin above the floor, so a first downward move has no
        // real distance to fall.
        desc.position = {0, kSkin, 0};
        mover = std::make_unique<CharacterMover>(world, desc);
        mover->SetHitCallback([this](const ControllerHit& hit) { hits.push_back(hit); });
    }

    // Walks along +Z at `speed` m/s with a steady downward pull, as a player controller would.
    void Walk(float seconds, float speed = 4.0f) {
        // Adding up a float makes the step count approximate: 2 s gives about 100 steps. The tests
        // that use this leave wide margins on distance.
        for (float t = 0.0f; t < seconds; t += kDt) {
            mover->Move({0, -2.0f * kDt, speed * kDt}, kDt);
            world.Step(kDt);
        }
    }

    // A ramp whose top face starts at floor level at z = 2 and rises toward +Z.
    void AddRamp(float degrees) {
        // At angle a the uphill direction is (0, sin a, cos a) and the face normal (0, cos a, -sin
        // a). The box is 20 long and 1 thick, so going 10 uphill from (0, 0, 2) and 0.5 back along
        // the normal gives its centre, which leaves the low edge of the top face exactly on the
        // floor line.
        const float a = glm::radians(degrees);
        const glm::vec3 along(0, std::sin(a), std::cos(a));
        const glm::vec3 normal(0, std::cos(a), -std::sin(a));
        BodyDesc ramp = BoxBody(glm::vec3(0, 0, 2) + along * 10.0f - normal * 0.5f, {6, 1, 20});
        // The angle is negative because a positive turn about +X would tip the +Z end down.
        ramp.rotation = glm::angleAxis(-a, glm::vec3(1, 0, 0));
        world.CreateBody(ramp);
    }

    // Declared before the mover, so it is destroyed after it; the mover keeps a body in this
    // world.
    PhysicsWorld world;
    BodyId floor = kNoBody;
    std::unique_ptr<CharacterMover> mover;
    // Filled by the callback over all moves of a test, in the order reported.
    std::vector<ControllerHit> hits;
};

TEST_F(Mover, StandsGroundedOnFlatGround) {
    // Asks for 0.1 down with only the skin's 0.02 to spare, so the floor must stop it. The exact
    // comparison also rules out a stray Sides flag.
    const CollisionFlags flags = mover->Move({0, -0.1f, 0}, kDt);
    EXPECT_EQ(flags, CollisionFlags::Below);
    EXPECT_TRUE(mover->IsGrounded());
    EXPECT_NEAR(mover->Position().y, kSkin, 0.01f);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().body, floor);
    EXPECT_NEAR(hits.front().normal.y, 1.0f, 0.01f);

    const CollisionFlags walking = mover->Move({0.1f, -0.1f, 0}, kDt);
    EXPECT_EQ(walking, CollisionFlags::Below);
    EXPECT_NEAR(mover->Position().x, 0.1f, 1e-3f);
    // Velocity comes from the distance really covered: 0.1 in 0.02 s is 5 m/s. The downward part
    // was asked for at the same rate but was blocked, so it reads about 0.
    EXPECT_NEAR(mover->Velocity().x, 0.1f / kDt, 0.05f);
    EXPECT_NEAR(mover->Velocity().y, 0.0f, 0.5f);
}

TEST_F(Mover, WalkingIntoAWallStopsAtItsSide) {
    const BodyId wall = world.CreateBody(BoxBody({0, 1, 3}, {10, 2, 1})); // face at z = 2.5
    bool sides = false;
    // Fifty moves of 0.08 ask for 4 m, while the capsule's front meets the wall after 2 m. About
    // half the moves therefore push against it, and the limit is checked after each one, so a
    // brief overlap would also fail.
    for (int i = 0; i < 50; ++i) {
        sides |= HasFlag(mover->Move({0, -0.04f, 0.08f}, kDt), CollisionFlags::Sides);
        EXPECT_LE(mover->Position().z, 2.0f + 1e-3f) << "step " << i;
    }
    EXPECT_TRUE(sides);
    EXPECT_TRUE(mover->IsGrounded());
    EXPECT_NEAR(mover->Position().z, 2.0f - kSkin, 0.01f);
    EXPECT_NEAR(mover->Velocity().z, 0.0f, 0.1f);
    const bool reported = std::any_of(hits.begin(), hits.end(), [&](const ControllerHit& h) {
        // The normal points out of the wall toward the mover (-Z), while the move direction still
        // points into it (+Z).
        return h.body == wall && h.normal.z < -0.99f && h.moveDirection.z > 0.0f;
    });
    EXPECT_TRUE(reported);

    // Sliding along the wall keeps the sideways part of the move.
    mover->Move({0.1f, -0.04f, 0.1f}, kDt);
    EXPECT_NEAR(mover->Position().x, 0.1f, 0.01f);
}

struct SlopeCase {
    float degrees;
    bool climbs;
};

class MoverOnSlopes : public Mover, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(MoverOnSlopes, ClimbsOnlyUpToTheSlopeLimit) {
    AddRamp(GetParam().degrees);
    // Asks for about 8 m forward, 6 m more than the distance to the ramp's foot, so a mover that
    // can climb has room to pass z = 6.
    Walk(2.0f);
    const glm::vec3 p = mover->Position();
    if (GetParam().climbs) {
        EXPECT_GT(p.z, 6.0f);
        // The ramp's height below z is (z - 2) * tan(angle). The 0.5 allows for the radius and 0.3
        // is slack: at 30 degrees and z = 6 the mover must be above about 1.72. This catches one
        // that went through the ramp instead of up it.
        EXPECT_GT(p.y, (p.z - 2.0f - 0.5f) * std::tan(glm::radians(GetParam().degrees)) - 0.3f);
        EXPECT_TRUE(mover->IsGrounded());
    } else {
        EXPECT_LT(p.z, 2.0f);
        EXPECT_LT(p.y, 0.2f);
    }
}

// The 40 and 50 degree cases sit on either side of the fixture's 45 degree limit.
INSTANTIATE_TEST_SUITE_P(Angles, MoverOnSlopes,
                         ::testing::Values(SlopeCase{10.0f, true}, SlopeCase{30.0f, true},
                                           SlopeCase{40.0f, true}, SlopeCase{50.0f, false},
                                           SlopeCase{60.0f, false}, SlopeCase{75.0f, false}));

struct StepCase {
    float height;
    bool climbs;
};

class MoverOnSteps : public Mover, public ::testing::WithParamInterface<StepCase> {};

TEST_P(MoverOnSteps, ClimbsStepsUpToTheStepOffset) {
    const float h = GetParam().height;
    // The centre is at half the height, so the box stands on the floor and its tread is at y = h.
    world.CreateBody(BoxBody({0, h * 0.5f, 7}, {6, h, 10})); // front face at z = 2
    Walk(1.5f);
    const glm::vec3 p = mover->Position();
    if (GetParam().climbs) {
        EXPECT_GT(p.z, 3.0f);
        EXPECT_NEAR(p.y, h + kSkin, 0.02f);
        EXPECT_TRUE(mover->IsGrounded());
    } else {
        EXPECT_LT(p.z, 2.0f);
        EXPECT_NEAR(p.y, kSkin, 0.02f);
    }
}

// The 0.28 and 0.35 cases bracket the fixture's step offset of 0.3.
INSTANTIATE_TEST_SUITE_P(Heights, MoverOnSteps,
                         ::testing::Values(StepCase{0.05f, true}, StepCase{0.2f, true}, StepCase{0.28f, true},
                                           StepCase{0.35f, false}, StepCase{0.6f, false},
                                           StepCase{1.5f, false}));

// The player's capsule, centred on its position, driven as the player drives it: a steady walk and,
// while grounded, a constant pull down added to every move.
struct PulledStepCase {
    float height;
    float pull; // m/s
    bool climbs;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. It makes failed cases readable by their values.
void PrintTo(const PulledStepCase& c, std::ostream* os) {
    *os << c.height << " m step, pulled down at " << c.pull << " m/s";
}

class PlayerCapsuleOnSteps : public ::testing::TestWithParam<PulledStepCase> {
protected:
    static constexpr float kRadius = 0.4f;
    static constexpr float kHalfHeight = 0.9f;
    static constexpr float kPlayerSkin = 0.04f;
    // The z of the step's front face. The box is 10 long, so its centre goes 5 behind this.
    static constexpr float kFace = 2.0f;

    PlayerCapsuleOnSteps() {
        test::AddFloor(world);
        const float h = GetParam().height;
        world.CreateBody(BoxBody({0, h * 0.5f, kFace + 5.0f}, {6, h, 10}));
        CharacterMoverDesc desc;
        desc.radius = kRadius;
        desc.height = kHalfHeight * 2.0f;
        desc.center = {0, 0, 0};
        desc.stepOffset = 0.35f;
        desc.skinWidth = kPlayerSkin;
        // Rests at 0.9 + 0.04 = 0.94. Subtracting kHalfHeight from y gives the height of the
        // capsule's bottom, which the checks compare with the tread.
        desc.position = {0, kHalfHeight + kPlayerSkin, 0};
        mover = std::make_unique<CharacterMover>(world, desc);
        // Settles the mover so that it reports grounded before the first step; the test requires
        // this at its start.
        mover->Move({0, -0.1f, 0}, kDt);
    }

    PhysicsWorld world;
    std::unique_ptr<CharacterMover> mover;
};

TEST_P(PlayerCapsuleOnSteps, ClimbsWithoutSinkingOrLosingTheGround) {
    const auto [h, pull, climbs] = GetParam();
    ASSERT_TRUE(mover->IsGrounded());
    int airborne = 0;
    float lowestOnTop = 1e9f;
    for (int i = 0; i < 75; ++i) {
        // The case's pull applies only on the ground: 5 m/s is 0.1 per step, and a pull of 0 asks
        // for no downward motion at all. Once airborne, a fixed 0.1 brings it back down.
        const float down = mover->IsGrounded() ? pull * kDt : 0.1f;
        mover->Move({0, -down, 3.0f * kDt}, kDt);
        world.Step(kDt);
        if (!mover->IsGrounded()) ++airborne;
        // Past 2.4 the whole capsule is beyond the front edge, so its height there must be that of
        // the tread. Earlier samples would include the climb itself.
        if (mover->Position().z > kFace + kRadius)
            lowestOnTop = std::min(lowestOnTop, mover->Position().y - kHalfHeight);
    }
    EXPECT_EQ(airborne, 0) << "every move ends on the ground";
    const glm::vec3 p = mover->Position();
    if (climbs) {
        // Also proves that the lowest height was sampled, since otherwise it would keep its huge
        // starting value and pass the check below.
        EXPECT_GT(p.z, 3.5f);
        EXPECT_NEAR(p.y - kHalfHeight, h + kPlayerSkin, 0.02f);
        EXPECT_GT(lowestOnTop, h + kPlayerSkin * 0.5f) << "the capsule never sinks into the tread";
    } else {
        EXPECT_LT(p.z, kFace - kRadius + 1e-3f);
        EXPECT_NEAR(p.y - kHalfHeight, kPlayerSkin, 0.02f);
    }
}

// Steps of 0.34 and 0.5 lie on either side of the 0.35 offset, and both are run with and without a
// pull.
INSTANTIATE_TEST_SUITE_P(
    HeightsAndPulls, PlayerCapsuleOnSteps,
    ::testing::Values(PulledStepCase{0.1f, 5.0f, true}, PulledStepCase{0.25f, 5.0f, true},
                      PulledStepCase{0.34f, 5.0f, true}, PulledStepCase{0.5f, 5.0f, false},
                      PulledStepCase{0.15f, 2.0f, true}, PulledStepCase{0.1f, 0.0f, true},
                      PulledStepCase{0.25f, 0.0f, true}, PulledStepCase{0.34f, 0.0f, true},
                      PulledStepCase{0.5f, 0.0f, false}));

TEST_F(Mover, ACeilingStopsARiseWithAbove) {
    const BodyId ceiling = world.CreateBody(BoxBody({0, 3, 0}, {10, 1, 10})); // underside at 2.5
    const CollisionFlags flags = mover->Move({0, 1.0f, 0}, kDt);
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Above));
    EXPECT_FALSE(mover->IsGrounded());
    // The capsule is 2 high, so its top meets the underside at 2.5 when y is 0.5, less the skin.
    EXPECT_NEAR(mover->Position().y, 0.5f - kSkin, 0.01f);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.back().body, ceiling);
}

TEST_F(Mover, AJumpArcsAndLandsGrounded) {
    mover->Move({0, -0.1f, 0}, kDt);
    float vy = 5.0f;
    float peak = 0.0f;
    int airborneSteps = 0;
    bool landed = false;
    // The cap makes a mover that never lands fail the test instead of looping forever.
    for (int i = 0; i < 200 && !landed; ++i) {
        vy -= 9.81f * kDt;
        mover->Move({0, vy * kDt, 0.02f}, kDt);
        peak = std::max(peak, mover->Position().y);
        if (mover->IsGrounded())
            landed = true;
        else
            ++airborneSteps;
    }
    EXPECT_TRUE(landed);
    EXPECT_GT(airborneSteps, 40); // about a second in the air
    // The peak of a throw is v * v / (2 * g), here about 1.27. The tolerance covers the stepwise
    // integration and the start at skin height.
    EXPECT_NEAR(peak, 5.0f * 5.0f / (2.0f * 9.81f), 0.15f);
    EXPECT_NEAR(mover->Position().y, kSkin, 0.01f);
}

TEST_F(Mover, SettingThePositionTeleportsThroughWalls) {
    world.CreateBody(BoxBody({0, 1, 3}, {10, 2, 1}));
    mover->SetPosition({0, kSkin, 6});
    // Compared exactly: the position is taken as given, with no sweep from the old place and no
    // adjustment.
    EXPECT_EQ(mover->Position(), glm::vec3(0, kSkin, 6));
    mover->Move({0, -0.1f, 0}, kDt);
    EXPECT_NEAR(mover->Position().z, 6.0f, 1e-4f);
    // The world body moved too: a ray down from above hits the capsule's top.
    const auto hit = world.Raycast({0, 5, 6}, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, mover->WorldBody());
}

TEST_F(Mover, ReportsLooseBodiesSoTheGameCanPushThem) {
    const BodyId crate = world.CreateBody(BoxBody({0, 0.5f, 2}, {1, 1, 1}, BodyType::Dynamic));
    world.Step(kDt);
    for (int i = 0; i < 40; ++i) {
        // Cleared before each move, so that a contact from an earlier step isn't turned into
        // another push.
        hits.clear();
        mover->Move({0, -0.04f, 0.08f}, kDt);
        for (const ControllerHit& hit : hits) {
            // The mover only reports the contact; the test applies the impulse itself, before the
            // step that moves the crate.
            if (hit.body == crate)
                world.AddForceAtPosition(crate, hit.moveDirection * 0.5f, hit.point, ForceMode::Impulse);
        }
        world.Step(kDt);
    }
    EXPECT_GT(world.GetPosition(crate).z, 2.5f);
}

TEST_F(Mover, PushesOutOfCollidersItWasPlacedIn) {
    world.CreateBody(BoxBody({0, 1, 0.8f}, {4, 2, 1})); // overlaps the capsule's front by 0.2
    // The move has no sideways part, so reaching z = -0.2 can only come from resolving the
    // overlap.
    mover->Move({0, -0.05f, 0}, kDt);
    EXPECT_LE(mover->Position().z, -0.2f + 1e-3f);
}

TEST_F(Mover, ADisabledMoverStaysAndTinyMovesKeepTheState) {
    mover->Move({0, -0.1f, 0}, kDt);
    mover->SetMinMoveDistance(0.01f);
    // At 0.005 the move is under the minimum, so it is skipped and the flags of the last real move
    // are returned.
    EXPECT_EQ(mover->Move({0.005f, 0, 0}, kDt), CollisionFlags::Below);
    EXPECT_EQ(mover->Position().x, 0.0f);
    EXPECT_TRUE(mover->IsGrounded());

    mover->SetEnabled(false);
    EXPECT_EQ(mover->Move({1, 0, 0}, kDt), CollisionFlags::None);
    EXPECT_EQ(mover->Position().x, 0.0f);
    // The floor below gives the ray something to hit, so the result can be dereferenced; the check
    // is that the mover's body no longer gets in first.
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10.0f)->body == mover->WorldBody());
}

TEST_F(Mover, LayersTheMatrixIgnoresAreWalkedThrough) {
    BodyDesc glass = BoxBody({0, 1, 3}, {10, 2, 1});
    glass.layer = 9;
    world.CreateBody(glass);
    world.SetLayerCollision(0, 9, false);
    Walk(1.0f);
    // The glass ends at z = 3.5, so the mover must have gone all the way through it.
    EXPECT_GT(mover->Position().z, 3.5f);
}

} // namespace
} // namespace engine
