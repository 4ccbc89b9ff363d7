/*
 * Drives the material effects, which are colour lerps, dissolves and material swaps, frame by
 * frame and reads the results back from the renderers' material slots. The fixture makes renderers
 * that share one material and adds each timed effect fully configured. A test then requests a
 * change, runs a number of quarter-second frames and compares the slot with the value worked out
 * for that moment. Frame counts carry the meaning: a request with no delay uses one frame for its
 * wait, and a duration of one second takes four more.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/Renderer.h"
#include "engine/testing/Harness.h"
#include "engine/time/Clock.h"
#include "game/effects/MaterialSwaps.h"
#include "game/effects/MeshColorLerp.h"
#include "game/effects/MeshDissolve.h"

namespace {

using engine::Color;

const Color kFrom{0.2f, 0.2f, 0.2f, 1};
const Color kTo{1, 0.6f, 0, 1};
// Half way between kFrom and kTo in each channel, for example red (0.2 + 1) / 2 = 0.6. A lerp in
// either direction passes through it.
const Color kMid{0.6f, 0.4f, 0.1f, 1};

void ExpectColor(const Color& actual, const Color& expected, const std::string& where) {
    // The tolerance absorbs the rounding of interpolated floats. The label tells which step
    // failed, since the same check runs many times in a test.
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << where;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << where;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << where;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << where;
}

// A headless engine at four frames a second (tidy quarter steps) on the null device, with renderers
// whose one slot is a shared Unlit material.
class MaterialEffects : public ::testing::Test {
protected:
    MaterialEffects() : h(engine::testing::Harness::Options{0.25, true}) {
        h.LoadSceneJson(R"({"objects": []})", "Effects", engine::LoadSceneMode::Single);
        // Renderers from AddRenderer all start with this one instance, so an effect that wrote to
        // it directly would recolour the others as well. Tests compare against it to show that it
        // stays white.
        shared = std::make_shared<engine::Material>("Unlit");
        shared->SetColor("_Color", Color::White());
        shared->SetFloat("_Cutoff", 0.5f);
    }

    engine::MeshRenderer* AddRenderer(const std::string& name) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<engine::MeshFilter>()->sharedMesh =
            engine::CreatePrimitive(engine::PrimitiveType::Box);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->sharedMaterials = {shared};
        return r;
    }

    // A component configured before its creation runs: added to an inactive object, then activated.
    template <class T> T* AddEffect(const std::function<void(T&)>& configure) {
        auto* go = engine::GameObject::Create("Effect");
        go->SetActive(false);
        T* effect = go->AddComponent<T>();
        configure(*effect);
        go->SetActive(true);
        return effect;
    }

    MeshColorLerp* AddLerp(engine::MeshRenderer* renderer,
                           const std::function<void(MeshColorLerp&)>& extra = {}) {
        return AddEffect<MeshColorLerp>([&](MeshColorLerp& l) {
            l._renderer = renderer;
            l._materialProperty = "_Color";
            l._from = kFrom;
            l._to = kTo;
            l._duration = 1;
            // Runs last so that a test can override the defaults above, such as a duration of 0,
            // and still before the component's creation code sees them.
            if (extra) extra(l);
        });
    }

    // Looks the slot up anew on each call, because an effect replaces the shared material there
    // with the renderer's own copy. A material pointer kept from before would go on showing the
    // old colour.
    static Color ColorOf(engine::MeshRenderer* r) { return r->sharedMaterials[0]->GetColor("_Color"); }
    static float FloatOf(engine::MeshRenderer* r) { return r->sharedMaterials[0]->GetFloat("_Cutoff"); }

    engine::NullDevice device;
    engine::testing::Harness h;
    std::shared_ptr<engine::Material> shared;
};

// Frames: the request's wait ends in the first frame, the lerp then advances a quarter a frame.
struct LerpCase {
    const char* name;
    bool toEnd;
    // When true, the lerp starts from the colour the material has at that moment; when false, from
    // the configured colour opposite the target.
    bool fromMaterial;
    Color start;
    Color target;
};

TEST_F(MaterialEffects, LerpColorRunsFromItsStartToItsTargetInTheDuration) {
    // Blue does not lie between kFrom and kTo, so a lerp that started from the wrong colour would
    // miss the expected half-way value.
    const Color current{0, 0, 1, 1};
    const LerpCase cases[] = {
        {"to the end colour", true, false, kFrom, kTo},
        {"back to the start colour", false, false, kTo, kFrom},
        {"to the end from the material", true, true, current, kTo},
        {"back from the material", false, true, current, kFrom},
    };
    for (const LerpCase& c : cases) {
        engine::MeshRenderer* r = AddRenderer(c.name);
        MeshColorLerp* lerp = AddLerp(r);
        lerp->SetValue(current);
        lerp->LerpColor(c.toEnd, 0, false, c.fromMaterial);
        // This frame only ends the wait and writes nothing, so the old colour is still there even
        // in the cases that will start from kFrom or kTo.
        h.RunFrames(1);
        ExpectColor(ColorOf(r), current, std::string(c.name) + ": a delay of 0 still waits a frame");
        h.RunFrames(2);
        ExpectColor(ColorOf(r), Color::Lerp(c.start, c.target, 0.5f), std::string(c.name) + ": half way");
        h.RunFrames(2);
        ExpectColor(ColorOf(r), c.target, std::string(c.name) + ": done");
        EXPECT_GE(lerp->Timer(), 1.0f) << c.name;
        h.RunFrames(2);
        ExpectColor(ColorOf(r), c.target, std::string(c.name) + ": stays");
    }
}

TEST_F(MaterialEffects, ADelayedRequestLetsTheRunningLerpFinishThenStartsFromItsColour) {
    engine::MeshRenderer* r = AddRenderer("Glow");
    MeshColorLerp* lerp = AddLerp(r);
    lerp->ResetToStart();
    lerp->LerpColor(true, 0, false, true);
    h.RunFrames(3); // half way to kTo
    ExpectColor(ColorOf(r), kMid, "half way");
    // Only the start is delayed: the running lerp keeps going, and the start colour is read when
    // the wait ends. Read at the request, it would be kMid, and the half-way red at the end would
    // be 0.4 instead of 0.6.
    lerp->LerpColor(false, 2, false, true);
    h.RunFrames(2);
    ExpectColor(ColorOf(r), kTo, "the earlier lerp finished during the wait");
    EXPECT_TRUE(lerp->IsWaiting());
    // With the two frames before, this makes eight quarter-second frames, exactly the 2 s delay.
    h.RunFrames(6); // the 2 s wait ends
    EXPECT_FALSE(lerp->IsWaiting());
    h.RunFrames(2);
    ExpectColor(ColorOf(r), Color::Lerp(kTo, kFrom, 0.5f), "back from the colour the first lerp left");
}

TEST_F(MaterialEffects, ResetsWriteAtOnceAndCancelTheWaitingStart) {
    engine::MeshRenderer* r = AddRenderer("Glow");
    MeshColorLerp* lerp = AddLerp(r);
    lerp->LerpColor(true, 1, false, false);
    // Writes the colour inside the call, so the check that follows needs no frame.
    lerp->ResetToEnd();
    ExpectColor(ColorOf(r), kTo, "reset to the end");
    h.RunFrames(10);
    ExpectColor(ColorOf(r), kTo, "the cancelled lerp never starts");
    lerp->ResetToStart();
    ExpectColor(ColorOf(r), kFrom, "reset to the start");
    lerp->SetLerpValue(0.5f);
    ExpectColor(ColorOf(r), Color::Lerp(kFrom, kTo, 0.5f), "a set lerp value");
    // Values above 1 count as 1, so 3 gives the end colour and does not overshoot it.
    lerp->SetLerpValue(3);
    ExpectColor(ColorOf(r), kTo, "the lerp value is clamped");
}

TEST_F(MaterialEffects, APulsePingPongsWithItsBrightnessModifierOnAllFourChannels) {
    engine::MeshRenderer* r = AddRenderer("Pulse");
    MeshColorLerp* lerp = AddLerp(r, [](MeshColorLerp& l) {
        // With this flag a pulse stays at its start colour until LerpColor is called; without it,
        // pulsing begins at creation.
        l._resetOnStart = true;
        l._pulse = true;
        l._modifierPulse = true;
        l._modifierPulseFrom = 1;
        l._modifierPulseTo = 2;
    });
    h.RunFrames(4);
    ExpectColor(ColorOf(r), kFrom, "a pulse reset on start waits for its first request");
    lerp->LerpColor(true, 0, false, false);
    // One frame for the wait and four for the half. The result is kTo * 2 = (2, 1.2, 0, 2), so the
    // modified colour is not clamped to 1, in alpha either.
    h.RunFrames(5);
    ExpectColor(ColorOf(r), kTo * 2.0f, "first half: _from to _to, modifier 1 to 2, alpha too");
    // Half way back the colour is kMid and the modifier is (2 + 1) / 2 = 1.5, so red is 0.6 * 1.5
    // = 0.9.
    h.RunFrames(2);
    ExpectColor(ColorOf(r), Color::Lerp(kTo, kFrom, 0.5f) * 1.5f, "second half runs back");
    h.RunFrames(2);
    ExpectColor(ColorOf(r), kFrom, "back at _from with modifier 1");
    h.RunFrames(4);
    ExpectColor(ColorOf(r), kTo * 2.0f, "and forward again");

    // A requested lerp leaves the direction flag alone: the pulsing had just turned back, so the half
    // after the requested forward lerp runs forward once more (a reset flag would run back).
    lerp->LerpColor(true, 0, false, false);
    h.RunFrames(5);
    ExpectColor(ColorOf(r), kTo * 2.0f, "the requested lerp");
    h.RunFrames(2);
    ExpectColor(ColorOf(r), kMid * 1.5f, "followed by the half the flag chose");
}

TEST_F(MaterialEffects, APulseWithoutResetStartsAtCreationBetweenItsColours) {
    engine::MeshRenderer* r = AddRenderer("Pulse");
    AddLerp(r, [](MeshColorLerp& l) { l._pulse = true; });
    // No request is made, so there is no waiting frame: two frames are already half a second, the
    // middle of the first half.
    h.RunFrames(2);
    ExpectColor(ColorOf(r), kMid, "the first half runs from _from to _to, never through transparent black");
    h.RunFrames(4);
    ExpectColor(ColorOf(r), Color::Lerp(kTo, kFrom, 0.5f), "then back");
}

TEST_F(MaterialEffects, NewColoursReachTheNextHalfNotTheRunningOne) {
    engine::MeshRenderer* r = AddRenderer("Pulse");
    MeshColorLerp* lerp = AddLerp(r, [](MeshColorLerp& l) { l._pulse = true; });
    h.RunFrames(2);
    const Color red = Color::Red(), blue = Color::Blue();
    lerp->SetColors(red, blue);
    // The half in progress took its two colours when it began, so it still ends at kTo, and the
    // pulse does not jump when colours are set in the middle of it.
    h.RunFrames(2);
    ExpectColor(ColorOf(r), kTo, "the running half keeps its colours");
    // The next half runs back from the new end colour to the new start colour, so its middle is an
    // equal mix of blue and red, (0.5, 0, 0.5).
    h.RunFrames(2);
    ExpectColor(ColorOf(r), Color::Lerp(blue, red, 0.5f), "the next half uses the new ones");
    lerp->SetEndColor(Color::Green());
    lerp->ResetToEnd();
    ExpectColor(ColorOf(r), Color::Green(), "the end colour set alone");
}

TEST_F(MaterialEffects, AZeroDurationJumpsToTheTargetAlsoWhilePaused) {
    engine::MeshRenderer* r = AddRenderer("Glow");
    MeshColorLerp* lerp = AddLerp(r, [](MeshColorLerp& l) { l._duration = 0; });
    lerp->LerpColor(true, 0, false, false);
    // Uses up the waiting frame at normal speed, so that the paused frame is the first one of the
    // lerp itself. There both the time step and the duration are 0, and dividing them would give
    // NaN.
    h.RunFrames(1);
    engine::Time::SetTimeScale(0);
    h.RunFrames(1);
    engine::Time::SetTimeScale(1);
    const Color c = ColorOf(r);
    EXPECT_FALSE(std::isnan(c.r));
    ExpectColor(c, kTo, "jumped to the target");
}

TEST_F(MaterialEffects, TheMultiFormWritesEveryRendererAndSkipsMissingOnes) {
    engine::MeshRenderer* a = AddRenderer("A");
    engine::MeshRenderer* b = AddRenderer("B");
    MultiMeshColorLerp* lerp = AddEffect<MultiMeshColorLerp>([&](MultiMeshColorLerp& l) {
        // The empty reference comes first, so code that read the front of the list without a check
        // would fail here. _duration is left at its default, which the half-way colour after three
        // frames shows to be one second.
        l._renderers = {engine::Ref<engine::MeshRenderer>(), a, b};
        l._materialProperty = "_Color";
        l._from = kFrom;
        l._to = kTo;
    });
    lerp->ResetToStart();
    lerp->LerpColor(true, 0, false, true);
    h.RunFrames(3);
    ExpectColor(ColorOf(a), kMid, "first renderer");
    ExpectColor(ColorOf(b), kMid, "second renderer, same colour");
    ExpectColor(shared->GetColor("_Color"), Color::White(), "the shared asset is untouched");
    // The slot now holds the renderer's own copy, which is why the shared material above could
    // stay white.
    EXPECT_NE(a->sharedMaterials[0], shared);
}

TEST_F(MaterialEffects, MissingRenderersAndSlotsAreSkipped) {
    // The reset on start already runs here without a renderer, as do the calls below; each of them
    // has to return quietly.
    MeshColorLerp* lerp = AddLerp(nullptr, [](MeshColorLerp& l) { l._resetOnStart = true; });
    lerp->ResetToEnd();
    lerp->SetLerpValue(0.5f);
    lerp->LerpColor(true, 0, false, true);
    EXPECT_FALSE(lerp->IsWaiting()) << "a lerp without a renderer is ignored";

    engine::MeshRenderer* r = AddRenderer("One slot");
    // The renderer has only slot 0, so index 3 must neither write to another slot nor read past
    // the end.
    MeshColorLerp* outside = AddLerp(r, [](MeshColorLerp& l) { l._materialIndex = 3; });
    outside->ResetToEnd();
    ExpectColor(ColorOf(r), Color::White(), "a slot the renderer does not have");

    auto* setterObject = engine::GameObject::Create("Setter");
    auto* child = engine::GameObject::Create("Mesh");
    child->transform()->SetParent(setterObject->transform());
    child->AddComponent<engine::MeshFilter>()->sharedMesh =
        engine::CreatePrimitive(engine::PrimitiveType::Box);
    auto* childRenderer = child->AddComponent<engine::MeshRenderer>();
    childRenderer->sharedMaterials = {shared};
    auto* setter = setterObject->AddComponent<ColorLerpMeshSetter>();
    // This is the lerp that was created without a renderer. SetMesh finds the one on the child
    // object, hands it over and resets the lerp, so a missing renderer at creation is no lasting
    // state.
    setter->_targetColorLerp = lerp;
    setter->SetMesh();
    EXPECT_EQ(lerp->_renderer.Get(), childRenderer);
    ExpectColor(ColorOf(childRenderer), kFrom, "the setter resets the lerp on its new renderer");
}

// One way of passing a duration to Dissolve: a negative value keeps the component's own _duration,
// while other values, 0 included, are used as given.
struct DissolveCase {
    const char* name;
    float duration;     // the argument
    float halfFrames;   // frames after the start frame to half way
    float keptDuration; // _duration afterwards
};

TEST_F(MaterialEffects, DissolveKeepsOrReplacesItsDuration) {
    // At four frames a second, half of 1 s is two frames and half of 2 s is four. The 1 s is the
    // component's default, since the setup below does not set a duration.
    const DissolveCase cases[] = {{"-1 keeps the configured second", -1, 2, 1}, {"2 replaces it", 2, 4, 2}};
    for (const DissolveCase& c : cases) {
        engine::MeshRenderer* r = AddRenderer(c.name);
        auto* dissolve = AddEffect<MeshDissolve>([&](MeshDissolve& d) {
            d._renderer = r;
            d._materialProperty = "_Cutoff";
            d._from = 0;
            d._to = 1;
            d._resetOnStart = true;
        });
        h.RunFrames(1);
        EXPECT_FLOAT_EQ(FloatOf(r), 0) << c.name << ": reset on start";
        dissolve->Dissolve(true, 0, c.duration, false);
        // The extra frame is the one in which the wait of 0 ends; the dissolve advances only after
        // it.
        h.RunFrames(1 + static_cast<int>(c.halfFrames));
        EXPECT_NEAR(FloatOf(r), 0.5f, 1e-4f) << c.name;
        EXPECT_FLOAT_EQ(dissolve->_duration, c.keptDuration) << c.name;
    }
}

TEST_F(MaterialEffects, AZeroDurationDissolveJumpsInTheFirstRunningFrame) {
    engine::MeshRenderer* r = AddRenderer("Dissolve");
    auto* dissolve = AddEffect<MeshDissolve>([&](MeshDissolve& d) {
        d._materialProperty = "_Cutoff";
        d._from = 0.25f;
        d._to = 0.75f;
    });
    // The renderer is supplied after creation here, which has to work as well as setting the field
    // beforehand.
    dissolve->SetMeshRenderer(r);
    // A duration of 0 is a real value and means a jump, unlike -1. Running back to the start gives
    // _from, 0.25, which differs from the material's initial 0.5, so the check shows that a write
    // took place.
    dissolve->Dissolve(false, 0, 0, false);
    h.RunFrames(2);
    EXPECT_FLOAT_EQ(FloatOf(r), 0.25f);
    EXPECT_GE(dissolve->Timer(), 1.0f);
}

TEST_F(MaterialEffects, ADissolveTakesTheRendererOfItsOwnObject) {
    engine::MeshRenderer* r = AddRenderer("Self");
    // The object is already active, so the component's creation code runs within this call and
    // picks up the renderer beside it, with no field set and no frame run.
    auto* dissolve = r->gameObject()->AddComponent<MeshDissolve>();
    EXPECT_EQ(dissolve->_renderer.Get(), r);
}

TEST_F(MaterialEffects, TheMultiDissolveDeactivatesItsObjectAtEitherEnd) {
    for (bool toEnd : {true, false}) {
        engine::MeshRenderer* a = AddRenderer("A");
        auto* dissolve = AddEffect<MultiMeshDissolve>([&](MultiMeshDissolve& d) {
            d._renderers = {a, engine::Ref<engine::MeshRenderer>()};
            d._materialProperty = "_Cutoff";
            d._from = 0;
            d._to = 1;
        });
        dissolve->Dissolve(toEnd, 0, 1, false);
        // One waiting frame and three running ones bring the dissolve to three quarters, so its
        // object must still be active.
        h.RunFrames(4);
        EXPECT_TRUE(dissolve->gameObject()->activeSelf());
        // The last step writes the final value and switches the object off in the same frame. If
        // it switched off first, the renderer would be left just short of the end.
        h.RunFrames(1);
        EXPECT_FLOAT_EQ(FloatOf(a), toEnd ? 1.0f : 0.0f);
        EXPECT_FALSE(dissolve->gameObject()->activeSelf()) << (toEnd ? "to the end" : "back to the start");
    }
}

TEST_F(MaterialEffects, OneShotSwapsChangeOnlyTheRenderersOwnSlots) {
    engine::MeshRenderer* a = AddRenderer("A");
    engine::MeshRenderer* b = AddRenderer("B");
    auto replacement = std::make_shared<engine::Material>("Unlit");
    replacement->name = "Replacement";
    auto* holder = engine::GameObject::Create("Swaps");

    auto* replace = holder->AddComponent<ReplaceMaterial>();
    replace->_renderer = a;
    replace->_replacementMaterial = replacement;
    replace->Execute();
    // Both renderers began with the same material, so this pair of checks shows that a slot was
    // exchanged and the material itself was not altered.
    EXPECT_EQ(a->sharedMaterials.at(0), replacement);
    EXPECT_EQ(b->sharedMaterials.at(0), shared);

    auto* multi = holder->AddComponent<MultiReplaceMaterial>();
    multi->_renderers = {engine::Ref<engine::MeshRenderer>(), b};
    multi->_replacementMaterial = replacement;
    // With a single slot, index 5 must leave the list as it is; growing the list to reach the
    // index would add empty slots.
    multi->_materialIndex = 5;
    multi->Execute();
    EXPECT_EQ(b->sharedMaterials.size(), 1u) << "a slot outside the renderer's is skipped";
    multi->_materialIndex = 0;
    multi->Execute();
    EXPECT_EQ(b->sharedMaterials.at(0), replacement);

    auto* add = holder->AddComponent<AddMaterial>();
    add->_renderer = b;
    add->_material = shared;
    // Appends a slot after the existing ones and puts the given material there as the same
    // instance, leaving the replacement in slot 0.
    add->Execute();
    ASSERT_EQ(b->sharedMaterials.size(), 2u);
    EXPECT_EQ(b->sharedMaterials[1], shared);

    engine::MeshRenderer* c = AddRenderer("C");
    auto* tint = AddEffect<ChangeMaterialColor>([&](ChangeMaterialColor& t) {
        t._meshRenderer = c;
        t._colorProperty = "_Color";
        t._targetColor = Color::Red();
    });
    (void)tint;
    // The tint has no Execute call; it is applied by the component itself once a frame runs.
    h.RunFrames(1);
    ExpectColor(ColorOf(c), Color::Red(), "tinted when the scene starts");
    // Renderer B still uses this material in its second slot, so a tint written to it directly
    // would have shown there too.
    ExpectColor(shared->GetColor("_Color"), Color::White(), "the shared asset is untouched");
}

} // namespace
