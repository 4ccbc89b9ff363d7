/*
 * Moves bodies in and out of trigger zones in a physics world and checks the events that each step
 * reports. Most tests share a fixture with a zone at the origin and a kinematic sphere that starts
 * outside: a test places the sphere, steps the world once and reads the event for that pair as
 * text. Placing or enabling a body reports nothing by itself, so each change needs a step before
 * its result can be read. The last two tests build their own world with a floor and send a falling
 * ball and a CharacterMover into a zone.
 */
#include "PhysicsTestUtil.h"

#include "engine/physics/CharacterMover.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

using test::BoxBody;
using test::CountEvents;
using test::SphereBody;
using test::Trigger;

constexpr float kDt = 0.02f;
const glm::quat kIdentity(1, 0, 0, 0);
const glm::vec3 kInside(0, 0, 0);
// The sphere has a radius of 0.5, so here its nearest point is at x = 9.5, well clear of the zone.
const glm::vec3 kOutside(10, 0, 0);

// A static trigger zone and a kinematic visitor that tests move by hand.
class TriggerRules : public ::testing::Test {
protected:
    TriggerRules() {
        world.SetGravity({0, 0, 0});
        zone = world.CreateBody(Trigger(BoxBody({0, 0, 0}, {4, 4, 4})));
        visitor = world.CreateBody(SphereBody(kOutside, 0.5f, BodyType::Kinematic));
    }

    void Place(const glm::vec3& position) { world.SetPose(visitor, position, kIdentity); }
    // Reads the events left by the last step without stepping again, so a test can show that a
    // change alone reports nothing.
    int Count(ContactKind kind) { return CountEvents(world.Events(), kind, zone, visitor); }
    // Steps once and returns the one trigger event between zone and visitor, or "none".
    std::string StepEvent() {
        world.Step(kDt);
        std::string seen = "none";
        for (const ContactEvent& e : world.Events()) {
            // Only the order zone, visitor matches. If a step reported several events for the
            // pair, the last one would be returned.
            if (e.bodyA == zone && e.bodyB == visitor) seen = ToString(e.kind);
        }
        return seen;
    }

    PhysicsWorld world;
    BodyId zone = kNoBody;
    BodyId visitor = kNoBody;
};

TEST_F(TriggerRules, EnterStayExit) {
    EXPECT_EQ(StepEvent(), "none");
    Place(kInside);
    EXPECT_EQ(StepEvent(), "TriggerEnter");
    EXPECT_EQ(StepEvent(), "TriggerStay");
    EXPECT_EQ(StepEvent(), "TriggerStay");
    Place(kOutside);
    EXPECT_EQ(StepEvent(), "TriggerExit");
    EXPECT_EQ(StepEvent(), "none");
}

// Disabling inside gives no exit; coming back inside enters afresh, coming back elsewhere gives the
// zone the exit it missed, at the next step, as a teleport out does. The zone itself follows the same
// rules, and a pair waits while either side is still disabled.
TEST_F(TriggerRules, DisablingGivesNoExitAndEnablingTellsWhetherStillInside) {
    struct Case {
        const char* name;
        bool disableZone;
        // Where the visitor is put while one side is disabled. It is the visitor that moves even
        // in the rows that disable the zone.
        glm::vec3 whileDisabled;
        // The event of the first step after enabling; the next field is that of the second step.
        std::string onReturn;
        std::string after;
    };
    const Case cases[] = {
        {"visitor back inside", false, kInside, "TriggerEnter", "TriggerStay"},
        {"visitor back outside", false, kOutside, "TriggerExit", "none"},
        {"zone back around the visitor", true, kInside, "TriggerEnter", "TriggerStay"},
        {"zone back after the visitor left", true, kOutside, "TriggerExit", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the pair back to a known start. The rows that end inside leave the pair in
        // contact, and this step uses up their exit so that the next placement is a fresh enter.
        Place(kOutside);
        world.Step(kDt);
        Place(kInside);
        ASSERT_EQ(StepEvent(), "TriggerEnter");
        const BodyId away = c.disableZone ? zone : visitor;
        world.SetEnabled(away, false);
        Place(c.whileDisabled);
        EXPECT_EQ(StepEvent(), "none");
        EXPECT_EQ(StepEvent(), "none");
        world.SetEnabled(away, true);
        EXPECT_EQ(Count(ContactKind::TriggerExit), 0) << "nothing until the world steps";
        EXPECT_EQ(StepEvent(), c.onReturn);
        EXPECT_EQ(StepEvent(), c.after);
    }
}

TEST_F(TriggerRules, APairWaitsForBothSidesAndDiesWithEither) {
    Place(kInside);
    ASSERT_EQ(StepEvent(), "TriggerEnter");
    // The visitor leaves while both sides are off. The exit is then owed, but enabling the visitor
    // alone doesn't release it.
    world.SetEnabled(visitor, false);
    world.SetEnabled(zone, false);
    Place(kOutside);
    world.SetEnabled(visitor, true);
    EXPECT_EQ(StepEvent(), "none") << "the zone is still away";
    world.SetEnabled(zone, true);
    EXPECT_EQ(StepEvent(), "TriggerExit");

    Place(kInside);
    ASSERT_EQ(StepEvent(), "TriggerEnter");
    // Again an exit is owed, but this time the zone is destroyed before the visitor returns, which
    // drops the pair.
    world.SetEnabled(visitor, false);
    Place(kOutside);
    world.DestroyBody(zone);
    world.SetEnabled(visitor, true);
    world.Step(kDt);
    // The whole list is checked rather than the pair, so an exit reported under another id would
    // fail too.
    EXPECT_TRUE(world.Events().empty()) << "no exit for a zone that is gone";
}

TEST_F(TriggerRules, TeleportingOutExitsAtTheNextStep) {
    Place(kInside);
    world.Step(kDt);
    Place(kOutside);
    EXPECT_EQ(Count(ContactKind::TriggerExit), 0); // nothing until the world steps
    EXPECT_EQ(StepEvent(), "TriggerExit");
}

TEST_F(TriggerRules, LayersThatDoNotCollideDoNotTrigger) {
    world.SetLayer(visitor, 7);
    // Relies on the zone being on layer 0, as the fixture sets no layer for it.
    world.SetLayerCollision(0, 7, false);
    Place(kInside);
    EXPECT_EQ(StepEvent(), "none");
    // The visitor hasn't moved since the last step; allowing the layers to collide is enough for
    // it to enter.
    world.SetLayerCollision(0, 7, true);
    EXPECT_EQ(StepEvent(), "TriggerEnter");
}

TEST_F(TriggerRules, StaticSceneryDoesNotTriggerStaticZones) {
    const BodyId rock = world.CreateBody(BoxBody({1, 0, 0}, {1, 1, 1}));
    world.Step(kDt);
    EXPECT_EQ(CountEvents(world.Events(), ContactKind::TriggerEnter, zone, rock), 0);

    // A moving zone does meet static scenery.
    const BodyId sweeper = world.CreateBody(Trigger(BoxBody({1, 0, 0}, {1, 1, 1}, BodyType::Kinematic)));
    world.Step(kDt);
    EXPECT_EQ(CountEvents(world.Events(), ContactKind::TriggerEnter, sweeper, rock), 1);
}

TEST(Triggers, AFallingBodyEntersOnce) {
    PhysicsWorld world;
    test::AddFloor(world);
    const BodyId zone = world.CreateBody(Trigger(BoxBody({0, 1, 0}, {2, 2, 2})));
    const BodyId ball = world.CreateBody(SphereBody({0, 5, 0}, 0.25f, BodyType::Dynamic));
    int enters = 0, exits = 0;
    // 200 steps of 0.02 make 4 simulated seconds. Events are added up after each step, so a second
    // enter or an exit at any point would show in the totals.
    for (int i = 0; i < 200; ++i) {
        world.Step(kDt);
        enters += CountEvents(world.Events(), ContactKind::TriggerEnter, zone, ball);
        exits += CountEvents(world.Events(), ContactKind::TriggerExit, zone, ball);
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
}

TEST(Triggers, TheCharacterEntersAndLeavesLikeABody) {
    PhysicsWorld world;
    test::AddFloor(world);
    const BodyId zone = world.CreateBody(Trigger(BoxBody({0, 1, 3}, {2, 2, 2})));
    CharacterMoverDesc desc;
    desc.center = {0, 1, 0};
    desc.position = {0, 0.02f, 0};
    CharacterMover mover(world, desc);

    int enters = 0;
    // Thirty moves of 0.1 along Z add up to 3, the distance to the zone's centre. The loop stops
    // at the first enter, so the check below fails only if none came in that time.
    for (int i = 0; i < 30 && enters == 0; ++i) {
        mover.Move({0, -0.05f, 0.1f}, kDt);
        world.Step(kDt);
        enters += CountEvents(world.Events(), ContactKind::TriggerEnter, zone, mover.WorldBody());
    }
    EXPECT_EQ(enters, 1);

    mover.SetEnabled(false);
    world.Step(kDt);
    EXPECT_EQ(CountEvents(world.Events(), ContactKind::TriggerExit, zone, mover.WorldBody()), 0);
    mover.SetEnabled(true);
    world.Step(kDt);
    EXPECT_EQ(CountEvents(world.Events(), ContactKind::TriggerEnter, zone, mover.WorldBody()), 1);

    mover.SetPosition({0, 0.02f, -10});
    world.Step(kDt);
    EXPECT_EQ(CountEvents(world.Events(), ContactKind::TriggerExit, zone, mover.WorldBody()), 1);

    // Placed back inside and then away again while switched off.
    mover.SetPosition({0, 0.02f, 3});
    // This step makes the mover enter. Without it there would be no exit to owe once it is enabled
    // far away.
    world.Step(kDt);
    mover.SetEnabled(false);
    mover.SetPosition({0, 0.02f, -10});
    world.Step(kDt);
    mover.SetEnabled(true);
    world.Step(kDt);
    EXPECT_EQ(CountEvents(world.Events(), ContactKind::TriggerExit, zone, mover.WorldBody()), 1);
}

} // namespace
} // namespace engine
