/*
 * Drives switches and doors through direct calls, steps the harness clock, then reads back
 * positions, colours, parents and sounds. A switch is pressed by handing OnTriggerEnter a tagged
 * collider, so no physics contact has to happen, or it is flipped through SwitchState and
 * SetState. The fixtures keep pointers to the parts that tests read later: the switch renderers in
 * creation order and the handle of the latest door. Timed checks sample before and after a delay
 * or move, so the lengths and order of the RunSeconds calls matter.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsComponents.h"
#include "game/world/Door.h"
#include "game/world/SceneColor.h"
#include "game/world/Switch.h"
#include "tests/game/world/WorldFixture.h"

namespace {

class SwitchTest : public WorldTest {
protected:
    // A stone at x with its pressed marker 0.2 below and a renderer child whose slot 1 uses the shader.
    Switch* MakeSwitch(float x, const std::string& slotShader = "Tint", std::vector<Switch*> connected = {}) {
        auto* go = Make("Switch", {x, 0, 0});
        auto* marker = Make("Pressed", {x, -0.2f, 0}, go->transform());
        auto* graphics = Make("Graphics", {x, 0, 0}, go->transform());
        // Tests read slot 1, so slot 0 is just filler. The list grows by one per call, so an index
        // follows the order of the MakeSwitch calls.
        renderers.push_back(AddRenderer(graphics, {"Unlit", slotShader}));
        return Add<Switch>(go, [&](Switch& s) {
            s.targetTransition = marker->transform();
            for (Switch* c : connected)
                s._connectedSwitches.push_back(c);
        });
    }
    engine::Collider* Body(const std::string& tag) {
        auto* go = Make(tag);
        go->tag = tag;
        return go->AddComponent<engine::BoxCollider>();
    }
    // Adds both clips together, so a check holds whichever of the two was played.
    int StoneSounds() const { return CountSound("stoneTrigger1") + CountSound("stoneTrigger2"); }

    std::vector<engine::MeshRenderer*> renderers;
};

TEST_F(SwitchTest, SteppingOnASwitchFlipsItsConnectedSwitchesWithOneSoundAndOneReport) {
    Switch* b = MakeSwitch(2);
    Switch* c = MakeSwitch(4);
    Switch* a = MakeSwitch(0, "Tint", {b, c});
    int reportsA = 0, reportsOthers = 0;
    bool othersOnAtReport = false;
    a->OnSwitched.Add([&] {
        ++reportsA;
        // Sampled inside the handler, because a check after OnTriggerEnter returns could not tell
        // whether the report came before or after the others flipped.
        othersOnAtReport = b->IsOn() && c->IsOn();
    });
    b->OnSwitched.Add([&] { ++reportsOthers; });
    c->OnSwitched.Add([&] { ++reportsOthers; });

    a->OnTriggerEnter(Body("Enemy"));
    EXPECT_FALSE(a->IsOn()) << "other tags do not press it";

    a->OnTriggerEnter(Body("Player"));
    EXPECT_TRUE(a->IsOn() && b->IsOn() && c->IsOn());
    EXPECT_EQ(reportsA, 1);
    EXPECT_TRUE(othersOnAtReport) << "reported after every connected switch flipped";
    EXPECT_EQ(reportsOthers, 0);
    EXPECT_EQ(StoneSounds(), 1);

    h.RunSeconds(0.75);
    const float xs[] = {2, 4, 0}; // b, c, a in the order they were made
    for (size_t i = 0; i < 3; ++i) {
        ExpectNear(renderers[i]->transform()->position(), {xs[i], -0.2f, 0}, "pressed");
        ExpectColor(SceneColor::Get(renderers[i], 1), engine::Color::White(), "lit");
    }
}

TEST_F(SwitchTest, AFlipDuringTheMoveRestartsFromTheFullStartOfTheNewDirection) {
    Switch* s = MakeSwitch(0);
    s->SwitchState();
    // Two frames leave the stone part way down when it is flipped back. The expected position is
    // measured from the fully pressed point, so a move that carried on from the part-way point
    // would miss it.
    h.RunFrames(2);
    s->SwitchState();
    h.RunFrames(1);
    const float t = static_cast<float>(kStep) / Switch::MoveDuration;
    ExpectNear(renderers[0]->transform()->position(), engine::Slerp({0, -0.2f, 0}, {0, 0, 0}, t),
               "one step from the pressed position back up");
    h.RunSeconds(0.75);
    ExpectNear(renderers[0]->transform()->position(), {0, 0, 0});
    ExpectColor(SceneColor::Get(renderers[0], 1), engine::Color::Black(), "off is dark");
}

TEST_F(SwitchTest, SetStateRestoresAtOnceInEitherColourPropertyAndACompletedSwitchIgnoresSteps) {
    for (const char* shader : {"Tint", "Unlit"}) {
        Switch* s = MakeSwitch(0, shader);
        // Both passes build a switch at the same place and the list keeps growing, so the newest
        // renderer is the one under test.
        engine::MeshRenderer* r = renderers.back();
        s->SetState(true);
        EXPECT_TRUE(s->IsOn()) << shader;
        ExpectNear(r->transform()->position(), {0, -0.2f, 0}, shader);
        // The colour lives under a different property for each shader, so the material is read
        // directly by name here.
        const std::string property = std::string(shader) == "Tint" ? "_TintColor" : "_Color";
        ExpectColor(r->sharedMaterials[1]->GetColor(property), engine::Color::White(), shader);
        s->SetState(false);
        ExpectColor(r->sharedMaterials[1]->GetColor(property), engine::Color::Black(), shader);
        ExpectNear(r->transform()->position(), {0, 0, 0}, shader);
        EXPECT_EQ(StoneSounds(), 0) << "a restore is silent";

        // The switch is off at this point, so a step that still worked would turn it on.
        s->SetCompleted(true);
        s->OnTriggerEnter(Body("Player"));
        EXPECT_FALSE(s->IsOn()) << shader;
    }
}

class DoorTest : public WorldTest {
protected:
    // Each call replaces handle, so after a second door the member belongs to that one. The handle
    // starts without a parent, which lets tests see when the door takes it over. configure runs
    // last and can override the defaults.
    Door* MakeDoor(const std::function<void(Door&)>& configure = {}) {
        auto* go = Make("Door", {1, 0, 0});
        go->transform()->SetLocalRotation(engine::Euler(0, 30, 0));
        handle = Make("Handle", {1, 1, 0.5f});
        go->AddComponent<SoundSource>();
        return Add<Door>(go, [&](Door& d) {
            d.rotateObjects = {handle->transform()};
            if (configure) configure(d);
        });
    }
    static void ExpectRotation(const engine::Quaternion& a, const engine::Quaternion& b,
                               const std::string& where) {
        EXPECT_LT(engine::QuatAngle(a, b), 0.05f) << where;
    }
    engine::GameObject* handle = nullptr;
};

TEST_F(DoorTest, OpenSwingsByTheAngleInItsDurationCarryingItsObjects) {
    Door* door = MakeDoor();
    const engine::Quaternion start = door->transform()->localRotation();
    // The argument delays the start by 0.5 s. At 0.25 s nothing has happened, and at 0.75 s the
    // sound has played and the handle hangs under the door. By 5 s the swing has to be over.
    door->Open(0.5f);
    h.RunSeconds(0.25);
    EXPECT_EQ(CountSound("doorOpen"), 0);
    EXPECT_EQ(handle->transform()->parent(), nullptr);
    h.RunSeconds(0.5);
    EXPECT_EQ(CountSound("doorOpen"), 1);
    EXPECT_EQ(handle->transform()->parent(), door->transform());
    // Read after the handle got its parent, since before that its local position is its world
    // position. It must stay fixed while the door turns.
    const engine::Vector3 handleLocal = handle->transform()->localPosition();
    h.RunSeconds(2.0);
    EXPECT_GT(engine::QuatAngle(door->transform()->localRotation(), start), 5.0f) << "under way";
    EXPECT_LT(engine::QuatAngle(door->transform()->localRotation(), start), 40.0f) << "under way";
    h.RunSeconds(2.25);
    // Multiplying on the right turns the door about its own z axis, on top of the 30 degree yaw it
    // was built with.
    ExpectRotation(door->transform()->localRotation(), start * engine::Euler(0, 0, 45), "open");
    ExpectNear(handle->transform()->position(), door->transform()->TransformPoint(handleLocal),
               "carried along");
}

TEST_F(DoorTest, AnOwnOpeningSoundReplacesTheBanksAndSetOpenedJumpsToTheEnd) {
    Door* door = MakeDoor([](Door& d) { d._openAudio.clip = WorldTest::Clip("creak"); });
    door->Open();
    h.RunFrames(1);
    EXPECT_EQ(CountSound("creak"), 1);
    EXPECT_EQ(CountSound("doorOpen"), 0);

    Door* restored = MakeDoor();
    const engine::Quaternion start = restored->transform()->localRotation();
    // MakeDoor has just replaced handle, so this is the second door's. The handle lies off the
    // turning axis, so a 45 degree turn moves it by about 0.8, well over the 0.1 asked for.
    const engine::Vector3 handleWorld = handle->transform()->position();
    restored->SetOpened();
    ExpectRotation(restored->transform()->localRotation(), start * engine::Euler(0, 0, 45), "restored");
    EXPECT_EQ(handle->transform()->parent(), restored->transform());
    EXPECT_GT(engine::Distance(handle->transform()->position(), handleWorld), 0.1f)
        << "the handle turned with it";
}

TEST_F(DoorTest, UnlockPlaysTheUnlockSoundOnTheDoorsOwnSourceAfterTheDelay) {
    Door* door = MakeDoor();
    engine::AudioSource& own = door->GetComponent<SoundSource>()->Source();
    door->Unlock(0.5f);
    // Samples at 0.25 s and 0.75 s lie on either side of the 0.5 s delay.
    h.RunSeconds(0.25);
    EXPECT_FALSE(own.IsPlaying());
    h.RunSeconds(0.5);
    ASSERT_TRUE(own.IsPlaying());
    EXPECT_EQ(own.Clip()->Name(), "doorUnlock");
    EXPECT_EQ(CountSound("doorUnlock"), 0) << "not through the shared effects";
}

} // namespace
