/*
 * Checks the PortalMirror maths on bare transforms, with no portal, camera or physics involved.
 * Positions and view directions are compared in the exit's local space, so one expected value fits
 * pairs placed, turned or scaled in different ways. The first test covers what a viewer sees, the
 * second where a traveller lands and which way they then face.
 */
#include <gtest/gtest.h>

#include "game/world/PortalMirror.h"
#include "tests/game/world/WorldFixture.h"

namespace {

using engine::Vector3;

class PortalMirrorTest : public WorldTest {
protected:
    engine::Transform* Frame(Vector3 position, Vector3 euler, Vector3 scale = {1, 1, 1}) {
        auto* t = Make("Frame", position)->transform();
        t->SetRotation(engine::Euler(euler));
        t->SetLocalScale(scale);
        return t;
    }
};

TEST_F(PortalMirrorTest, TheViewBehindThePairMatchesTheViewerBeforeThisPortal) {
    struct Case {
        const char* name;
        Vector3 entryPos, entryEuler, exitPos, exitEuler, exitScale;
    };
    const Case cases[] = {
        {"facing pair side by side", {0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"turned and raised pair", {2, 0, -3}, {0, 30, 0}, {-20, 4, 7}, {0, 200, 0}, {1, 1, 1}},
        {"scaled exit frame", {0, 0, 0}, {0, 0, 0}, {5, 0, 5}, {0, 90, 0}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        engine::Transform* entry = Frame(c.entryPos, c.entryEuler);
        engine::Transform* exit = Frame(c.exitPos, c.exitEuler, c.exitScale);
        // A viewer 3 in front of the entry, a little to its right and above, looking at it.
        const Vector3 viewer = entry->TransformPoint({1, 0.5f, -3});
        const Vector3 forward = entry->TransformDirection(engine::NormalizeSafe({-0.2f, 0, 1}));
        // The mapping is half a turn about the up axis between the two local spaces: (1, 0.5, -3)
        // before the entry becomes (-1, 0.5, 3) at the exit. In the case with the exit scaled by
        // 2, that same local point lies twice as far out in the world.
        const PortalMirror::Pose pose = PortalMirror::ViewThrough(*entry, *exit, viewer, forward);
        // Behind the exit as the viewer is before the entry: the same depth on its far side, mirrored
        // sideways.
        ExpectNear(exit->InverseTransformPoint(pose.position), {-1, 0.5f, 3}, c.name);
        ExpectNear(exit->InverseTransformDirection(pose.forward), engine::NormalizeSafe({0.2f, 0, -1}),
                   c.name);
    }
}

TEST_F(PortalMirrorTest, ATravellerArrivesMirroredOnTheExitPlaneFacingLevel) {
    engine::Transform* entryMarker = Frame({3, 0, 0}, {0, 90, 0});
    engine::Transform* arrival = Frame({-5, 2, 8}, {0, 180, 0});
    // The point is already 0.3 past the entry plane. Arrival drops that depth, so local z comes
    // out as 0, while x is mirrored and the height kept.
    const Vector3 at = entryMarker->TransformPoint({1, 0.5f, 0.3f});
    ExpectNear(arrival->InverseTransformPoint(PortalMirror::Arrival(*entryMarker, *arrival, at)),
               {-1, 0.5f, 0});

    engine::Transform* entry = Frame({0, 0, 0}, {0, 0, 0});
    engine::Transform* exit = Frame({10, 0, 0}, {0, 90, 0});
    struct Look {
        Vector3 forward;
        float yaw;
    };
    // The expected yaw is the look's yaw plus half a turn plus the exit's 90 degrees: 0 + 180 + 90
    // = 270, and for the look along (1, 1) in x and z, 45 + 180 + 90 = 315. The pitch of the last
    // two looks must vanish.
    const Look looks[] = {{{0, 0, 1}, 270}, {{0, -0.5f, 1}, 270}, {{1, 0.7f, 1}, 315}};
    for (const Look& l : looks) {
        const engine::Quaternion facing =
            PortalMirror::Facing(*entry, *exit, engine::NormalizeSafe(l.forward));
        const Vector3 euler = engine::EulerAngles(facing);
        EXPECT_NEAR(euler.x, 0, 1e-3f) << "pitch levelled";
        EXPECT_NEAR(euler.y, l.yaw, 0.05f);
    }
}

} // namespace
