/*
 * Runs small physics worlds in fixed steps and checks what bodies do: falling, resting, taking
 * forces, obeying layers and being moved by code. Each test builds its own PhysicsWorld, so no
 * bodies or settings carry over between tests. Poses and velocities are read straight from the
 * world, while contacts are read from Events() after a step, which covers that latest step only. A
 * test that counts contacts over time must therefore read the events after every step.
 */
#include "PhysicsTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine {
namespace {

using test::BoxBody;
using test::CountEvents;
using test::OnLayer;
using test::SphereBody;

constexpr float kDt = 0.02f;

// Steps until the summed time reaches the given seconds, so one second is about 50 steps; float
// rounding in the sum can add one. Events of the steps in between are gone when it returns.
void StepFor(PhysicsWorld& world, float seconds) {
    for (float t = 0.0f; t < seconds; t += kDt)
        world.Step(kDt);
}

TEST(Bodies, ADynamicBoxFallsAndRestsWithOneCollisionEnter) {
    PhysicsWorld world;
    const BodyId floor = test::AddFloor(world);
    const BodyId box = world.CreateBody(BoxBody({0, 3, 0}, {1, 1, 1}, BodyType::Dynamic));

    // The first step is taken apart from the loop to see the box already moving down while it is
    // still well above the floor.
    world.Step(kDt);
    EXPECT_LT(world.GetVelocity(box).y, 0.0f);
    int enters = 0, exits = 0;
    float enterImpulse = 0.0f;
    for (int i = 0; i < 150; ++i) {
        world.Step(kDt);
        for (const ContactEvent& e : world.Events()) {
            if (e.kind == ContactKind::CollisionEnter && e.bodyA == floor && e.bodyB == box) {
                ++enters;
                enterImpulse = e.impulse;
                EXPECT_LT(e.normal.y, -0.9f);          // from the box (B) toward the floor (A)
                EXPECT_GT(e.relativeVelocity.y, 0.0f); // the floor's velocity minus the falling box's
            }
            // The comparison adds 1 for a match and 0 otherwise. Unlike the enters, exits are
            // counted for any pair of bodies.
            exits += e.kind == ContactKind::CollisionExit;
        }
    }
    // A bounce or a flickering contact would show up as a second enter or as an exit during the
    // 150 steps.
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_GT(enterImpulse, 0.0f);
    EXPECT_NEAR(world.GetPosition(box).y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(world.GetVelocity(box)), 0.0f, 0.05f);
    EXPECT_EQ(CountEvents(world.Events(), ContactKind::CollisionStay, floor, box), 1);
}

// More resting contacts than the world sets aside room for up front: each one still holds its box up.
TEST(Bodies, HundredsOfContactsAtOnceAllHold) {
    PhysicsWorld world;
    const BodyId floor = test::AddFloor(world);
    std::vector<BodyId> boxes;
    // The 400 unit boxes stand on a grid 2 apart, from -19 to 19. The gaps of 1 keep neighbours
    // from touching, so each box has the floor as its only contact.
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 20; ++z)
            boxes.push_back(
                world.CreateBody(BoxBody({x * 2.0f - 19, 1, z * 2.0f - 19}, {1, 1, 1}, BodyType::Dynamic)));
    StepFor(world, 1.0f);
    for (BodyId box : boxes) {
        EXPECT_NEAR(world.GetPosition(box).y, 0.5f, 0.02f);
        EXPECT_EQ(CountEvents(world.Events(), ContactKind::CollisionStay, floor, box), 1);
    }
}

TEST(Bodies, CollisionsEndWithAnExitUnlessTheBodyIsDisabled) {
    PhysicsWorld world;
    const BodyId floor = test::AddFloor(world);
    const BodyId a = world.CreateBody(BoxBody({0, 0.5f, 0}, {1, 1, 1}, BodyType::Dynamic));
    const BodyId b = world.CreateBody(BoxBody({3, 0.5f, 0}, {1, 1, 1}, BodyType::Dynamic));
    world.Step(kDt);
    ASSERT_EQ(CountEvents(world.Events(), ContactKind::CollisionEnter, floor, a), 1);
    ASSERT_EQ(CountEvents(world.Events(), ContactKind::CollisionEnter, floor, b), 1);

    // Body a is lifted clear, so its contact ends by separation and is reported. Body b is
    // disabled where it rests and gets no exit, so code that pairs enters with exits must handle
    // disabling itself.
    world.SetPose(a, {0, 10, 0}, glm::quat(1, 0, 0, 0));
    world.SetEnabled(b, false);
    world.Step(kDt);
    EXPECT_EQ(CountEvents(world.Events(), ContactKind::CollisionExit, floor, a), 1);
    EXPECT_EQ(CountEvents(world.Events(), ContactKind::CollisionExit, floor, b), 0);
}

TEST(Bodies, AnImpulseOffCentreSpinsTheBody) {
    PhysicsWorld world;
    world.SetGravity({0, 0, 0});
    BodyDesc desc = BoxBody({0, 0, 0}, {1, 1, 1}, BodyType::Dynamic);
    // With drag left on, the spin checked after the step could fall short of the full value.
    desc.angularDrag = 0.0f;
    const BodyId box = world.CreateBody(desc);

    world.AddForceAtPosition(box, {0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
    // r x J = (1,0,0) x (0,0,1) = (0,-1,0); a unit cube's inertia about Y is 1/6.
    EXPECT_NEAR(world.GetAngularVelocity(box).y, -6.0f, 0.01f);
    // The push also moves the centre by impulse / mass = 1 / 1, however far off centre it acts.
    // Both velocities change at once, before any step.
    EXPECT_NEAR(world.GetVelocity(box).z, 1.0f, 1e-4f);
    world.Step(kDt);
    EXPECT_LT(world.GetAngularVelocity(box).y, -5.9f);
    // A spin of 6 radians per second over 0.02 s turns the box by about 0.12 radians.
    EXPECT_GT(std::abs(glm::angle(world.GetRotation(box))), 0.1f);

    FreezeFlags frozen;
    frozen.rotationX = frozen.rotationY = frozen.rotationZ = true;
    const BodyId still = world.CreateBody(BoxBody({5, 0, 0}, {1, 1, 1}, BodyType::Dynamic));
    world.SetFreeze(still, frozen);
    // The point lies 1 from this box's centre, the same lever arm as above, and the push would
    // spin the box if its rotation were not frozen.
    world.AddForceAtPosition(still, {0, 0, 1}, {6, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(glm::length(world.GetAngularVelocity(still)), 0.0f, 1e-6f);
}

TEST(Bodies, ForceModesScaleByMassAndTime) {
    PhysicsWorld world;
    world.SetGravity({0, 0, 0});
    BodyDesc desc = BoxBody({0, 0, 0}, {1, 1, 1}, BodyType::Dynamic);
    // A mass other than 1 tells the modes apart. A push of 10 gives 0.1 as Force, 0.2 as
    // Acceleration, 5 as Impulse and 10 as VelocityChange.
    desc.mass = 2.0f;
    desc.angularDrag = 0.0f;
    struct Case {
        ForceMode mode;
        float expected; // velocity after one step of kDt for a push of 10 along X
    };
    for (const Case& c :
         {Case{ForceMode::Force, 10.0f / 2.0f * kDt}, Case{ForceMode::Acceleration, 10.0f * kDt},
          Case{ForceMode::Impulse, 10.0f / 2.0f}, Case{ForceMode::VelocityChange, 10.0f}}) {
        const BodyId body = world.CreateBody(desc);
        world.AddForce(body, {10, 0, 0}, c.mode);
        world.Step(kDt);
        EXPECT_NEAR(world.GetVelocity(body).x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        // Each body is created at the same place, so the last one must go before the next can be
        // pushed without touching it.
        world.DestroyBody(body);
    }
}

TEST(Bodies, GravityDragAndExplosions) {
    PhysicsWorld world;
    BodyDesc floating = SphereBody({0, 0, 0}, 0.5f, BodyType::Dynamic);
    floating.useGravity = false;
    const BodyId still = world.CreateBody(floating);
    const BodyId falling = world.CreateBody(SphereBody({5, 0, 0}, 0.5f, BodyType::Dynamic));
    StepFor(world, 0.5f);
    EXPECT_NEAR(world.GetPosition(still).y, 0.0f, 1e-5f);
    EXPECT_LT(world.GetPosition(falling).y, -1.0f);

    // The body has been motionless for half a second by now, and the change must still take effect
    // on the very next step.
    world.SetUseGravity(still, true);
    world.Step(kDt);
    EXPECT_LT(world.GetVelocity(still).y, 0.0f);

    PhysicsWorld space;
    space.SetGravity({0, 0, 0});
    BodyDesc dragged = SphereBody({0, 0, 0}, 0.5f, BodyType::Dynamic);
    dragged.drag = 5.0f;
    const BodyId slow = space.CreateBody(dragged);
    space.SetVelocity(slow, {10, 0, 0});
    space.Step(kDt);
    // Drag scales the velocity by 1 - drag * dt in each step, here 10 * 0.9 = 9. An exponential
    // decay would give about 9.05 and miss the tolerance.
    EXPECT_NEAR(space.GetVelocity(slow).x, 10.0f * (1.0f - 5.0f * kDt), 1e-3f);

    const BodyId near = space.CreateBody(SphereBody({1, 0, 0}, 0.1f, BodyType::Dynamic));
    const BodyId far = space.CreateBody(SphereBody({0, 0, 9}, 0.1f, BodyType::Dynamic));
    space.AddExplosionForce(near, 2.0f, {0, 0, 0}, 2.0f, 1.0f, ForceMode::Impulse);
    space.AddExplosionForce(far, 2.0f, {0, 0, 0}, 2.0f, 1.0f, ForceMode::Impulse);
    const glm::vec3 pushed = space.GetVelocity(near);
    EXPECT_GT(pushed.x, 0.0f);
    EXPECT_GT(pushed.y, 0.0f); // the upwards modifier lifts
    // The body is 1 from the centre of a blast of radius 2, so half the force of 2 arrives. The
    // upwards modifier tilts the push without adding to its strength.
    EXPECT_NEAR(glm::length(pushed) * space.GetMass(near), 2.0f * 0.5f, 1e-3f);
    // At distance 9 the body is outside the radius and must not move at all, hence the exact
    // comparison.
    EXPECT_EQ(space.GetVelocity(far), glm::vec3(0.0f));
}

// A box on layer 1 dropped onto a floor on layer 2.
class LayerMatrix : public ::testing::TestWithParam<bool> {};

TEST_P(LayerMatrix, DecidesWhetherBodiesCollide) {
    const bool collide = GetParam();
    PhysicsWorld world;
    const BodyId floor = world.CreateBody(OnLayer(BoxBody({0, -0.5f, 0}, {20, 1, 20}), 2));
    const BodyId box = world.CreateBody(OnLayer(BoxBody({0, 0.6f, 0}, {1, 1, 1}, BodyType::Dynamic), 1));
    EXPECT_TRUE(world.GetLayerCollision(1, 2));
    world.SetLayerCollision(1, 2, collide);
    // Set as (1, 2) and read as (2, 1): the matrix is symmetric, and the mask of layer 1 must
    // agree with it.
    EXPECT_EQ(world.GetLayerCollision(2, 1), collide);
    EXPECT_EQ((world.CollisionMask(1) & LayerBit(2)) != 0, collide);
    StepFor(world, 1.0f);
    // The floor fills y from -1 to 0. A colliding box rests with its centre at 0.5, while one that
    // ignores the floor falls through it.
    if (collide)
        EXPECT_NEAR(world.GetPosition(box).y, 0.5f, 0.02f);
    else
        EXPECT_LT(world.GetPosition(box).y, -1.0f);
    (void)floor;
}

INSTANTIATE_TEST_SUITE_P(Both, LayerMatrix, ::testing::Bool());

TEST(Bodies, TypeAndShapeChangesKeepThePose) {
    PhysicsWorld world;
    world.SetGravity({0, 0, 0});
    const BodyId body = world.CreateBody(BoxBody({1, 2, 3}, {1, 1, 1}, BodyType::Kinematic));
    world.SetPose(body, {4, 5, 6}, glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
    world.SetBodyType(body, BodyType::Dynamic);
    world.SetVelocity(body, {1, 0, 0});
    world.SetShape(body, ShapeDesc::Sphere({0, 0, 0}, 2.0f));
    EXPECT_NEAR(world.GetPosition(body).x, 4.0f, 1e-5f);
    EXPECT_NEAR(glm::angle(world.GetRotation(body)), 0.5f, 1e-4f);
    EXPECT_NEAR(world.GetVelocity(body).x, 1.0f, 1e-5f);
    // The sphere of radius 2 is centred at z = 6, so a ray from z = -10 meets it after 16 - 2 =
    // 14. This shows that the new shape sits at the pose set earlier.
    EXPECT_NEAR(world.Raycast({4, 5, -10}, {0, 0, 1}, 100.0f)->distance, 14.0f, 1e-3f);
}

TEST(Bodies, AShapeCentreOffsetsTheColliderButNotThePose) {
    PhysicsWorld world;
    world.SetGravity({0, 0, 0});
    BodyDesc desc = BoxBody({0, 0, 0}, {1, 1, 1}, BodyType::Dynamic);
    desc.shape.center = {0, 0, 2};
    desc.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)); // +Z turns to +X
    const BodyId body = world.CreateBody(desc);
    world.Step(kDt);
    // The reported position is the body's own origin, not the centre of its offset collider.
    EXPECT_NEAR(glm::length(world.GetPosition(body)), 0.0f, 1e-4f);
    const auto hit = world.Raycast({10, 0, 0}, {-1, 0, 0}, 100.0f);
    ASSERT_TRUE(hit);
    // The offset of 2 along local Z points along world X after the turn, so the cube spans x from
    // 1.5 to 2.5 and the ray meets its far side first.
    EXPECT_NEAR(hit->point.x, 2.5f, 1e-3f);
}

TEST(KinematicBodies, MovedByCodeCarryWhatRestsOnThemAndTeleportsDoNot) {
    PhysicsWorld world;
    const BodyId lift = world.CreateBody(BoxBody({0, 0, 0}, {4, 1, 4}, BodyType::Kinematic));
    // The lift's top is at 0.5, so the crate starts just resting on it. The 20 steps below let the
    // contact settle before the lift moves.
    const BodyId crate = world.CreateBody(BoxBody({0, 1.0f, 0}, {1, 1, 1}, BodyType::Dynamic));
    for (int i = 0; i < 20; ++i)
        world.Step(kDt);

    float y = 0.0f;
    for (int i = 0; i < 50; ++i) {
        // Rising 0.02 in each step of 0.02 s is a speed of 1. The lift takes its velocity from the
        // change of pose, and that is what carries the crate.
        y += 0.02f;
        world.SetPose(lift, {0, y, 0}, glm::quat(1, 0, 0, 0));
        world.Step(kDt);
    }
    EXPECT_NEAR(world.GetVelocity(lift).y, 0.02f / kDt, 1e-3f);
    EXPECT_NEAR(world.GetPosition(crate).y, y + 1.0f, 0.05f);

    // The last argument marks the move as a teleport. Without it, a jump of 20 in one step would
    // count as a velocity of about 1000.
    world.SetPose(lift, {20, 0, 0}, glm::quat(1, 0, 0, 0), true);
    world.Step(kDt);
    EXPECT_NEAR(glm::length(world.GetVelocity(lift)), 0.0f, 1e-4f);
}

} // namespace
} // namespace engine
