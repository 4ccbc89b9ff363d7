/*
 * Walks, runs and jumps the player through small levels built from JSON boxes and checks speed,
 * height and contact with the ground, slopes, steps, ceilings and loose bodies. A test loads its
 * level, injects keys through Hold or Frame, and then either runs for a fixed time or samples the
 * player in a RunUntil condition. Such conditions often record peaks or flags as a side effect,
 * because the moment of interest may last a single frame. The last tests load the input map from
 * input.json in place of the fixture's own setup.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/input/PlayerFixture.h"

namespace {

using engine::KeyCode;
using engine::Vector3;

TEST_F(PlayerTest, WalksOnFlatGroundEasingInAndStoppingAtOnce) {
    LoadLevel(kFlatFloor);
    ASSERT_TRUE(Mover()->isGrounded());
    float startY = Position().y;

    Hold(KeyCode::W);
    // Stops at the first frame in which the input has arrived, while the move has been eased just
    // once from zero. Running longer would let the length grow past MoveEase.
    harness.RunUntil([&] { return player->m_Input.y != 0; }, 10);
    EXPECT_NEAR(glm::length(player->_currentDesiredMove), FirstPersonController::MoveEase, 1e-3f)
        << "the first step covers only part of the way to the full direction";
    harness.RunSeconds(2);
    EXPECT_NEAR(Mover()->velocity().z, player->m_WalkSpeed, 0.1f)
        << "full walking speed along the body's forward";
    EXPECT_NEAR(Mover()->velocity().x, 0, 1e-3f);
    EXPECT_NEAR(Position().y, startY, 0.05f);
    EXPECT_TRUE(Mover()->isGrounded());

    Hold(KeyCode::W, false);
    float stopZ = Position().z;
    harness.RunUntil([&] { return player->m_Input.y == 0; }, 10);
    // Easing applies to starting only: the desired move has to be exactly zero as soon as the
    // input is.
    EXPECT_EQ(player->_currentDesiredMove, engine::kVectorZero) << "stopping is immediate";
    harness.RunSeconds(0.5);
    EXPECT_NEAR(Position().z, stopZ, 0.15f);
}

TEST_F(PlayerTest, DiagonalInputIsNormalisedAndShiftRuns) {
    LoadLevel(kFlatFloor);
    Frame([](engine::InputState& s) {
        s.InjectKey(KeyCode::W, true);
        s.InjectKey(KeyCode::D, true);
    });
    harness.RunSeconds(1.5);
    // W and D together would give (1, 1) with length 1.41, making diagonal walking faster than
    // straight walking.
    EXPECT_NEAR(glm::length(player->m_Input), 1, 1e-4f);
    // Leaves out the vertical speed and reads the mover anew at each call, so it serves for both
    // walking and running.
    auto flat = [&] { return glm::length(engine::Vector2(Mover()->velocity().x, Mover()->velocity().z)); };
    EXPECT_NEAR(flat(), player->m_WalkSpeed, 0.1f);
    Hold(KeyCode::LeftShift);
    harness.RunSeconds(1.0);
    EXPECT_FALSE(player->m_IsWalking);
    EXPECT_NEAR(flat(), player->m_RunSpeed, 0.1f);
    EXPECT_GT(player->M_Camera()->fieldOfView, player->m_FovKick.OriginalFov())
        << "running kicks the view wider";
}

struct SlopeCase {
    float degrees;
    bool climbs;
};

class PlayerOnSlopes : public PlayerTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(PlayerOnSlopes, WalksUpOnlySlopesTheControllerAllows) {
    // A long plank tilted up away from the player, its low edge sunk into the floor.
    float a = GetParam().degrees;
    float rad = a * engine::kDeg2Rad;
    float half = 5;
    // The centre lies half a plank length up the slope from the low end, which sits at z = 2 and
    // 0.3 below the floor. At 20 degrees that puts the centre at about y = 1.41, z = 6.70.
    std::string ramp = R"({"id": "ramp", "name": "Ramp", "transform": {"position": [0, )" +
                       std::to_string(half * std::sin(rad) - 0.3f) + ", " +
                       std::to_string(2 + half * std::cos(rad)) + R"(], "rotation": [)" + std::to_string(-a) +
                       R"(, 0, 0]},
        "components": [{"type": "BoxCollider", "size": [4, 0.2, 10]}]})";
    LoadLevel(std::string(kFlatFloor) + "," + ramp);
    HoldFor(KeyCode::W, 4);
    if (GetParam().climbs) {
        // The player starts at a height of about 0.92, so this takes more than a metre of
        // climbing.
        EXPECT_GT(Position().y, 2.0f) << "walked up the slope";
    } else {
        EXPECT_LT(Position().y, 1.3f) << "held at the foot of the slope";
        EXPECT_LT(Position().z, 2.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, PlayerOnSlopes,
                         ::testing::Values(SlopeCase{20, true}, SlopeCase{35, true}, SlopeCase{60, false}));

class PlayerOnSteps : public PlayerTest, public ::testing::WithParamInterface<float> {};

TEST_P(PlayerOnSteps, AStepAboveTheStepOffsetBlocks) {
    float h = GetParam();
    // The centre is at half the height, so the box rests on the floor with its top at h. It is 4
    // deep around z = 4, which puts its near face at z = 2.
    std::string step =
        R"({"id": "step", "name": "Step", "transform": {"position": [0, )" + std::to_string(h / 2) +
        R"(, 4]}, "components": [{"type": "BoxCollider", "size": [4, )" + std::to_string(h) + R"(, 4]}]})";
    LoadLevel(std::string(kFlatFloor) + "," + step);
    float startY = Position().y;
    HoldFor(KeyCode::W, 2.5);
    EXPECT_NEAR(Position().y, startY, 0.08f);
    // The position is the capsule's axis, so it has to stay one radius short of the face.
    EXPECT_LT(Position().z, 2 - Mover()->radius + 0.05f) << "held at the step's face";
}

INSTANTIATE_TEST_SUITE_P(Heights, PlayerOnSteps, ::testing::Values(0.5f, 0.7f));

TEST_F(PlayerTest, WalksUpGreyboxStairsStandingOnEveryTread) {
    // Four treads a metre deep rising 0.25 each, the first face at z = 1.5, as in the greybox.
    constexpr int kTreads = 4;
    constexpr float kRise = 0.25f;
    std::string level = kFlatFloor;
    // The boxes all stand on the floor and grow taller. For i = 2 the top is at 0.75, the centre
    // at y = 0.375, and the tread runs from z = 3.5 to 4.5.
    for (int i = 0; i < kTreads; ++i) {
        float top = kRise * (i + 1);
        level += R"(, {"id": "step)" + std::to_string(i) +
                 R"(", "name": "Step", "transform": {"position": [0, )" + std::to_string(top / 2) + ", " +
                 std::to_string(2 + i) + R"(]}, "components": [{"type": "BoxCollider", "size": [3, )" +
                 std::to_string(top) + R"(, 1]}]})";
    }
    LoadLevel(level);
    float startY = Position().y;
    float radius = Mover()->radius;
    // Counts the frames in which a tread was really checked, since the checks below are skipped
    // near the edges.
    std::vector<int> framesOnTread(kTreads, 0);
    Hold(KeyCode::W);
    ASSERT_TRUE(harness.RunUntil(
        [&] {
            // Clear of both edges the whole capsule stands on the tread.
            for (int i = 0; i < kTreads; ++i) {
                float front = 1.5f + i;
                // Near an edge the capsule may still be climbing or touching two treads, so its
                // height is not compared there.
                if (Position().z < front + radius || Position().z > front + 1 - radius) continue;
                ++framesOnTread[i];
                EXPECT_TRUE(Mover()->isGrounded()) << "tread " << i << " at z " << Position().z;
                EXPECT_NEAR(Position().y, startY + kRise * (i + 1), 0.02f) << "tread " << i;
            }
            // Ends at z = 5, the middle of the last tread, before the player can walk off the far
            // side.
            return Position().z > 1.5f + kTreads - 0.5f;
        },
        60 * 5));
    // A tread passed without one checked frame would otherwise go unnoticed.
    for (int i = 0; i < kTreads; ++i)
        EXPECT_GT(framesOnTread[i], 0) << "walked over tread " << i;
}

TEST_F(PlayerTest, AJumpRisesLandsAndDipsTheCamera) {
    LoadLevel(kFlatFloor);
    float groundY = Position().y;
    float restY = player->m_OriginalCameraPosition.y;
    // Press and release take one frame each, a short tap. The jump itself may begin a few frames
    // later, hence the wait that follows.
    Hold(KeyCode::Space);
    Hold(KeyCode::Space, false);
    ASSERT_TRUE(harness.RunUntil([&] { return player->m_Jumping; }, 10));
    EXPECT_FALSE(player->m_Jump) << "the jump is used";
    float peak = groundY;
    bool dipped = false;
    ASSERT_TRUE(harness.RunUntil(
        [&] {
            // Sampled on each frame up to the landing, because the top of the jump is over before
            // RunUntil returns.
            peak = std::max(peak, Position().y);
            return !player->m_Jumping;
        },
        200));
    // v^2 / 2g with the gravity multiplier, minus a step of discretisation.
    float expected = player->m_JumpSpeed * player->m_JumpSpeed / (2 * 9.81f * player->m_GravityMultiplier);
    EXPECT_NEAR(peak - groundY, expected, 0.15f);
    EXPECT_TRUE(Mover()->isGrounded());
    harness.RunUntil(
        [&] {
            // Remembers the dip once seen, and the run ends there. The margin of 0.01 keeps
            // rounding noise from counting as one.
            dipped = dipped || player->M_Camera()->transform()->localPosition().y < restY - 0.01f;
            return dipped;
        },
        10);
    EXPECT_TRUE(dipped) << "landing lowers the camera for a moment";
    harness.RunSeconds(0.5);
    EXPECT_NEAR(player->M_Camera()->transform()->localPosition().y, restY, 1e-3f);
    EXPECT_NEAR(Position().y, groundY, 0.05f);
}

TEST_F(PlayerTest, ACeilingEndsTheRise) {
    // The box is 0.2 thick around y = 2.3, so its underside is at 2.2.
    std::string ceiling = R"({"id": "ceiling", "name": "Ceiling", "transform": {"position": [0, 2.3, 0]},
        "components": [{"type": "BoxCollider", "size": [6, 0.2, 6]}]})";
    LoadLevel(std::string(kFlatFloor) + "," + ceiling);
    float groundY = Position().y;
    Hold(KeyCode::Space);
    Hold(KeyCode::Space, false);
    bool above = false;
    float peak = groundY;
    harness.RunUntil(
        [&] {
            // Kept once seen, because the contact may be reported for one move only.
            above = above || engine::HasFlag(player->m_CollisionFlags, engine::CollisionFlags::Above);
            peak = std::max(peak, Position().y);
            return player->m_Jumping && above;
        },
        60);
    EXPECT_TRUE(above);
    // With 0.9 from the position up to the head, the position may reach 2.2 - 0.9 = 1.3, plus a
    // small tolerance.
    EXPECT_LT(peak, 2.2f - 0.9f + 0.05f) << "the head stays under the ceiling";
    harness.RunSeconds(1.5);
    EXPECT_NEAR(Position().y, groundY, 0.05f) << "back on the floor";
    EXPECT_FALSE(player->m_Jumping);
}

TEST_F(PlayerTest, AJumpAskedForBeforeTheControlsGoOffIsForgotten) {
    LoadLevel(kFlatFloor);
    float groundY = Position().y;
    // Space in the same frame as a puzzle taking the controls away.
    Frame([&](engine::InputState& s) { s.InjectKey(KeyCode::Space, true); });
    ASSERT_TRUE(player->m_Jump || player->m_Jumping);
    // If the jump has already begun in that frame, no request is left waiting and there is nothing
    // to forget, so the remaining checks do not apply.
    if (!player->m_Jumping) {
        players->SetControlsState(false, false);
        // Space is let go while the controls are off, so a hop after they return could come only
        // from the remembered request.
        Hold(KeyCode::Space, false);
        harness.RunSeconds(0.5);
        players->SetControlsState(true, false);
        harness.RunSeconds(0.5);
        EXPECT_NEAR(Position().y, groundY, 0.05f) << "no hop when the controls come back";
        EXPECT_FALSE(player->m_Jumping);
    }
}

struct PushCase {
    const char* tag;
    bool pushed;
};

class PlayerPushing : public PlayerTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PlayerPushing, WalkingIntoALooseBodyPushesItUnlessItIsACrystalBox) {
    std::string box = std::string(R"({"id": "box", "name": "Box", "tag": ")") + GetParam().tag +
                      R"(", "transform": {"position": [0, 0.5, 2.5]},
        "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 0.2}]})";
    LoadLevel(std::string(kFlatFloor) + "," + box);
    engine::Transform* crate = engine::GameObject::Find("Box")->transform();
    // Measured after LoadLevel has let the scene settle, so only movement caused by the walk
    // counts.
    float startZ = crate->position().z;
    HoldFor(KeyCode::W, 3);
    harness.RunSeconds(0.5);
    if (GetParam().pushed)
        EXPECT_GT(crate->position().z, startZ + 0.5f);
    else
        EXPECT_NEAR(crate->position().z, startZ, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Tags, PlayerPushing,
                         ::testing::Values(PushCase{"Untagged", true}, PushCase{"CrystalBox", false}));

TEST_F(PlayerTest, StandingOnALooseBodyDoesNotPushIt) {
    std::string raft = R"({"id": "raft", "name": "Raft", "transform": {"position": [0, 0.25, 0]},
        "components": [{"type": "BoxCollider", "size": [3, 0.5, 3]}, {"type": "Rigidbody", "mass": 1}]})";
    // The raft's top is at 0.5, so the start is raised by that much from the usual 0.92.
    LoadLevel(std::string(kFlatFloor) + "," + raft, {0, 1.42f, 0});
    engine::Transform* body = engine::GameObject::Find("Raft")->transform();
    harness.RunSeconds(1);
    // Only sideways drift is tested; the raft is free to settle vertically under the load.
    EXPECT_NEAR(body->position().x, 0, 0.02f);
    EXPECT_NEAR(body->position().z, 0, 0.02f);
    EXPECT_NEAR(Position().y, 1.4f, 0.08f) << "stands on it";
}

// The game's own input map, as a player's keys reach it.
class PlayerOnShippedMap : public PlayerTest {
protected:
    // The map is loaded before LoadLevel starts the input manager. EXPECT is used because a fatal
    // ASSERT cannot be used in a constructor.
    PlayerOnShippedMap() { EXPECT_TRUE(input.Virtual().LoadAsset("input.json")); }
};

TEST_F(PlayerOnShippedMap, LettingGoOfTheMoveKeyStopsThePlayerWithinTwoFrames) {
    LoadLevel(kFlatFloor);
    const double frame = harness.frameStep();
    struct Case {
        const char* name;
        bool run;
        KeyCode key;
    };
    // The cases share one level and each starts where the last one stopped, so distances are
    // measured from the point of release and not from the origin.
    for (const Case& c : {Case{"walking forward", false, KeyCode::W}, Case{"running back", true, KeyCode::S},
                          Case{"running sideways", true, KeyCode::A}}) {
        SCOPED_TRACE(c.name);
        // Set in every case, so Shift is also released when a case walks.
        Hold(KeyCode::LeftShift, c.run);
        Hold(c.key);
        harness.RunSeconds(1.5);
        float speed = c.run ? player->m_RunSpeed : player->m_WalkSpeed;
        ASSERT_NEAR(glm::length(Mover()->velocity()), speed, 0.1f);
        Vector3 atRelease = Position();
        Hold(c.key, false);
        // Letting go of the key already ran one frame; this is the second and last one in which
        // the player may still move.
        Frame();
        Vector3 stopped = Position();
        // At a speed of 3 and 60 frames a second this allows 0.1 plus the tolerance of 0.01.
        EXPECT_LE(glm::distance(stopped, atRelease), speed * 2 * frame + 0.01f)
            << "moved on for more than two frames";
        harness.RunSeconds(0.5);
        EXPECT_NEAR(glm::distance(Position(), stopped), 0, 0.01f) << "no coasting";
    }
}

TEST_F(PlayerOnShippedMap, AJumpPressedInMidAirIsNotKeptForTheLanding) {
    LoadLevel(kFlatFloor);
    float groundY = Position().y;
    Hold(KeyCode::Space);
    Hold(KeyCode::Space, false);
    // Half a metre up is clearly airborne, so the second tap cannot count as a jump from the
    // ground.
    ASSERT_TRUE(harness.RunUntil([&] { return Position().y > groundY + 0.5f; }, 30));
    Hold(KeyCode::Space);
    Hold(KeyCode::Space, false);
    ASSERT_TRUE(harness.RunUntil([&] { return Mover()->isGrounded() && !player->m_Jumping; }, 120));
    float highest = groundY;
    // The condition never holds, so this watches the full 60 frames. Checking the height only at
    // the end could miss a hop that had already landed.
    harness.RunUntil(
        [&] {
            highest = std::max(highest, Position().y);
            return false;
        },
        60);
    EXPECT_NEAR(highest, groundY, 0.05f) << "no second hop after landing";
    EXPECT_FALSE(player->m_Jump);
}

} // namespace
