/*
 * Runs the player prefab on small JSON levels with injected input and checks when the controls may
 * be switched, how a checkpoint places the player and which footstep clips are heard. LoadLevel
 * has to come first, because it fills the player pointer that the position, clip and footstep
 * helpers read. Tests then inject keys or mouse moves, let the harness run frames and compare the
 * state. Played() returns the history so far, so the footstep tests remember a size and look at
 * what was added after it.
 */
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "tests/game/input/PlayerFixture.h"

namespace {

using engine::KeyCode;

// One request to switch the controls: the flags and state before it, the requested state, and what
// must hold afterwards.
struct LockCase {
    const char* name;
    bool blocked;
    bool triggerArmed;
    bool startOn;
    bool state;
    bool controlsOnAfter;
    bool triggerArmedAfter;
};

class ControlLock : public PlayerTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(ControlLock, FollowsTheBlockFlags) {
    const LockCase& c = GetParam();
    LoadLevel(kFlatFloor);
    // The start state is set before the flags, since a blocked controller or an armed trigger
    // could swallow this call too.
    players->SetControlsState(c.startOn, false);
    players->IsBlockedController = c.blocked;
    players->SetBlockStateTrigger(c.triggerArmed);
    players->SetControlsState(c.state, false);
    EXPECT_EQ(player->enabled(), c.controlsOnAfter);
    EXPECT_EQ(Mover()->enabled(), c.controlsOnAfter) << "the capsule follows the controls";
    EXPECT_EQ(players->_blockSetStateTrigger, c.triggerArmedAfter);
}

// The block flag wins over both kinds of request and leaves the trigger as it was. With only the
// trigger armed, a request for on is dropped and uses the trigger up, so off stays off and armed
// becomes false. A request for off passes and keeps it armed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlLock,
    ::testing::Values(LockCase{"Off", false, false, true, false, false, false},
                      LockCase{"On", false, false, false, true, true, false},
                      LockCase{"BlockedIgnoresOff", true, false, true, false, true, false},
                      LockCase{"BlockedIgnoresOn", true, false, false, true, false, false},
                      LockCase{"TriggerSwallowsOn", false, true, false, true, false, false},
                      LockCase{"TriggerLetsOffThrough", false, true, true, false, false, true},
                      LockCase{"BlockedKeepsTheTrigger", true, true, false, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, LockedControlsNeitherMoveNorLookAndFreeThePointer) {
    LoadLevel(kFlatFloor);
    Hold(KeyCode::W);
    harness.RunSeconds(0.2);
    EXPECT_TRUE(input.RelativeMouseMode()) << "the pointer is held while walking with the mouse";
    players->SetControlsState(false, false);
    harness.RunFrames(1);
    EXPECT_FALSE(input.RelativeMouseMode()) << "menus and puzzles get the pointer back";
    // Taken after the frame that switched the controls off, so the later comparisons can demand
    // exact equality.
    engine::Vector3 at = Position();
    float yaw = player->transform()->eulerAngles().y;
    // W is still down here, so this half second offers both a walk and a turn that must be
    // ignored.
    Frame([](engine::InputState& s) { s.InjectMouseMove({100, 0}, {100, 0}); });
    harness.RunSeconds(0.5);
    EXPECT_EQ(Position(), at);
    EXPECT_EQ(player->transform()->eulerAngles().y, yaw);
    players->SetControlsState(true, false);
    harness.RunSeconds(0.5);
    EXPECT_GT(Position().z, at.z + 0.5f) << "a key still held walks on";
}

// Requests made while blocked are dropped, not queued. They also leave nothing behind that would
// swallow the first request after the block is lifted.
TEST_F(PlayerTest, TwoEnablesWhileBlockedChangeNothingAndTheNextOneAfterApplies) {
    LoadLevel(kFlatFloor);
    players->SetControlsState(false, false);
    players->IsBlockedController = true;
    players->SetControlsState(true, false);
    players->SetControlsState(true, false);
    EXPECT_FALSE(player->enabled());
    players->IsBlockedController = false;
    players->SetControlsState(true, false);
    EXPECT_TRUE(player->enabled());
}

TEST_F(PlayerTest, ACheckpointPlacesThePlayerAndResetsTheLook) {
    std::string checkpoint = R"({"id": "cp", "name": "Checkpoint", "transform": {"position": [5, 0.92, 5],
        "rotation": [0, 90, 0]}})";
    LoadLevel(std::string(kFlatFloor) + "," + checkpoint);
    // Gives the look some yaw and pitch first; otherwise the check for a level camera would pass
    // without any reset.
    Frame([](engine::InputState& s) { s.InjectMouseMove({50, 30}, {50, 30}); });
    players->SetPlayerPosition(engine::GameObject::Find("Checkpoint")->transform(), true);
    // Running on shows that neither the capsule nor a remembered look angle pulls the player back
    // to the old pose.
    harness.RunSeconds(0.3);
    EXPECT_NEAR(Position().x, 5, 0.05f) << "the capsule went with the transform";
    EXPECT_NEAR(Position().z, 5, 0.05f);
    EXPECT_NEAR(player->transform()->eulerAngles().y, 90, 0.01f);
    EXPECT_NEAR(glm::length(glm::eulerAngles(player->M_Camera()->transform()->localRotation())), 0, 1e-4f)
        << "looking straight ahead";
    EXPECT_EQ(players->PlayerTransform(), player->transform());
    EXPECT_EQ(players->GetPickPivot(), engine::GameObject::Find("PickPivot")->transform());
}

// Footsteps: a rock floor with a grass strip and a silent sonar strip ahead.
class Footsteps : public PlayerTest {
protected:
    // Grass covers z from 5 to 11 and sonar ground z from 13 to 19, with bare rock between them.
    // The strips are 0.04 high, low enough to walk onto. The clip sets are replaced after loading
    // because the player does not exist before that.
    void LoadStrips() {
        std::string strips = R"({"id": "grass", "name": "Grass", "tag": "GroundGrass",
            "transform": {"position": [0, 0.02, 8]}, "components": [{"type": "BoxCollider", "size": [6, 0.04, 6]}]},
            {"id": "sonar", "name": "Sonar", "tag": "GroundSonar",
            "transform": {"position": [0, 0.02, 16]}, "components": [{"type": "BoxCollider", "size": [6, 0.04, 6]}]})";
        LoadLevel(std::string(kFlatFloor) + "," + strips);
        player->m_FootstepSounds = Clips("start", 3);
        player->m_rockSounds = Clips("rock", 3);
        player->m_grassSounds = Clips("grass", 3);
        player->m_sonarSounds = Clips("sonar", 3);
        // A fixed seed gives the same clip choices on every run.
        engine::Random::InitState(7);
    }
    // Walks forward until the player reaches z.
    void WalkTo(float z) {
        Hold(KeyCode::W);
        // Reaching the limit of 2000 frames does not fail the test here, so callers assert the
        // steps or ground they depend on.
        harness.RunUntil([&] { return Position().z >= z; }, 2000);
        Hold(KeyCode::W, false);
    }
};

bool StartsWith(const std::string& s, const std::string& prefix) {
    // Searching backwards from index 0 can only match at the very start, so the rest of the string
    // is not scanned.
    return s.rfind(prefix, 0) == 0;
}

TEST_F(Footsteps, FollowTheGroundTagWithoutRepeatsAndFallSilentOnSonarGround) {
    LoadStrips();
    // Stops half a metre short of the grass, so the clips so far all belong to the floor.
    WalkTo(4.5f);
    std::vector<std::string> onRock = Played();
    ASSERT_GE(onRock.size(), 4u);
    for (const auto& name : onRock)
        EXPECT_TRUE(StartsWith(name, "start")) << name << ": the designer's set plays until another ground";
    WalkTo(10.5f);
    // The list still holds the rock steps, so index onRock.size() is the first clip played after
    // them.
    std::vector<std::string> all = Played();
    ASSERT_GT(all.size(), onRock.size() + 3);
    EXPECT_TRUE(StartsWith(all[onRock.size()], "grass")) << "the first step on grass is a grass step";
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_NE(all[i], all[i - 1]) << "clip " << i << " repeats";
    EXPECT_EQ(player->m_groundType, GroundType::grass);
    // One metre inside the sonar strip, so the new ground has taken effect before the count is
    // taken.
    WalkTo(14);
    size_t beforeSonar = Played().size();
    WalkTo(18);
    EXPECT_EQ(Played().size(), beforeSonar) << "sonar ground is silent";
}

TEST_F(Footsteps, ASonarPulseLeavesTheFootstepSetAlone) {
    LoadStrips();
    WalkTo(8);
    ASSERT_EQ(player->m_groundType, GroundType::grass);
    player->PlaySonarSound();
    EXPECT_TRUE(StartsWith(Played().back(), "sonar"));
    EXPECT_EQ(player->m_groundType, GroundType::grass);
    // The pulse is already counted, which makes this the index of the next footstep.
    size_t before = Played().size();
    Hold(KeyCode::W);
    harness.RunUntil([&] { return Played().size() > before; }, 200);
    Hold(KeyCode::W, false);
    ASSERT_GT(Played().size(), before);
    EXPECT_TRUE(StartsWith(Played()[before], "grass")) << "the next step is still a grass step";
}

struct SmallSetCase {
    int clips;
    bool heard;
};

class SmallSets : public Footsteps, public ::testing::WithParamInterface<SmallSetCase> {};

TEST_P(SmallSets, SetsWithFewerThanTwoClipsDoNotFail) {
    LoadStrips();
    player->m_FootstepSounds = Clips("only", GetParam().clips);
    // Both sets use the same clip name, so one check covers the footsteps and the pulse.
    player->m_sonarSounds = Clips("only", GetParam().clips);
    // Stays short of the grass, whose three clips would otherwise mix in.
    WalkTo(3);
    player->PlaySonarSound();
    std::vector<std::string> played = Played();
    if (GetParam().heard) {
        // With one clip, avoiding repeats has to give way: the steps and the pulse must still be
        // heard.
        ASSERT_GE(played.size(), 3u);
        for (const auto& name : played)
            EXPECT_EQ(name, "only0") << "the one clip plays every time";
    } else {
        EXPECT_TRUE(played.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallSets, ::testing::Values(SmallSetCase{0, false}, SmallSetCase{1, true}));

} // namespace
