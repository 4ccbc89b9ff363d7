/*
 * Checks pressure plates, the camera moves they start and ambient zones that play particles. Tests
 * call OnTriggerEnter with a tagged collider and step the clock, so entering a zone needs no real
 * movement. A plate press switches the collider off at once, counts the delay down per frame, then
 * drops the blockers, raises its action and sinks; a restore jumps to that end state silently. The
 * camera tests need a settled player and a GameGUI, which stores the player's camera pose before
 * the camera leaves it.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsComponents.h"
#include "game/effects/AmbientEffects.h"
#include "game/effects/EnvironmentAudio.h"
#include "game/ui/GameGUI.h"
#include "game/world/EnvironmentTrigger.h"
#include "game/world/SceneColor.h"
#include "game/world/Trigger.h"
#include "tests/game/world/PlayerWorldFixture.h"

namespace {

class PlateTest : public WorldTest {
protected:
    // A plate at the origin whose sunk marker lies 0.1 below, slot 1 lit white, with two blockers and
    // an empty blocker entry.
    Trigger* MakePlate(const std::function<void(Trigger&)>& configure = {}) {
        auto* go = Make("Plate");
        renderer = AddRenderer(go, {"Unlit", "Tint"});
        SceneColor::Set(renderer, 1, engine::Color::White());
        // The marker is not a child of the plate, so it stays put while the plate sinks towards
        // it.
        auto* marker = Make("Sunk", {0, -0.1f, 0});
        collider = go->AddComponent<engine::BoxCollider>();
        collider->isTrigger = true;
        blockerA = Make("BlockerA");
        blockerB = Make("BlockerB");
        particles = Add<engine::ParticleSystem>(Make("Dust"),
                                                [](engine::ParticleSystem& p) { p.playOnAwake = false; });
        return Add<Trigger>(go, [&](Trigger& t) {
            t.targetTransition = marker->transform();
            t._triggerCollider = collider;
            // The empty entry sits between two real ones, so a loop that stopped at it would leave
            // blockerB standing.
            t.blockers = {blockerA, nullptr, blockerB};
            t.activationParticles = particles;
            if (configure) configure(t);
        });
    }
    engine::Collider* Body(const std::string& tag) {
        auto* go = Make(tag);
        go->tag = tag;
        return go->AddComponent<engine::BoxCollider>();
    }
    int StoneSounds() const { return CountSound("stoneTrigger1") + CountSound("stoneTrigger2"); }
    // True while at least one blocker is active, so a false result proves that both are down.
    bool BlockersUp() const { return blockerA->activeSelf() || blockerB->activeSelf(); }

    engine::MeshRenderer* renderer = nullptr;
    engine::BoxCollider* collider = nullptr;
    engine::GameObject* blockerA = nullptr;
    engine::GameObject* blockerB = nullptr;
    engine::ParticleSystem* particles = nullptr;
};

TEST_F(PlateTest, APressActivatesOnceTheDelayHasFallenBelowZero) {
    // Frames of 1/8 s after the press until the plate activates.
    const struct {
        // The plate activates on the frame that takes the remaining delay below zero. With 0.125
        // the first frame leaves exactly 0, which is not enough, so it takes two. With 0.3 the
        // frames leave 0.175, 0.05 and -0.075, so it takes three.
        float delay;
        int framesToActivate;
    } cases[] = {{0, 1}, {0.125f, 2}, {0.3f, 3}};
    for (const auto& c : cases) {
        Trigger* plate = MakePlate([&](Trigger& t) { t.triggerDelay = c.delay; });
        int actions = 0;
        plate->TriggerAction.Add([&] { ++actions; });
        plate->OnTriggerEnter(Body("Player"));
        EXPECT_TRUE(plate->IsTriggered());
        EXPECT_FALSE(collider->enabled());
        // Stops one frame short of the activation; for a delay of 0 this runs no frame at all.
        h.RunFrames(c.framesToActivate - 1);
        EXPECT_EQ(actions, 0) << "delay " << c.delay;
        EXPECT_TRUE(BlockersUp()) << "delay " << c.delay;
        h.RunFrames(1);
        EXPECT_EQ(actions, 1) << "delay " << c.delay;
        EXPECT_FALSE(BlockersUp()) << "delay " << c.delay;
        // Keeps the finished plate out of the frames that the next case runs.
        plate->gameObject()->SetActive(false);
    }
}

TEST_F(PlateTest, APressedPlateSinksDarkensAndCompletesWithoutACompletionCamera) {
    Trigger* plate = MakePlate();
    int actions = 0;
    plate->TriggerAction.Add([&] { ++actions; });
    plate->OnTriggerEnter(Body("Enemy"));
    EXPECT_FALSE(plate->IsTriggered()) << "other tags do not press it";

    plate->OnTriggerEnter(Body("Player"));
    h.RunFrames(1);
    EXPECT_EQ(StoneSounds(), 1);
    EXPECT_TRUE(particles->isPlaying());
    // One frame of 1/8 s covers 0.125 of the move, so the whole move takes one second.
    ExpectNear(plate->transform()->position(), engine::Slerp({0, 0, 0}, {0, -0.1f, 0}, 0.125f), "one step");

    // The second press arrives while the plate is still sinking. It must neither restart the move
    // nor repeat the sound or the action.
    plate->OnTriggerEnter(Body("Player"));
    h.RunSeconds(1.5);
    EXPECT_EQ(actions, 1) << "a second body changes nothing";
    EXPECT_EQ(StoneSounds(), 1);
    ExpectNear(plate->transform()->position(), {0, -0.1f, 0}, "sunk");
    ExpectColor(SceneColor::Get(renderer, 1), engine::Color::Black(), "dark");
    EXPECT_TRUE(plate->IsCompleted()) << "down is done, camera or not";
}

TEST_F(PlateTest, APlateWithoutAnimationsOpensAtOnceSilentlyAndStill) {
    Trigger* plate = MakePlate([](Trigger& t) { t._noAnimations = true; });
    int actions = 0;
    plate->TriggerAction.Add([&] { ++actions; });
    plate->OnTriggerEnter(Body("Player"));
    // Even without animations the activation waits for the next frame rather than happening inside
    // OnTriggerEnter.
    h.RunFrames(1);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(BlockersUp());
    EXPECT_TRUE(plate->IsCompleted());
    EXPECT_EQ(StoneSounds(), 0);
    EXPECT_FALSE(particles->isPlaying());
    ExpectNear(plate->transform()->position(), {0, 0, 0});
    ExpectColor(SceneColor::Get(renderer, 1), engine::Color::White(), "not darkened");
}

TEST_F(PlateTest, ARestoreJumpsToTheEndWithoutActionSoundOrCamera) {
    Trigger* plate = MakePlate();
    int actions = 0;
    plate->TriggerAction.Add([&] { ++actions; });
    // Restoring with false leaves a fresh plate as it was, with its blockers still up.
    plate->SetTriggerCompleted(false);
    EXPECT_FALSE(plate->IsTriggered());
    EXPECT_TRUE(BlockersUp());

    plate->SetTriggerCompleted(true);
    EXPECT_TRUE(plate->IsTriggered() && plate->IsCompleted());
    EXPECT_FALSE(BlockersUp());
    EXPECT_FALSE(collider->enabled());
    ExpectNear(plate->transform()->position(), {0, -0.1f, 0});
    ExpectColor(SceneColor::Get(renderer, 1), engine::Color::Black());
    // A press after the restore must find the plate already triggered, so the missing action and
    // sound cover both the restore and this step.
    plate->OnTriggerEnter(Body("Player"));
    h.RunSeconds(1);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(StoneSounds(), 0);
}

// The plate's camera moves with the player standing in a level and the shell's linear curve.
class PlateCameraTest : public PlayerWorldTest {
protected:
    void SetUp() override {
        gui = Make("GameGUI")->AddComponent<GameGUI>();
        h.RunFrames(1);
        // Ends whatever coroutines the GUI has running after its first frame, so they cannot
        // interfere with the camera moves under test.
        gui->StopAllCoroutines();
        gui->lerpCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
        LoadLevel("");
        // The player settles onto the floor first.
        h.RunSeconds(1);
        // Read after the player has settled, because the tests compare the stored camera pose with
        // this position and a falling player would shift it.
        camera = player->M_Camera()->transform();
        start = camera->position();
    }
    // turn and flight decide which camera targets the plate gets; one that is not asked for stays
    // unset. Both target objects are created either way, so tests can read their poses.
    Trigger* MakePlate(bool turn, bool flight) {
        auto* go = Make("Plate", {0, 0, 3});
        AddRenderer(go, {"Unlit", "Unlit"});
        auto* marker = Make("Sunk", {0, -0.1f, 3});
        lookAt = Make("LookAt", {5, 1, 3})->transform();
        flyTo = Make("FlyTo", {2, 4, -1})->transform();
        flyTo->SetRotation(engine::Euler(30, 180, 0));
        return Add<Trigger>(go, [&](Trigger& t) {
            t.targetTransition = marker->transform();
            if (turn) t.activationCameraTarget = lookAt;
            if (flight) t.completionCameraTarget = flyTo;
        });
    }
    engine::Collider* PlayerBody() { return player->Mover(); }
    // Gives the angle in degrees. The absolute value is needed because a quaternion and its
    // negative are the same rotation, and the cap at 1 keeps rounding from pushing acos out of its
    // range.
    static float Angle(const engine::Quaternion& a, const engine::Quaternion& b) {
        return 2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))) * engine::kRad2Deg;
    }

    GameGUI* gui = nullptr;
    engine::Transform* camera = nullptr;
    engine::Transform* lookAt = nullptr;
    engine::Transform* flyTo = nullptr;
    engine::Vector3 start;
};

TEST_F(PlateCameraTest, TheTurnLooksAtWhatThePlateStartedAndTheFlightEndsAtItsTarget) {
    const engine::Quaternion startRotation = camera->rotation();
    Trigger* plate = MakePlate(true, true);
    plate->OnTriggerEnter(PlayerBody());
    h.RunFrames(2);
    EXPECT_FALSE(player->enabled()) << "controls are off";
    ExpectNear(gui->_originalCameraPosition, start, "the player's pose is kept");
    EXPECT_LT(Angle(gui->_originalCameraRotation, startRotation), 0.01f);
    h.RunSeconds(0.7);
    // Taken from where the camera stands now, and normalised because the rotated forward vector
    // has length 1.
    const engine::Vector3 toTarget = glm::normalize(lookAt->position() - camera->position());
    ExpectNear(camera->rotation() * engine::kVectorForward, toTarget, "looking at it");

    h.RunSeconds(1);
    EXPECT_TRUE(plate->IsCompleted());
    ExpectNear(camera->position(), flyTo->position(), "flown there");
    EXPECT_LT(Angle(camera->rotation(), flyTo->rotation()), 0.01f);
    // The turn already stored the player's pose. If the flight stored it again, this would hold
    // the pose the camera had after turning.
    ExpectNear(gui->_originalCameraPosition, start, "the turn's stored pose is not overwritten");
    EXPECT_FALSE(player->enabled()) << "the chapter brings the player back";
}

TEST_F(PlateCameraTest, AFlightWithoutATurnStoresThePoseItselfAndStartsFromThePlayerView) {
    // With no turn beforehand, the flight has to store this pose itself before it moves the
    // camera.
    const engine::Vector3 standing = camera->position();
    Trigger* plate = MakePlate(false, true);
    plate->OnTriggerEnter(PlayerBody());
    h.RunSeconds(1.1);
    EXPECT_TRUE(plate->IsCompleted());
    ExpectNear(gui->_originalCameraPosition, standing);
    h.RunSeconds(0.8);
    ExpectNear(camera->position(), flyTo->position());
}

class AmbientZoneTest : public WorldTest {
protected:
    // Puts the zone's trigger box and its settings on one object and the particles on another,
    // which the zone reaches through myParticles.
    EnvironmentTrigger* MakeZone(float chance, float interval, int count) {
        auto* go = Make("Zone");
        go->AddComponent<engine::BoxCollider>()->isTrigger = true;
        particles = Add<EnvironmentParticles>(Make("Leaves"));
        return Add<EnvironmentTrigger>(go, [&](EnvironmentTrigger& z) {
            z.triggerChance = chance;
            z.triggerInterval = interval;
            z.triggerCount = count;
            z.myParticles = particles;
        });
    }
    engine::Collider* Player() {
        auto* go = Make("Player");
        go->tag = "Player";
        return go->AddComponent<engine::BoxCollider>();
    }
    EnvironmentParticles* particles = nullptr;
};

TEST_F(AmbientZoneTest, PlaysAfterItsIntervalAtMostItsCountTimes) {
    // A chance of 1 takes luck out of the test, leaving just the 0.5 s interval and the limit of
    // three plays.
    EnvironmentTrigger* zone = MakeZone(1, 0.5f, 3);
    engine::Collider* player = Player();
    zone->OnTriggerEnter(player);
    EXPECT_EQ(zone->TriggeredCount(), 0) << "not ready at the start";
    for (int play = 1; play <= 3; ++play) {
        // Longer than the interval, so the zone is ready again. The second entry below comes with
        // no time passed and must be refused.
        h.RunSeconds(0.75);
        zone->OnTriggerEnter(player);
        EXPECT_EQ(zone->TriggeredCount(), play);
        zone->OnTriggerEnter(player);
        EXPECT_EQ(zone->TriggeredCount(), play) << "rests after a play";
    }
    // Waits far beyond the interval, so it is the used-up count that refuses this entry and not
    // the rest period.
    h.RunSeconds(2);
    zone->OnTriggerEnter(player);
    EXPECT_EQ(zone->TriggeredCount(), 3);
    EXPECT_FALSE(zone->CanTrigger());
}

TEST_F(AmbientZoneTest, AFailedRollKeepsTheZoneReadyAndOtherTagsPass) {
    // A chance of 0 makes the roll fail. The count of 0 sets no limit, since the last entry of
    // this test still plays.
    EnvironmentTrigger* zone = MakeZone(0, 0, 0);
    engine::Collider* player = Player();
    h.RunFrames(2);
    zone->OnTriggerEnter(player);
    EXPECT_EQ(zone->TriggeredCount(), 0);
    EXPECT_TRUE(zone->CanTrigger());
    // Raised before the box enters, so that its tag is what turns it away and not a failed roll.
    zone->triggerChance = 1;
    auto* other = Make("Box");
    other->tag = "CrystalBox";
    zone->OnTriggerEnter(other->AddComponent<engine::BoxCollider>());
    EXPECT_EQ(zone->TriggeredCount(), 0);
    // No frame has run since the failed roll, so this play shows that the failure did not start a
    // new interval.
    zone->OnTriggerEnter(player);
    EXPECT_EQ(zone->TriggeredCount(), 1) << "the next entry tries again at once";
}

} // namespace
