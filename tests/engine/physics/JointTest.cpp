/*
 * Checks that joints hold a ball at its distance, first directly on the physics world and then
 * through scene components. The world tests use a ball hung 2 below a pivot and follow the joint
 * through body rebuild, disabling and destruction. The component test drags a kinematic holder and
 * then switches the joint off. In each test the distance between ball and pivot shows whether the
 * joint acts.
 */
#include "PhysicsTestUtil.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

using test::SphereBody;

constexpr float kDt = 0.02f;

void StepFor(PhysicsWorld& world, float seconds) {
    for (float t = 0.0f; t < seconds; t += kDt)
        world.Step(kDt);
}

// A ball 2 below a fixed pivot, joined at the pivot and pushed sideways.
struct Pendulum {
    // Must come first: the two bodies below are created in it by their own initialisers.
    PhysicsWorld world;
    BodyId pivot = world.CreateBody(SphereBody({0, 5, 0}, 0.1f));
    BodyId ball = world.CreateBody(SphereBody({0, 3, 0}, 0.25f, BodyType::Dynamic));
    JointId joint = kNoJoint;

    void Join(BodyId to) {
        ConeTwistJointDesc desc;
        // Relative to the ball: 2 above its centre at y = 3 is the pivot's y = 5.
        desc.anchor = {0, 2, 0};
        joint = world.CreateConeTwistJoint(ball, to, desc);
        world.SetVelocity(ball, {2, 0, 0});
    }
    float Reach(const glm::vec3& from) const { return glm::distance(world.GetPosition(ball), from); }
};

TEST(Joints, AJoinedBallSwingsAtItsDistanceAndFallsWithoutTheJoint) {
    for (bool toWorld : {false, true}) {
        Pendulum p;
        // Without a second body the joint is tied to a fixed point of the world, which has to
        // behave the same.
        p.Join(toWorld ? kNoBody : p.pivot);
        ASSERT_NE(p.joint, kNoJoint);
        float maxX = 0;
        for (int i = 0; i < 100; ++i) {
            p.world.Step(kDt);
            maxX = std::max(maxX, p.world.GetPosition(p.ball).x);
            EXPECT_NEAR(p.Reach({0, 5, 0}), 2.0f, 0.05f) << (toWorld ? "to the world" : "to the pivot");
        }
        EXPECT_GT(maxX, 0.3f) << "it swings";
    }
    Pendulum loose;
    loose.world.SetVelocity(loose.ball, {2, 0, 0});
    StepFor(loose.world, 2);
    // The control case: without a joint, 2 s of free fall take the ball nearly 20 down.
    EXPECT_LT(loose.world.GetPosition(loose.ball).y, -5.0f);
}

TEST(Joints, AJointSurvivesARebuiltBodyLeavesWithADisabledOneAndEndsWithADestroyedOne) {
    Pendulum p;
    p.Join(p.pivot);
    p.world.SetMass(p.ball, 3); // rebuilds the Bullet body
    StepFor(p.world, 1);
    EXPECT_NEAR(p.Reach({0, 5, 0}), 2.0f, 0.05f) << "kept through the rebuild";

    // Disabling suspends the joint but keeps its id valid. Destroying the body further down ends
    // it.
    p.world.SetEnabled(p.pivot, false);
    StepFor(p.world, 1);
    EXPECT_TRUE(p.world.HasJoint(p.joint)) << "waits for the body to come back";
    EXPECT_GT(p.Reach({0, 5, 0}), 3.0f) << "falls while its pivot is away";

    p.world.DestroyBody(p.pivot);
    EXPECT_FALSE(p.world.HasJoint(p.joint));
    EXPECT_EQ(p.world.CreateConeTwistJoint(p.ball, 999, {}), kNoJoint) << "unknown body";
    EXPECT_EQ(p.world.CreateConeTwistJoint(p.ball, p.ball, {}), kNoJoint) << "itself";
}

TEST(Joints, ACharacterJointFollowsAMovedKinematicBodyAndLetsGoWhenDisabled) {
    testing::Harness h;
    h.engine().AddSystem(std::make_unique<PhysicsSystem>());
    // The reference names the holder's object id and component type. The anchor is 1 above the
    // ball, exactly at the holder, so the distance to keep is 1.
    h.LoadSceneJson(R"({"objects": [
        {"id": "holder", "name": "Holder", "transform": {"position": [0, 5, 0]},
         "components": [{"type": "SphereCollider", "radius": 0.1}, {"type": "Rigidbody", "isKinematic": true}]},
        {"id": "ball", "name": "Ball", "transform": {"position": [0, 4, 0]},
         "components": [{"type": "SphereCollider", "radius": 0.25}, {"type": "Rigidbody"},
                        {"type": "CharacterJoint", "connectedBody": {"ref": "holder/Rigidbody"}, "anchor": [0, 1, 0]}]}
    ]})");
    ASSERT_TRUE(h.ContentErrors().empty()) << h.ContentErrors().front();
    GameObject* holder = GameObject::Find("Holder");
    GameObject* ball = GameObject::Find("Ball");
    h.RunSeconds(0.5);
    EXPECT_NEAR(glm::distance(ball->transform()->position(), holder->transform()->position()), 1.0f, 0.05f);
    // Moves the holder 3 in total, in steps of 0.1 with a frame after each, so the ball is pulled
    // along gradually rather than by one large jump.
    for (int i = 0; i < 30; ++i) {
        holder->transform()->SetPosition(holder->transform()->position() + Vector3(0.1f, 0, 0));
        h.RunFrames(1);
    }
    h.RunSeconds(1);
    EXPECT_NEAR(glm::distance(ball->transform()->position(), holder->transform()->position()), 1.0f, 0.1f);
    EXPECT_GT(ball->transform()->position().x, 1.5f) << "dragged along";

    ball->GetComponent<CharacterJoint>()->SetEnabled(false);
    h.RunSeconds(3);
    // The scene has no floor, so a released ball keeps falling.
    EXPECT_LT(ball->transform()->position().y, 0.0f) << "falls once let go";
}

} // namespace
} // namespace engine
