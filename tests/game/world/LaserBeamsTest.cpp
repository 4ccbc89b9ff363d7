/*
 * Builds a small chain of laser shooters and catchers and checks that a beam switches on the
 * shooter behind each catcher it hits, and that cutting the beam puts the chain out again. A
 * shooter casts its ray while frames run, and a caught beam turns on the catcher's connected
 * laser, which may hit the next catcher; a change therefore needs some frames per link to travel
 * down. The tests also cover colours, the restore of a finished chain, permanent beams and the
 * head's turning speed. A separate test checks the gradient edits with plain values and no scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullDevice.h"
#include "engine/testing/Harness.h"
#include "game/effects/AudioGame.h"
#include "game/foundation/Functions.h"
#include "game/world/BeamColor.h"
#include "game/world/LaserCatcher.h"
#include "game/world/LaserShooter.h"

namespace {

using engine::Vector3;

// A shooter at the origin facing +Z with two catchers from the laser prefab ahead: A at z = 10 (its
// beam leaves along +Z), B at (10, 0, 10), which A reaches once its head is turned a quarter to +X.
class LaserBeams : public ::testing::Test {
protected:
    LaserBeams() {
        // The beams find what they hit by ray casts, so the physics system is added before the
        // scene that contains them is loaded.
        h.engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
        h.LoadSceneJson(R"({"objects": [
            {"id": "bank", "name": "Bank", "components": [{"type": "AudioGame", "bank": ""}]},
            {"id": "source", "name": "Source", "transform": {"position": [0, 1.2, 0]},
             "prefab": "prefabs/lasers/LaserShooter.json"},
            {"id": "a", "name": "A", "prefab": "prefabs/lasers/LaserCatcher.json",
             "transform": {"position": [0, 0, 10]}},
            {"id": "b", "name": "B", "prefab": "prefabs/lasers/LaserCatcher.json",
             "transform": {"position": [10, 0, 10]}},
            {"id": "wall", "name": "Blocker", "layer": 14, "transform": {"position": [0, 1.2, 5]},
             "components": [{"type": "BoxCollider", "size": [2, 2, 0.2]}]}
        ]})",
                        "Lasers", engine::LoadSceneMode::Single);
        // The part after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(h.ContentErrors().empty()) << h.ContentErrors().front();
        source = Find<LaserShooter>("Source");
        a = Find<LaserCatcher>("A");
        b = Find<LaserCatcher>("B");
        // The relays are the shooters mounted on the catchers. at() throws if the prefab connects
        // none, which stops the test before a bad pointer is used.
        relayA = a->_connectedLasers.at(0).Get();
        relayB = b->_connectedLasers.at(0).Get();
        blocker = engine::GameObject::Find("Blocker");
        // The wall stands across the beam at z = 5, so it stays off until a test wants the beam
        // cut.
        blocker->SetActive(false);
        // Shots() recognises the sound by this clip name, so the two have to agree.
        shot = engine::AudioClip::Create("laserShoot", 1, 100, std::vector<int16_t>(100, 0));
        AudioGame::Instance()->laserShoot.clip = shot;
        a->OnLaserCatched.Add([this] { ++caughtA; });
        b->OnLaserColorCatched.Add([this](Colors c) { caughtB.push_back(c); });
    }

    template <class T> static T* Find(const std::string& name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // The pivot's local Z is the axis that swings the beam from +Z to +X. Tests that complete A
    // use the same angle as its completed rotation.
    void TurnAToB() { a->_rotatingPivot->SetLocalRotation(engine::Euler(0, 0, 90)); }
    // Counts the one-shots the source holds at the moment, not all it has ever played: the number
    // falls back to 0 once the sound is stopped.
    static int Shots(LaserShooter* s) {
        int n = 0;
        for (const auto& o : s->_myAudio->Source().OneShots())
            n += o.clip->Name() == "laserShoot";
        return n;
    }
    // Counts the line renderers of the whole scene, so a shooter that created a second beam shows
    // up as a number above three.
    static int Beams() {
        return static_cast<int>(engine::Engine::Current().FindObjectsOfType<engine::LineRenderer>().size());
    }

    // Declared before the harness, so it is constructed earlier and destroyed later.
    engine::NullDevice device;
    engine::testing::Harness h;
    LaserShooter* source = nullptr;
    LaserCatcher *a = nullptr, *b = nullptr;
    LaserShooter *relayA = nullptr, *relayB = nullptr;
    engine::GameObject* blocker = nullptr;
    std::shared_ptr<const engine::AudioClip> shot;
    int caughtA = 0;
    std::vector<Colors> caughtB;
};

TEST_F(LaserBeams, AShooterHittingACatcherSwitchesItsShooterOnAndDrawsToTheHit) {
    source->SetActive(true);
    // The shooter has its beam and its shot before a frame has run; catching and relaying need the
    // frames that follow.
    EXPECT_TRUE(source->HasBeam());
    EXPECT_EQ(Shots(source), 1);
    h.RunFrames(2);
    EXPECT_TRUE(a->IsCatching());
    EXPECT_EQ(caughtA, 1);
    EXPECT_TRUE(relayA->IsActive());
    EXPECT_EQ(Shots(relayA), 1) << "the relayed shooter fires with its shot";
    // The head's near face is at z = 9.65; the beam stops one unit before it.
    EXPECT_NEAR(source->line->GetPosition(1).z, 8.65f, 1e-3f);
    EXPECT_NEAR(source->beamEnd->transform()->position().z, 8.65f, 1e-3f);
    EXPECT_NEAR(source->line->GetPosition(0).z, 0, 1e-4f);
    h.RunFrames(5);
    EXPECT_EQ(caughtA, 1) << "a steady beam is caught once";
    EXPECT_FALSE(b->IsCatching()) << "A's beam runs along +Z, past B";
    // Line points are in world space. The relay starts at A, at z = 10, so its missed beam ends at
    // 10 + 100 = 110.
    EXPECT_NEAR(relayA->line->GetPosition(1).z, 10 + LaserShooter::MissLength, 1e-3f)
        << "a miss ends 100 ahead";
}

TEST_F(LaserBeams, ARotatedCatcherRelaysToTheNext) {
    TurnAToB();
    source->SetActive(true);
    h.RunFrames(4);
    EXPECT_TRUE(a->IsCatching());
    EXPECT_TRUE(b->IsCatching());
    EXPECT_TRUE(relayB->IsActive());
    EXPECT_EQ(relayA->LastHitCatcher(), b);
    ASSERT_EQ(caughtB.size(), 1u);
    EXPECT_EQ(caughtB[0], Colors::White);
}

TEST_F(LaserBeams, ABlockerOnTheBeamLayerCutsTheChainWithinTwoFramesAndItComesBack) {
    TurnAToB();
    source->SetActive(true);
    h.RunFrames(4);
    ASSERT_TRUE(b->IsCatching());
    blocker->SetActive(true);
    // Two frames are enough to put out A and its relay. B goes dark later, since the relay's beam
    // has to vanish before B can notice, so it is checked after three more frames.
    h.RunFrames(2);
    EXPECT_FALSE(a->IsCatching());
    EXPECT_FALSE(relayA->IsActive());
    EXPECT_FALSE(relayA->HasBeam()) << "switched off, its beam is gone";
    EXPECT_EQ(Shots(relayA), 0) << "and its sound stopped";
    // The blocker is 0.2 deep around z = 5, so its near face is at 4.9 and the beam stops one unit
    // before it, at 3.9.
    EXPECT_NEAR(source->line->GetPosition(1).z, 3.9f, 1e-3f) << "the beam ends before the blocker";
    h.RunFrames(3);
    EXPECT_FALSE(b->IsCatching()) << "the cut passes down the chain";

    blocker->SetActive(false);
    h.RunFrames(4);
    EXPECT_TRUE(b->IsCatching());
    EXPECT_EQ(caughtA, 2) << "caught again";
    EXPECT_EQ(Shots(relayA), 1) << "with the shot sound again";
}

// A relay the chapter fires stays on when a beam sweeps over it and moves on, and keeps its colour;
// only what catching switched on goes out with the beam.
TEST_F(LaserBeams, ABeamSweptOverAFiredRelayLeavesItsShooterOn) {
    a->_changesColor = true;
    a->SetColor(Colors::Blue);
    relayA->SetColor(Colors::Red);
    a->_incomingColor = Colors::Red;
    a->SetConnectedLasersActive(true, true);
    ASSERT_TRUE(relayA->IsActive());
    // Taken after the firing, so it holds the colour the relay really shines with. The source is
    // then set to yellow, a different incoming colour, so that a wrongly repeated mix would show.
    const Colors fired = relayA->GetColor();
    source->SetColor(Colors::Yellow);
    source->SetActive(true);
    h.RunFrames(3);
    ASSERT_TRUE(a->IsCatching());
    // A quarter turn around Y points the source along +X, away from A, and ends the catch without
    // switching the source off.
    source->transform()->SetRotation(engine::Euler(0, 90, 0));
    h.RunFrames(3);
    EXPECT_FALSE(a->IsCatching());
    EXPECT_TRUE(relayA->IsActive()) << "the chapter's beam stays on";
    EXPECT_TRUE(relayA->HasBeam());
    EXPECT_EQ(relayA->GetColor(), fired) << "and keeps its colour";
    EXPECT_EQ(caughtA, 1) << "the sweep is still caught";

    // Second half: with the relay put out by the explicit call, the next catch switches it on
    // itself, and so the end of that catch switches it off.
    a->SetConnectedLasersActive(false);
    source->transform()->SetRotation(engine::Euler(0, 0, 0));
    h.RunFrames(3);
    EXPECT_TRUE(relayA->IsActive()) << "put out by the chapter, catching relays again";
    source->transform()->SetRotation(engine::Euler(0, 90, 0));
    h.RunFrames(3);
    EXPECT_FALSE(relayA->IsActive()) << "and the relayed beam goes with the catch";
}

TEST_F(LaserBeams, OtherLayersAndAnythingPast200UnitsDoNotStopTheBeam) {
    blocker->layer = 0;
    blocker->SetActive(true);
    // The head's near face lies 0.35 before the catcher's position: 200.65 here, just out of
    // reach, and 198.65 for the second position, just within it.
    a->gameObject()->transform()->SetPosition({0, 0, 201});
    source->SetActive(true);
    h.RunFrames(3);
    EXPECT_FALSE(a->IsCatching());
    // A ray that finds nothing in its 200 units is still drawn 100 long, so the drawn length does
    // not show how far the shooter looks.
    EXPECT_NEAR(source->line->GetPosition(1).z, LaserShooter::MissLength, 1e-3f);
    a->gameObject()->transform()->SetPosition({0, 0, 199});
    h.RunFrames(3);
    EXPECT_TRUE(a->IsCatching());
}

TEST_F(LaserBeams, AColourChangingCatcherRelaysTheMixOfItsBaseAndTheIncomingColour) {
    TurnAToB();
    a->_changesColor = true;
    a->SetColor(Colors::Blue);
    source->SetColor(Colors::Yellow);
    source->SetActive(true);
    h.RunFrames(4);
    // The base colour goes first and the incoming one second. The expected value comes from the
    // game's own mixer, so this test covers where the mix is used and not which colour it gives.
    const Colors mix = Functions::ColorMixer(Colors::Blue, Colors::Yellow);
    EXPECT_EQ(relayA->GetColor(), mix);
    EXPECT_EQ(relayA->line->endColor, Functions::ColorsEnumToColor(mix)) << "the relayed beam is painted";
    ASSERT_FALSE(caughtB.empty());
    // The latest colour is compared, which leaves room for an earlier catch in another colour.
    EXPECT_EQ(caughtB.back(), mix);
    EXPECT_EQ(relayB->GetColor(), Colors::White) << "B does not change colour: its beam keeps its own";
}

TEST_F(LaserBeams, CompletingRestoresTheChainAtOnceWithOneSilentBeamPerShooter) {
    // The chapter's restore: the source on without its shot, the catchers completed.
    TurnAToB();
    a->_completedRotation = {0, 0, 90};
    source->SetActive(true, 0, true);
    a->SetCompleted();
    b->SetCompleted();
    h.RunFrames(3);
    EXPECT_TRUE(a->IsCatching());
    EXPECT_TRUE(b->IsCatching());
    EXPECT_EQ(caughtA, 0) << "completed catchers raise no callbacks";
    EXPECT_TRUE(caughtB.empty());
    EXPECT_EQ(Beams(), 3) << "one beam for each of the three shooters";
    EXPECT_EQ(Shots(source) + Shots(relayA) + Shots(relayB), 0) << "a restore is silent";
    // The beam now runs along +X to B at x = 10: the head's face is at 9.65 and the beam ends one
    // unit before it. Without the completed angle it would leave along +Z, with x near 0.
    EXPECT_NEAR(relayA->line->GetPosition(1).x, 8.65f, 1e-3f) << "laid out from the completed angle";
}

TEST_F(LaserBeams, PermanentBeamsCastNoRaysAndKeepTheirCatchersLit) {
    TurnAToB();
    source->SetActive(true);
    h.RunFrames(4);
    ASSERT_TRUE(b->IsCatching());
    // The chain has to be lit before it is made permanent, because a permanent beam keeps the
    // layout it has at that moment.
    source->SetPermanent();
    a->SetPermanent();
    relayA->SetPermanent();
    blocker->SetActive(true);
    // An ordinary beam loses A within two frames of the blocker appearing, so four frames are
    // enough to expose a ray that is still being cast.
    h.RunFrames(4);
    EXPECT_TRUE(a->IsCatching()) << "the blocker does not cut a permanent beam";
    EXPECT_TRUE(b->IsCatching());
    EXPECT_NEAR(source->line->GetPosition(1).z, 8.65f, 1e-3f) << "the beam keeps its last layout";
}

// Here the beams exist before the catchers are completed, while the restore test starts from a
// dark chain. Completing must take over the existing beams and not add new ones.
TEST_F(LaserBeams, CompletingALitChainKeepsOneBeamPerShooter) {
    TurnAToB();
    a->_completedRotation = {0, 0, 90};
    source->SetActive(true);
    h.RunFrames(4);
    ASSERT_TRUE(b->IsCatching());
    a->SetCompleted();
    b->SetCompleted();
    h.RunFrames(3);
    EXPECT_EQ(Beams(), 3);
    EXPECT_TRUE(b->IsCatching());
}

TEST_F(LaserBeams, HeadTurnSpeedGrowsPerFrameAndStopsAtItsMaximum) {
    a->_maxRotationSpeed = 5;
    a->StartRotateRight();
    // The speed grows by one degree per frame for each second held, so 2 s give 2, still below the
    // maximum of 5.
    h.RunSeconds(2);
    EXPECT_NEAR(a->_currentRotation, 2.0f, 0.02f) << "2 s held: 2 degrees a frame";
    // Lowering the limit under the present speed brings it down to 1 on the very next frame, with
    // no gradual slowing.
    a->_maxRotationSpeed = 1;
    h.RunFrames(1);
    EXPECT_FLOAT_EQ(a->_currentRotation, 1.0f);
    a->StopRotate();
    h.RunFrames(1);
    EXPECT_EQ(a->_currentRotation, 0);
}

TEST(BeamColors, GradientEditsFollowTheirKeyRules) {
    using engine::Color;
    using engine::Gradient;
    // With this colour the expected keys are easy to derive: half of its red, green and blue is
    // (0.5, 0.25, 0), and alpha stays at 1.
    const Color c{1, 0.5f, 0, 1};
    const Gradient three({{Color(1, 1, 1, 1), 0}, {Color(1, 1, 1, 1), 0.3f}, {Color(1, 1, 1, 1), 1}},
                         {{0.8f, 0}, {0.2f, 0.6f}, {0, 1}});
    const Gradient two({{Color(1, 1, 1, 1), 0.1f}, {Color(1, 1, 1, 1), 0.9f}}, {{1, 0}, {0, 1}});
    const Gradient four({{Color(1, 1, 1, 1), 0},
                         {Color(1, 1, 1, 1), 0.2f},
                         {Color(1, 1, 1, 1), 0.5f},
                         {Color(1, 1, 1, 1), 1}},
                        {{1, 0}, {0, 1}});

    // With three colour keys the first stays as it is, the second takes the colour and the third
    // half of it, all at their old times. The third alpha key is dropped.
    Gradient sparks = BeamColor::SparksGradient(three, c);
    ASSERT_EQ(sparks.ColorKeys().size(), 3u);
    EXPECT_EQ(sparks.ColorKeys()[0], three.ColorKeys()[0]);
    EXPECT_EQ(sparks.ColorKeys()[1], (engine::GradientColorKey{c, 0.3f}));
    EXPECT_EQ(sparks.ColorKeys()[2], (engine::GradientColorKey{Color(0.5f, 0.25f, 0, 1), 1}));
    ASSERT_EQ(sparks.AlphaKeys().size(), 2u) << "the first two alpha keys carry over";
    EXPECT_EQ(sparks.AlphaKeys()[1], three.AlphaKeys()[1]);

    // With two keys the first also moves, from time 0.1 to 0, and takes a paler version of the
    // colour; the last keeps its time of 0.9.
    sparks = BeamColor::SparksGradient(two, c);
    EXPECT_EQ(sparks.ColorKeys()[0], (engine::GradientColorKey{BeamColor::Desaturated(c, 0.25f), 0}));
    EXPECT_EQ(sparks.ColorKeys()[1], (engine::GradientColorKey{c, 0.9f}));
    EXPECT_EQ(BeamColor::SparksGradient(four, c), four) << "other key counts stay";

    const Gradient residue = BeamColor::ResidueGradient(two, c);
    EXPECT_EQ(residue.ColorKeys()[0], (engine::GradientColorKey{c, 0.1f}));
    EXPECT_EQ(residue.ColorKeys()[1], (engine::GradientColorKey{Color(0.5f, 0.25f, 0, 1), 0.9f}));

    // Smoke is darker than sparks: a quarter of the colour in the middle key, and at the end 0.15
    // of it, so 0.15 * 0.5 = 0.075 for green.
    const Gradient smoke = BeamColor::SmokeGradient(three, c);
    ASSERT_EQ(smoke.ColorKeys().size(), 3u);
    EXPECT_EQ(smoke.ColorKeys()[1], (engine::GradientColorKey{Color(0.25f, 0.125f, 0, 1), 0.3f}));
    EXPECT_EQ(smoke.ColorKeys()[2].color, Color(0.15f, 0.075f, 0, 1));

    // The colour is fully saturated with a value of 1. Halving the saturation lifts its lowest
    // channel from 0 to 1 * (1 - 0.5) = 0.5 and leaves the highest at 1.
    const Color half = BeamColor::Desaturated(c, 0.5f);
    EXPECT_NEAR(half.r, 1, 1e-5f) << "value kept";
    EXPECT_NEAR(half.b, 0.5f, 1e-5f) << "saturation halved";
}

} // namespace
