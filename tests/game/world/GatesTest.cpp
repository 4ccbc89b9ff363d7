/*
 * Takes five kinds of gate and door through their timed opening, and four of them through
 * SetOpened, the instant restore, checking colliders, colours, rotations, positions and sounds on
 * the way. A test builds bare objects with the fixture's helpers, calls Open, then steps the
 * harness to moments shortly before and after an expected change, so the order of the steps is
 * tested as well as the end state. GateTest supplies particles and colour-changing symbols, and
 * SlidingDoorTest adds a two-part door to it. Frames pass only when the harness runs them, so
 * whatever is checked straight after a call must have happened inside that call.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/effects/MaterialSlots.h"
#include "game/effects/MeshColorLerp.h"
#include "game/world/AnimatedDoor.h"
#include "game/world/AnimatedGate.h"
#include "game/world/Gate.h"
#include "game/world/MovingObject.h"
#include "game/world/SceneColor.h"
#include "game/world/SlidingDoor.h"
#include "game/world/WoodGate.h"
#include "tests/game/world/WorldFixture.h"

namespace {

class GateTest : public WorldTest {
protected:
    // Auto-play is off, so a later isPlaying() shows that the gate started the particles. The
    // tests assign them to no field of the gate: it has to reach them as children of its own
    // object.
    engine::ParticleSystem* AddParticles(engine::GameObject* parent) {
        auto* go = Make("Sparks", {0, 0, 0}, parent->transform());
        return Add<engine::ParticleSystem>(go, [](engine::ParticleSystem& p) { p.playOnAwake = false; });
    }
    // The change from one colour to the other lasts an eighth of a second, short against the waits
    // in the tests, so a symbol that was started has reached its end colour by the time it is
    // checked.
    MeshColorLerp* MakeSymbol(const engine::Color& from, const engine::Color& to) {
        auto* go = Make("Symbol");
        auto* r = AddRenderer(go, {"Unlit"});
        return Add<MeshColorLerp>(go, [&](MeshColorLerp& l) {
            l._renderer = r;
            l._materialProperty = "_Color";
            l._from = from;
            l._to = to;
            l._duration = 0.125f;
        });
    }
    // Reads the colour back from the renderer's first material, so the checks see what would be
    // drawn and not the lerp's own fields.
    static engine::Color Color(MeshColorLerp* lerp) {
        return MaterialSlots::GetColor(lerp->_renderer.Get(), 0, "_Color");
    }
};

TEST_F(GateTest, AnEnergyGateFadesOrWaitsThenStopsBlocking) {
    const struct {
        const char* name;
        bool withRenderer;
        bool ownSound;
        float delay, audioDelay;
        float opening; // seconds from the sound to the opening
    } cases[] = {
        {"faded", true, false, 0, 0.7f, Gate::FadeDuration},
        {"without a renderer", false, true, 0.5f, 0.25f, Gate::OpenWithoutFade},
    };
    for (const auto& c : cases) {
        auto* go = Make(c.name);
        engine::MeshRenderer* r = c.withRenderer ? AddRenderer(go, {"Tint"}) : nullptr;
        auto* collider = go->AddComponent<engine::BoxCollider>();
        engine::ParticleSystem* sparks = AddParticles(go);
        Gate* gate = Add<Gate>(go);
        // Open gets a pointer to this item, and the sound comes some frames later. Declared in the
        // loop body, the item outlives all the frames run for its case.
        AudioItem thunder{Clip("thunder"), false, 1};
        const std::string sound = c.ownSound ? "thunder" : "gateOpen";
        const int soundsBefore = CountSound(sound);
        gate->Open(c.delay, c.audioDelay, c.ownSound ? &thunder : nullptr, false);
        int frames = 0;
        // Counts the frames up to the sound. The limit of 100 ends the loop when the sound never
        // comes, and the checks after it then report the failure.
        while (CountSound(sound) == soundsBefore && frames < 100) {
            h.RunFrames(1);
            ++frames;
        }
        // The two waits add up: 0 + 0.7 s in the first case, 0.5 + 0.25 = 0.75 s in the second.
        // One step of tolerance allows for rounding to whole frames.
        EXPECT_NEAR(frames * kStep, c.delay + c.audioDelay, kStep) << c.name;
        EXPECT_TRUE(sparks->isPlaying()) << c.name;
        frames = 0;
        float halfway = -1;
        // The collider is checked before every frame, so a gate that stops blocking before
        // IsOpened() turns true fails here.
        while (!gate->IsOpened() && frames < 100) {
            EXPECT_TRUE(collider->enabled()) << c.name;
            h.RunFrames(1);
            // The alpha is sampled once, at the frame that completes half of the opening time. A
            // gate that opens before that frame leaves halfway at -1, which fails the check below.
            if (++frames == static_cast<int>(c.opening / 2 / kStep) && r) halfway = SceneColor::Get(r, 0).a;
        }
        EXPECT_NEAR(frames * kStep, c.opening, kStep) << c.name;
        EXPECT_FALSE(collider->enabled()) << c.name;
        if (r) {
            EXPECT_NEAR(halfway, 0.5f, 0.2f) << c.name;
            ExpectColor(SceneColor::Get(r, 0), {1, 1, 1, 0}, c.name);
            EXPECT_FALSE(r->enabled()) << c.name << ": the open gate is still drawn";
        }
        go->SetActive(false);
    }
}

// No frame runs between SetOpened and the checks, so the collider, the colour and the renderer
// must all reach their end state inside the call, and without the opening sound.
TEST_F(GateTest, AnEnergyGateRestoresOpenAtOnce) {
    auto* go = Make("Gate");
    engine::MeshRenderer* r = AddRenderer(go, {"Unlit"});
    auto* collider = go->AddComponent<engine::BoxCollider>();
    Gate* gate = Add<Gate>(go);
    gate->SetOpened();
    EXPECT_TRUE(gate->IsOpened());
    EXPECT_FALSE(collider->enabled());
    ExpectColor(SceneColor::Get(r, 0), {1, 1, 1, 0});
    EXPECT_FALSE(r->enabled()) << "the open gate is still drawn";
    EXPECT_EQ(CountSound("gateOpen"), 0);
}

TEST_F(GateTest, AWoodGateDropsAlongItsCurveAndKeepsOrDropsItsCollider) {
    for (bool keep : {false, true}) {
        auto* go = Make("WoodGate");
        auto* collider = go->AddComponent<engine::BoxCollider>();
        auto* pivot = Make("Pivot", {0, 0, 0}, go->transform());
        // The pivot is tilted by 10 degrees on purpose: the check after half a second expects no
        // rotation, so the gate must have put the pivot at its rest angle itself.
        pivot->transform()->SetLocalRotation(engine::Euler(10, 0, 0));
        engine::ParticleSystem* dust = AddParticles(go);
        WoodGate* gate = Add<WoodGate>(go, [&](WoodGate& g) {
            g._pivot = pivot->transform();
            g._openedRotation = {90, 0, 0};
            // Half way along its curve: the gate comes to rest at 45 degrees.
            g._openCurve = engine::AnimationCurve::Linear(0, 0, 1, 0.5f);
            g._openDuration = 1;
            g._keepColliderActive = keep;
        });
        int afterOpen = 0;
        gate->OnAfterOpen.Add([&] { ++afterOpen; });
        const int drops = CountSound("woodGateDrop");
        gate->Open(0.25f);
        // Half a second is past the 0.25 s delay, yet the drop has not begun: a further wait lies
        // between the delay and the sound. The next stop, at 1.1 s, falls inside the one-second
        // drop, and the last, at 2.1 s, after its end.
        h.RunSeconds(0.5);
        EXPECT_LT(engine::QuatAngle(pivot->transform()->localRotation(), engine::QuaternionIdentity()), 0.01f)
            << "the pivot starts from rest";
        EXPECT_EQ(CountSound("woodGateDrop"), drops);
        h.RunSeconds(0.6);
        EXPECT_EQ(CountSound("woodGateDrop"), drops + 1);
        EXPECT_TRUE(dust->isPlaying());
        EXPECT_EQ(afterOpen, 0);
        EXPECT_TRUE(collider->enabled());
        h.RunSeconds(1);
        EXPECT_EQ(afterOpen, 1);
        EXPECT_EQ(collider->enabled(), keep);
        // The curve ends at 0.5, so the gate rests at 0.5 * 90 = 45 degrees. SetOpened, checked
        // below, ignores the curve and gives the full 90.
        EXPECT_LT(engine::QuatAngle(pivot->transform()->localRotation(), engine::Euler(45, 0, 0)), 0.01f);

        // Undoes what the opening left behind, so the rotation and the collider state checked next
        // can only come from SetOpened.
        pivot->transform()->SetLocalRotation(engine::QuaternionIdentity());
        collider->SetEnabled(true);
        gate->SetOpened();
        EXPECT_EQ(collider->enabled(), keep);
        EXPECT_LT(engine::QuatAngle(pivot->transform()->localRotation(), engine::Euler(90, 0, 0)), 0.01f)
            << "the restore puts the full angle";
        go->SetActive(false);
    }
}

class SlidingDoorTest : public GateTest {
protected:
    SlidingDoor* MakeDoor() {
        symbol = MakeSymbol({0, 0, 0, 1}, {0, 1, 1, 1});
        auto* left = Make("Left");
        auto* leftEnd = Make("LeftEnd", {-2, 0, 0});
        auto* right = Make("Right");
        auto* rightEnd = Make("RightEnd", {2, 0, 0});
        auto part = [&](engine::GameObject* go, engine::GameObject* end) {
            go->AddComponent<SoundSource>();
            return Add<MovingObject>(go, [&](MovingObject& m) { m._toTransform = end->transform(); });
        };
        parts = {part(left, leftEnd), part(right, rightEnd)};
        return Add<SlidingDoor>(Make("Door"), [&](SlidingDoor& d) {
            // The empty slot between the two parts is deliberate: opening and restoring must both
            // pass over it and still reach the part behind it.
            d._slidingParts = {parts[0], nullptr, parts[1]};
            d._symbolColorLerp = {symbol};
            d._openDuration = 1;
        });
    }
    MeshColorLerp* symbol = nullptr;
    std::vector<MovingObject*> parts;
};

TEST_F(SlidingDoorTest, OpeningLightsTheSymbolsThenSlidesThePartsAndReportsItOpen) {
    SlidingDoor* door = MakeDoor();
    // IsOpened() turns true inside Open, long before anything has moved. The sound follows between
    // 0.7 and 1 s, the parts start between 1 and 1.5 s, and by 2.75 s their one-second slide is
    // over.
    door->Open(0, 0.5f, false);
    EXPECT_TRUE(door->IsOpened()) << "a door on its way open is no longer closed";
    h.RunSeconds(0.7);
    EXPECT_EQ(CountSound("energySurge"), 0);
    h.RunSeconds(0.3);
    EXPECT_EQ(CountSound("energySurge"), 1);
    EXPECT_FALSE(parts[0]->IsActive()) << "the parts wait for the sound";
    h.RunSeconds(0.5);
    ExpectColor(Color(symbol), {0, 1, 1, 1}, "symbols lit");
    EXPECT_TRUE(parts[0]->IsActive() && parts[1]->IsActive());
    h.RunSeconds(1.25);
    ExpectNear(parts[0]->transform()->position(), {-2, 0, 0});
    ExpectNear(parts[1]->transform()->position(), {2, 0, 0});
}

TEST_F(SlidingDoorTest, TheRestorePutsPartsAndSymbolsAtTheirEnds) {
    SlidingDoor* door = MakeDoor();
    ExpectColor(Color(symbol), {0, 0, 0, 1}, "symbols start dark");
    door->SetOpened();
    EXPECT_TRUE(door->IsOpened());
    ExpectNear(parts[0]->transform()->position(), {-2, 0, 0});
    ExpectNear(parts[1]->transform()->position(), {2, 0, 0});
    ExpectColor(Color(symbol), {0, 1, 1, 1});
    EXPECT_EQ(CountSound("energySurge"), 0);
}

// With L for LookTransition, the three runs end at L + 0.125, L + 0.375 and L + 0.875 s. The door
// stops blocking at L + 0.25 and the animator starts 0.5 s later, at L + 0.75, so each stop lies
// 0.125 s from the event it brackets.
TEST_F(GateTest, AnAnimatedDoorHoldsItsAnimatorUntilTheLookAndItsDelayHavePassed) {
    auto* go = Make("Door");
    auto* animator = go->AddComponent<engine::Animator>();
    auto* block = Make("Block", {0, 0, 0}, go->transform());
    // The collider sits on a child and is assigned to no field, so the door has to find it below
    // itself.
    auto* collider = block->AddComponent<engine::BoxCollider>();
    AnimatedDoor* door = Add<AnimatedDoor>(go, [&](AnimatedDoor& d) {
        d._myAnimator = animator;
        d._animatorDelay = 0.5f;
    });
    door->Open(0.25f);
    EXPECT_FALSE(animator->enabled());
    h.RunSeconds(0.25 + AnimatedDoor::LookTransition - 0.125);
    EXPECT_TRUE(collider->enabled());
    EXPECT_EQ(CountSound("gateOpen"), 0);
    h.RunSeconds(0.25);
    EXPECT_FALSE(collider->enabled());
    EXPECT_EQ(CountSound("gateOpen"), 1);
    EXPECT_FALSE(animator->enabled());
    EXPECT_EQ(CountSound("shiftingStones"), 0);
    h.RunSeconds(0.5);
    EXPECT_TRUE(animator->enabled());
    EXPECT_EQ(CountSound("shiftingStones"), 1);

    // This restore switches the door's whole object off, unlike the energy gate's, which leaves
    // its object active and disables the renderer and the collider.
    door->SetOpened();
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(GateTest, AnAnimatedGateRunsItsColourChainAndOnlyThenStopsBlocking) {
    auto* go = Make("Gate");
    engine::MeshRenderer* r = AddRenderer(go, {"Unlit"});
    auto* collider = go->AddComponent<engine::BoxCollider>();
    MeshColorLerp* glyphs = MakeSymbol({0, 0, 0, 1}, {1, 0, 0, 1});
    const engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    AnimatedGate* gate = Add<AnimatedGate>(go, [&](AnimatedGate& g) {
        g._myRenderer = r;
        g._symbolColorLerp = glyphs;
        g._materialColorProperties = {"_Color", "_EmissionColor"};
        g._colorModifiers = {1, 0.5f};
        g._colorTransitions = {red, blue};
        g._colorTransitionDurations = {0.5f, 1};
        g._colorTransitionDelays = {0.25f, 0};
    });
    auto property = [&](const char* name) { return MaterialSlots::GetColor(r, 0, name); };
    // Compares the summed difference of all four channels with a small tolerance, since a colour
    // reached by interpolation need not match exactly.
    auto near = [](const engine::Color& a, const engine::Color& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) < 1e-3f;
    };
    gate->Open();
    ASSERT_TRUE(h.RunUntil([&] { return near(property("_Color"), red); }, 100));
    ExpectColor(property("_EmissionColor"), red * 0.5f, "scaled by its modifier");
    EXPECT_TRUE(collider->enabled());
    // The symbols are a component of their own, so they get one more frame to reach red after the
    // gate's material has.
    h.RunFrames(1);
    ExpectColor(Color(glyphs), red, "the symbols lit");
    // Waits for the symbols to start losing alpha. At that moment the gate must not be blue yet
    // and must still block, which shows that the fade overlaps the last transition and does not
    // follow it.
    ASSERT_TRUE(h.RunUntil([&] { return Color(glyphs).a < 1; }, 100));
    EXPECT_FALSE(near(property("_Color"), blue)) << "the symbols fade before the last transition ends";
    EXPECT_TRUE(collider->enabled());
    ASSERT_TRUE(h.RunUntil([&] { return !collider->enabled(); }, 100));
    ExpectColor(property("_Color"), blue, "it stops blocking when the chain ends");
    ExpectColor(property("_EmissionColor"), blue * 0.5f);
    h.RunFrames(1);
    ExpectColor(Color(glyphs), {1, 1, 1, 0});
    EXPECT_EQ(CountSound("gateOpen"), 1);

    gate->TriggerSound();
    EXPECT_EQ(CountSound("rollingStone"), 1);
}

} // namespace
