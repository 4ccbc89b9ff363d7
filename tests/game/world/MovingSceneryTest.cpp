/*
 * Checks scenery that changes over time: a part that travels between two points with sound and
 * particles, an ornament whose colour effects light up, and a bridge of particle systems and
 * scaled colliders. Each test builds its objects in code through the world fixture, triggers them,
 * then steps frames and reads positions, colours, flags and counted sounds. The timing checks
 * depend on the 1/8 s frame, so 1 s is 8 frames.
 */
#include <gtest/gtest.h>

#include "game/effects/MeshColorLerp.h"
#include "game/world/LightningBridge.h"
#include "game/world/MovingObject.h"
#include "game/world/Ornament.h"
#include "tests/game/world/WorldFixture.h"

namespace {

class MovingObjectTest : public WorldTest {
protected:
    // Builds a part at the origin that travels to y = 4, with an optional start marker at y = 1.
    // The part's own source holds the sound of the move, while the end sound is a separate item.
    // Each call points the particles field at the newest system, so a test must read it before
    // making another part.
    MovingObject* MakePart(bool withFrom) {
        auto* go = Make("Part", {0, 0, 0});
        auto* to = Make("To", {0, 4, 0});
        auto* from = withFrom ? Make("From", {0, 1, 0}) : nullptr;
        auto* sound = go->AddComponent<SoundSource>();
        sound->clip = Clip("grind");
        // With playOnAwake off, a playing system shows that Play started it.
        particles = Add<engine::ParticleSystem>(Make("Sparks"),
                                                [](engine::ParticleSystem& p) { p.playOnAwake = false; });
        return Add<MovingObject>(go, [&](MovingObject& m) {
            m._toTransform = to->transform();
            if (from) m._fromTransform = from->transform();
            m._myParticles = particles;
            m._endAudioItem.clip = Clip("thud");
        });
    }
    engine::ParticleSystem* particles = nullptr;
};

// Frames of 1/8 s; -1: not seen within the run. Frame 0 is right after Play.
struct MoveCase {
    const char* name;
    // Seconds, passed to Play in this order. A particlesDelay of -1 ties the particles to the
    // first moving frame.
    float duration, delay, audioDelay, particlesDelay;
    int particlesFrame, audioFrame, moveFrame, endFrame;
};

TEST_F(MovingObjectTest, PlayStartsSoundParticlesAndMoveOnTheirOwnClocks) {
    // In the second case the move waits 2 s, or 16 frames, so its first visible step is frame 17
    // and its end is 16 + 8 = 24. The sound's 0.5 s counts from the end of that wait: 16 + 4 = 20.
    // A sound delay of 0 skips the wait and starts at frame 0. In the third case 0.5 s and 1 s
    // give frames 4 and 8 of a 16-frame move.
    const MoveCase cases[] = {
        {"particles and sound at once, move after the delay", 1, 2, 0, 0, 0, 0, 17, 24},
        {"particles with the first moving frame", 1, 2, 0.5f, -1, 17, 20, 17, 24},
        {"delays as shares of the duration", 2, 0, 0.5f, 1, 8, 4, 1, 16},
        {"no duration ends in the first frame", 0, 0, 0, -1, 1, 0, 1, 1},
    };
    for (const MoveCase& c : cases) {
        MovingObject* part = MakePart(false);
        SoundSource* sound = part->GetComponent<SoundSource>();
        const engine::Vector3 start = part->transform()->position();
        part->Play(c.duration, c.delay, c.audioDelay, c.particlesDelay);
        int particlesFrame = -1, audioFrame = -1, moveFrame = -1, endFrame = -1;
        // Each event keeps the first frame it was seen in. The latest expected one is frame 24, so
        // 30 frames leave room to notice a late one.
        for (int frame = 0; frame <= 30; ++frame) {
            if (frame > 0) h.RunFrames(1);
            if (particlesFrame < 0 && particles->isPlaying()) particlesFrame = frame;
            if (audioFrame < 0 && sound->Source().IsPlaying()) audioFrame = frame;
            if (moveFrame < 0 && engine::Distance(part->transform()->position(), start) > 1e-4f)
                moveFrame = frame;
            // Frame 0 is left out, so an end counts only once a frame has run after Play.
            if (endFrame < 0 && frame > 0 && !part->IsActive()) endFrame = frame;
        }
        EXPECT_EQ(particlesFrame, c.particlesFrame) << c.name;
        EXPECT_EQ(audioFrame, c.audioFrame) << c.name;
        EXPECT_EQ(moveFrame, c.moveFrame) << c.name;
        EXPECT_EQ(endFrame, c.endFrame) << c.name;
        ExpectNear(part->transform()->position(), {0, 4, 0}, c.name);
        EXPECT_FALSE(sound->Source().IsPlaying()) << c.name << ": the moving sound stops at the end";
        EXPECT_EQ(CountSound("thud"), 1) << c.name;
        // Every case expects exactly one thud, so the shared effects source is silenced before the
        // next case.
        AudioManager::Instance()->effectsSource->Source().Stop();
    }
}

TEST_F(MovingObjectTest, ResetEndsARunningMoveAndFindsTheStartWithoutAFromMarker) {
    MovingObject* part = MakePart(false);
    part->Play(1);
    h.RunFrames(3);
    part->Reset(false);
    // Runs on after the reset, because a move that was still going would carry the part away from
    // its start again.
    h.RunFrames(3);
    ExpectNear(part->transform()->position(), {0, 0, 0}, "back where it was made, and it stays");
    part->Reset(true);
    ExpectNear(part->transform()->position(), {0, 4, 0});

    // The part itself is made at y = 0, so landing at y = 1 shows that the marker takes precedence
    // over the place of creation.
    MovingObject* marked = MakePart(true);
    marked->Reset(false);
    ExpectNear(marked->transform()->position(), {0, 1, 0}, "at the from-marker");
    marked->Play(1);
    // 4 frames are half of the 1 s move: 1 + (4 - 1) * 0.5 = 2.5. Starting from the place of
    // creation would give 2.
    h.RunFrames(4);
    ExpectNear(marked->transform()->position(), {0, 2.5f, 0}, "half way from the marker");
}

class OrnamentTest : public WorldTest {
protected:
    // Makes an effect that fades its material from black to orange in 0.5 s. _resetOnStart puts it
    // back to black when it starts, which the restored-state test relies on.
    MeshColorLerp* MakeLerp(engine::GameObject* go) {
        auto* r = AddRenderer(go, {"Unlit"});
        return Add<MeshColorLerp>(go, [r](MeshColorLerp& l) {
            l._renderer = r;
            l._materialProperty = "_Color";
            l._from = engine::Color::Black();
            l._to = engine::Color(1, 0.5f, 0, 1);
            l._resetOnStart = true;
            l._duration = 0.5f;
        });
    }
    static engine::Color ColorOf(MeshColorLerp* l) {
        return l->_renderer->sharedMaterials[0]->GetColor("_Color");
    }
};

TEST_F(OrnamentTest, ActivateLightsEveryEffectAfterTheDelayWithSparksAndSound) {
    auto* go = Make("Ornament");
    MeshColorLerp* main = MakeLerp(Make("Stone"));
    MeshColorLerp* extra = MakeLerp(Make("Rim"));
    auto* sparks =
        Add<engine::ParticleSystem>(Make("Sparks"), [](engine::ParticleSystem& p) { p.playOnAwake = false; });
    Ornament* ornament = Add<Ornament>(go, [&](Ornament& o) {
        o._colorLerp = main;
        o._additionalColorLerps = {extra};
        o._particles = sparks;
    });
    ornament->Activate(0.5f);
    EXPECT_TRUE(sparks->isPlaying());
    // The sparks count as playing at once; the wait is handed to the particle system as its own
    // start delay.
    EXPECT_FLOAT_EQ(sparks->startDelay, 0.5f);
    h.RunSeconds(0.25);
    ExpectColor(ColorOf(main), engine::Color::Black(), "still waiting");
    EXPECT_EQ(CountSound("lightIgnite"), 0);
    // 1.25 s have now passed, beyond the 0.5 s wait plus the 0.5 s fade. Both effects share a
    // single ignite sound, which comes after the wait and not at the call.
    h.RunSeconds(1.0);
    ExpectColor(ColorOf(main), engine::Color(1, 0.5f, 0, 1), "lit");
    ExpectColor(ColorOf(extra), engine::Color(1, 0.5f, 0, 1), "lit");
    EXPECT_EQ(CountSound("lightIgnite"), 1);
}

TEST_F(OrnamentTest, ARestoredLitStateSurvivesTheEffectsOwnResetAtCreation) {
    auto* stone = Make("Stone");
    // Kept inactive so that the lit state is set before the effect has started. Its reset to black
    // then comes later, on waking, and must not win.
    stone->SetActive(false);
    MeshColorLerp* lerp = MakeLerp(stone);
    Ornament* ornament = Add<Ornament>(Make("Ornament"), [&](Ornament& o) { o._colorLerp = lerp; });
    ornament->SetActiveState(true);
    stone->SetActive(true);
    h.RunFrames(2);
    ExpectColor(ColorOf(lerp), engine::Color(1, 0.5f, 0, 1), "still lit after the effect woke");
    ornament->SetActiveState(false);
    // Checked without stepping a frame: restoring a state applies the colour at once, with no fade
    // and no ignite sound.
    ExpectColor(ColorOf(lerp), engine::Color::Black(), "put out");
    EXPECT_EQ(CountSound("lightIgnite"), 0);
}

TEST_F(WorldTest, LightningBridgeStretchesItsPartsAndSoundsItsMiddleUnlessMuted) {
    auto ps = [&](const char* n) {
        return Add<engine::ParticleSystem>(Make(n), [](engine::ParticleSystem& p) { p.playOnAwake = false; });
    };
    auto* wall = Make("Wall");
    auto* middle = Make("Middle");
    middle->SetActive(false);
    auto* part1 = Make("Part1");
    part1->SetActive(false);
    // _part2 is left unset on purpose, while the second part's collider and particle systems are
    // given, so ExtendPart2 must work without that object.
    LightningBridge* bridge = Add<LightningBridge>(Make("Bridge"), [&](LightningBridge& b) {
        b._part1 = part1;
        b._collider1 = Make("Collider1")->transform();
        b._collider1Wall = wall;
        b._part1PS1 = ps("P1A");
        b._part1PS2 = ps("P1B");
        b._collider2 = Make("Collider2")->transform();
        b._part2PS1 = ps("P2A");
        b._part2PS2 = ps("P2B");
        b._middle = {middle};
    });
    bridge->SetPart1Active();
    bridge->ExtendPart1();
    bridge->ExtendPart2();
    bridge->SetPart2Active(); // no second part here: skipped
    EXPECT_TRUE(part1->activeSelf());
    EXPECT_FALSE(wall->activeSelf());
    // No frame is run in this test, so the new speeds, lifetimes and scales must be in place as
    // soon as the calls return. The colliders stretch along x alone.
    EXPECT_FLOAT_EQ(bridge->_part1PS1->startSpeed, 32);
    EXPECT_FLOAT_EQ(bridge->_part1PS2->startLifetime, 1.6f);
    EXPECT_FLOAT_EQ(bridge->_part2PS1->startSpeed, 13.3f);
    EXPECT_FLOAT_EQ(bridge->_part2PS2->startLifetime, 0.91f);
    ExpectNear(bridge->_collider1->localScale(), {3, 1, 1});
    ExpectNear(bridge->_collider2->localScale(), {2.7f, 1, 1});
    // The argument mutes the sound and does not choose the state: true switches the middle on
    // silently, and false plays the explosion even though the middle is already on.
    bridge->SetMiddleActive(true);
    EXPECT_TRUE(middle->activeSelf());
    EXPECT_EQ(CountSound("fireExplosion"), 0);
    bridge->SetMiddleActive(false);
    EXPECT_EQ(CountSound("fireExplosion"), 1);
}

} // namespace
