/*
 * Checks the world's spatial queries: rays, swept spheres and sphere overlaps, with their layer
 * masks and trigger switch. Almost every test places bodies and queries them without a single
 * step, so changes made by code must be visible at once. Colliders that already contain or touch
 * the start of a cast are skipped, and the results carry the body's handle and user data back to
 * the caller. Expected distances follow from the box faces, half a size from each centre.
 */
#include "PhysicsTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

using test::BoxBody;
using test::OnLayer;
using test::SphereBody;
using test::Trigger;

constexpr float kTolerance = 1e-3f;

TEST(Raycast, ReportsPointNormalDistanceAndOwner) {
    PhysicsWorld world;
    BodyDesc desc = BoxBody({0, 1, 0}, {2, 2, 2});
    int owner = 0;
    desc.userData = &owner;
    desc.userId = 77;
    const BodyId box = world.CreateBody(desc);

    // The direction has length 2, yet the distance must come out in world units: from z = -5 to
    // the face at z = -1 is 4.
    const auto hit = world.Raycast({0, 1, -5}, {0, 0, 2}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, box);
    EXPECT_EQ(hit->userData, &owner);
    EXPECT_EQ(hit->userId, 77u);
    EXPECT_NEAR(hit->distance, 4.0f, kTolerance);
    EXPECT_NEAR(hit->point.z, -1.0f, kTolerance);
    EXPECT_NEAR(hit->normal.z, -1.0f, kTolerance);

    // The face is 4 away, so a limit of 3.9 falls just short, while an infinite limit is accepted.
    // A zero direction hits nothing.
    EXPECT_FALSE(world.Raycast({0, 1, -5}, {0, 0, 1}, 3.9f));
    EXPECT_TRUE(world.Raycast({0, 1, -5}, {0, 0, 1}, std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(world.Raycast({0, 1, -5}, {0, 0, 0}, 100.0f));
}

// The origin sits inside each kind of shape; the ray must pass through to the wall behind.
class RayFromInside : public ::testing::TestWithParam<ShapeDesc> {};

TEST_P(RayFromInside, IgnoresTheContainingCollider) {
    PhysicsWorld world;
    BodyDesc around;
    around.shape = GetParam();
    around.position = {0, 0, 0};
    const BodyId container = world.CreateBody(around);
    const BodyId wall = world.CreateBody(BoxBody({0, 0, 10}, {4, 4, 1}));

    const auto hit = world.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, wall);
    // The wall is 1 thick and centred at z = 10, so its near face is at 9.5.
    EXPECT_NEAR(hit->distance, 9.5f, kTolerance);

    // From outside the same collider is hit.
    const auto outside = world.Raycast({0, 0, -5}, {0, 0, 1}, 100.0f);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->body, container);
}

// The last box spans z from -0.5 to 1.5, which puts the origin inside it but away from its centre.
INSTANTIATE_TEST_SUITE_P(Shapes, RayFromInside,
                         ::testing::Values(ShapeDesc::Box({0, 0, 0}, {2, 2, 2}),
                                           ShapeDesc::Sphere({0, 0, 0}, 1.0f),
                                           ShapeDesc::Capsule({0, 0, 0}, 0.5f, 2.0f),
                                           ShapeDesc::Box({0, 0, 0.5f}, {1, 1, 2})));

TEST(Raycast, MaskSelectsLayers) {
    PhysicsWorld world;
    const BodyId near = world.CreateBody(OnLayer(BoxBody({0, 0, 2}, {1, 1, 1}), 3));
    const BodyId far = world.CreateBody(OnLayer(BoxBody({0, 0, 6}, {1, 1, 1}), 5));

    EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f)->body, near);
    // The inverted mask allows every layer except 3, so the ray passes the nearer box.
    EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~LayerBit(3))->body, far);
    EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, LayerBit(5))->body, far);
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, LayerBit(0)));
}

TEST(Raycast, HitsTriggersUnlessTold) {
    PhysicsWorld world;
    const BodyId zone = world.CreateBody(Trigger(BoxBody({0, 0, 2}, {1, 1, 1})));
    const BodyId wall = world.CreateBody(BoxBody({0, 0, 6}, {1, 1, 1}));

    EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f)->body, zone);
    // Triggers are hit by default. Passing false lets the ray go through the zone to the wall, and
    // sphere casts follow the same rule.
    EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, kAllLayers, false)->body, wall);
    EXPECT_EQ(world.SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 100.0f)->body, zone);
    EXPECT_EQ(world.SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 100.0f, kAllLayers, false)->body, wall);
}

TEST(Raycast, AllHitsComeNearestFirstOncePerCollider) {
    PhysicsWorld world;
    // The farthest body is created first, so nearest-first order cannot come from creation order.
    const BodyId c = world.CreateBody(BoxBody({0, 0, 8}, {1, 1, 1}));
    const BodyId a = world.CreateBody(BoxBody({0, 0, 2}, {1, 1, 1}));
    const BodyId b = world.CreateBody(SphereBody({0, 0, 5}, 0.5f));

    const auto hits = world.RaycastAll({0, 0, 0}, {0, 0, 1}, 100.0f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].body, a);
    EXPECT_EQ(hits[1].body, b);
    EXPECT_EQ(hits[2].body, c);
    EXPECT_NEAR(hits[0].distance, 1.5f, kTolerance);
    EXPECT_NEAR(hits[1].distance, 4.5f, kTolerance);
    EXPECT_NEAR(hits[2].distance, 7.5f, kTolerance);
    // The limit of 6 keeps the hits at 1.5 and 4.5 and drops the one at 7.5.
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 6.0f).size(), 2u);
}

TEST(Raycast, HitsTriangleMeshes) {
    PhysicsWorld world;
    BodyDesc ground;
    // Two triangles form a flat square at local height 0, which the body's position lifts to y =
    // 1. A ray from y = 5 therefore travels 4.
    ground.shape = ShapeDesc::Mesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 1, 2, 0, 2, 3});
    ground.position = {0, 1, 0};
    const BodyId mesh = world.CreateBody(ground);

    const auto hit = world.Raycast({1, 5, 1}, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, mesh);
    EXPECT_NEAR(hit->distance, 4.0f, kTolerance);
    // Only the size is checked, so either winding of the triangles would pass.
    EXPECT_NEAR(std::abs(hit->normal.y), 1.0f, kTolerance);
}

TEST(Raycast, SeesPosesAndScalesSetByCodeAtOnce) {
    PhysicsWorld world;
    const BodyId box = world.CreateBody(BoxBody({0, 0, 5}, {1, 1, 1}));
    const BodyId mover = world.CreateBody(BoxBody({10, 0, 0}, {1, 1, 1}, BodyType::Kinematic));

    // No step is taken in this test, so each query must see the change made just before it.
    world.SetPose(box, {0, 0, 3}, glm::quat(1, 0, 0, 0));
    EXPECT_NEAR(world.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f)->distance, 2.5f, kTolerance);

    world.SetPose(mover, {0, 0, 1.5f}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f)->body, mover);

    world.SetScale(mover, {1, 1, 2});
    // Doubling the depth moves the near face from 1.0 to 0.5, as the centre stays at z = 1.5.
    EXPECT_NEAR(world.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f)->distance, 0.5f, kTolerance);

    world.SetEnabled(mover, false);
    EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f)->body, box);
}

TEST(SphereCast, IgnoresCollidersOverlappingTheStart) {
    PhysicsWorld world;
    world.CreateBody(BoxBody({0, 0, 0}, {1, 1, 1}));       // the sphere starts inside it
    // The nearest point of this box is 0.4 from the origin, less than the radius of 0.5. It lies
    // partly ahead of the sphere, so it would stop the cast at once if it were not skipped.
    world.CreateBody(BoxBody({0.9f, 0, 0.3f}, {1, 1, 1})); // overlapped at the start, not containing
    const BodyId wall = world.CreateBody(BoxBody({0, 0, 5}, {4, 4, 1}));

    const auto hit = world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, wall);
    // The distance is how far the sphere's centre travels: the wall's face at 4.5 less the radius
    // of 0.5. The reported point lies on the face itself.
    EXPECT_NEAR(hit->distance, 4.0f, 0.01f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 0.01f);
    EXPECT_NEAR(hit->point.z, 4.5f, 0.01f);
}

TEST(SphereCast, FindsTheGroundBelowWithItsNormal) {
    PhysicsWorld world;
    const BodyId floor = test::AddFloor(world);

    const auto hit = world.SphereCast({0, 3, 0}, 0.5f, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, floor);
    EXPECT_NEAR(hit->distance, 2.5f, 0.01f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 0.01f);
    // The sphere touches the floor after 3 - 0.5 = 2.5, so a limit of 2 ends the cast too early.
    EXPECT_FALSE(world.SphereCast({0, 3, 0}, 0.5f, {0, -1, 0}, 2.0f));
    EXPECT_FALSE(world.SphereCast({0, 3, 0}, 0.5f, {0, -1, 0}, 10.0f, ~LayerBit(0)));
}

TEST(OverlapSphere, ListsTouchedCollidersByMaskAndTriggerMode) {
    PhysicsWorld world;
    const BodyId a = world.CreateBody(BoxBody({1, 0, 0}, {1, 1, 1}));
    const BodyId zone = world.CreateBody(Trigger(BoxBody({-1, 0, 0}, {1, 1, 1})));
    const BodyId other = world.CreateBody(OnLayer(SphereBody({0, 1, 0}, 0.5f), 4));
    world.CreateBody(BoxBody({5, 0, 0}, {1, 1, 1}));

    // Comparing whole vectors checks the order too, which here is the order of creation. The box
    // at x = 5 begins at 4.5, outside the radius, and must be missing.
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1.0f), (std::vector<BodyId>{a, zone, other}));
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1.0f, kAllLayers, false), (std::vector<BodyId>{a, other}));
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1.0f, LayerBit(4)), (std::vector<BodyId>{other}));
}

} // namespace
} // namespace engine
