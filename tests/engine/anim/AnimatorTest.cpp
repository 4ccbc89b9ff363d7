/*
 * Plays controllers from a fixture folder in a running engine and checks pose, state and event
 * calls after a known number of frames. The fixture points the asset root at that folder, starts a
 * harness with a fixed step of 0.125 s, and builds a small rig from scene JSON for each Load.
 * Events from a clip reach a probe on the animator's own object, which writes them to one shared
 * list that tests compare as text. Eight frames make one second, so the expected numbers follow
 * from frame counts. The asset root, call list, time scale and material sink are static and
 * outlive a single rig, so they are reset between uses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Assets.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

// The engine creates the probes from JSON, so they write to one static list that tests can reach
// without holding a probe. The fixture clears it for each test, and tests that load several rigs
// in turn clear it again.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Receives animation events and writes each call down.
class AnimEventProbe : public Behaviour {
    TARNEL_OBJECT(AnimEventProbe)
public:
    void OnPing() { Calls().push_back("ping"); }
    void OnInt(int v) { Calls().push_back("int " + std::to_string(v)); }
    // std::to_string writes six decimals, so 2.5 is recorded as "float 2.500000".
    void OnFloat(float v) { Calls().push_back("float " + std::to_string(v)); }
    void Record(std::string text) { Calls().push_back(text); }
};

// Clips name their event methods as text, so each method is registered under the name that the
// fixtures use.
TARNEL_REGISTER(AnimEventProbe, Behaviour) {
    t.Method("OnPing", &AnimEventProbe::OnPing)
        .Method("OnInt", &AnimEventProbe::OnInt)
        .Method("OnFloat", &AnimEventProbe::OnFloat)
        .Method("Record", &AnimEventProbe::Record);
}

// A frame step that sums exactly, so clip times land on keys.
constexpr double kStep = 0.125;

class AnimatorPlayback : public ::testing::Test {
protected:
    // The old root is saved in the initializer list, before the body replaces it.
    AnimatorPlayback() : saved_(Assets::Root()) {
        // Set before the harness starts, so that the "animations/..." paths in the scene JSON
        // resolve inside the fixture folder.
        Assets::SetRoot(
            (std::filesystem::path(TARNEL_DEFAULT_ASSETS).parent_path() / "tests/engine/anim/fixtures")
                .string());
        harness_ = std::make_unique<testing::Harness>(testing::Harness::Options{kStep, false});
        Calls().clear();
    }
    ~AnimatorPlayback() override {
        // The harness goes first, while the fixture root it ran with is still in place; only then
        // is the old root put back.
        harness_.reset();
        Assets::SetRoot(saved_);
    }

    // An animator on a rig object with the given controller and extra fields, above Arm/Hand and Light.
    Animator* Load(const std::string& controller, const std::string& fields = "",
                   const std::string& rig = "Rig") {
        // The extra fields are pasted straight after the controller's closing quote, so they must
        // begin with a comma, as in ', "speed": 2'. Arm and Hand start away from zero, so a
        // channel that is wrongly reset shows up.
        std::string json = R"({"objects": [
          {"id": "rig", "name": ")" +
                           rig + R"(", "components": [
            {"type": "Animator", "controller": "animations/)" +
                           controller + "\"" + fields + R"(}, {"type": "AnimEventProbe"}]},
          {"id": "arm", "name": "Arm", "parent": "rig", "transform": {"position": [7, 0, 0]}},
          {"id": "hand", "name": "Hand", "parent": "arm", "transform": {"position": [0, 5, 0]}},
          {"id": "light", "name": "Light", "parent": "rig", "active": false}]})";
        EXPECT_NE(h().LoadSceneJson(json), nullptr);
        EXPECT_TRUE(h().ContentErrors().empty()) << h().ContentErrors().front();
        // The rig is looked up by name, so two rigs alive at once need different names.
        GameObject* found = GameObject::Find(rig);
        return found ? found->GetComponent<Animator>() : nullptr;
    }
    Transform* Hand(Animator* a) { return a->transform()->Find("Arm/Hand"); }
    testing::Harness& h() { return *harness_; }

private:
    std::string saved_;
    std::unique_ptr<testing::Harness> harness_;
};

TEST_F(AnimatorPlayback, ClipMovesChildByPathOverTime) {
    Animator* a = Load("slide.controller.json");
    ASSERT_NE(a, nullptr);
    // The clip lasts 2 s and moves x by 2, yaw by 45 degrees and z scale by 0.5 each second. Two
    // frames are 0.25 s and give 0.5, 11.25 and 1.125 more than nothing only if the scale rate
    // were halved; the table's 1.25 means the scale grows by 1 a second. From frame 16 on, the
    // last pose holds.
    struct Case {
        int frames; // frames run so far
        float x, yaw, scaleZ;
    } cases[] = {
        {2, 0.5f, 11.25f, 1.25f}, {8, 2, 45, 2}, {12, 3, 67.5f, 2.5f}, {16, 4, 90, 3}, {24, 4, 90, 3}};
    int run = 0;
    for (auto& c : cases) {
        // Rows give totals since the start, so only the difference is run.
        h().RunFrames(c.frames - run);
        run = c.frames;
        Transform* hand = Hand(a);
        EXPECT_NEAR(hand->localPosition().x, c.x, 1e-4f) << "after " << c.frames << " frames";
        EXPECT_NEAR(hand->localEulerAngles().y, c.yaw, 1e-2f) << "after " << c.frames << " frames";
        EXPECT_NEAR(hand->localScale().z, c.scaleZ, 1e-4f) << "after " << c.frames << " frames";
        EXPECT_NEAR(hand->localPosition().y, 5, 1e-5f) << "unkeyed channels keep their values";
        EXPECT_NEAR(hand->localScale().x, 1, 1e-5f);
        EXPECT_NEAR(hand->parent()->localPosition().x, 7, 1e-5f) << "only the keyed path moves";
    }
    EXPECT_EQ(a->GetCurrentStateName(), "Slide");
    // 24 frames are 3 s, and 3 / 2 gives 1.5.
    EXPECT_FLOAT_EQ(a->normalizedTime(), 1.5f) << "normalized time keeps counting past the end";
}

TEST_F(AnimatorPlayback, LoopFiresEachEventOncePerLoop) {
    // The clip is 1 s long, with "start" at 0 and "half" at 0.5. Nine frames reach 1.125 s and so
    // enter the second loop. At speed 10 the first frame covers 0 to 1.25 and fires three events;
    // the second runs to 2.5 and fires three more, including the "half" it lands on exactly.
    struct Case {
        float speed;
        int frames;
        std::vector<std::string> calls;
    } cases[] = {
        // Time 3.0 is the start of the fourth loop.
        {1, 24, {"start", "half", "start", "half", "start", "half", "start"}},
        {1, 9, {"start", "half", "start"}},
        // 1.25 s a frame: one frame wraps a loop and still fires every event it crosses, in order.
        {10, 2, {"start", "half", "start", "half", "start", "half"}},
    };
    for (auto& c : cases) {
        Calls().clear();
        Animator* a = Load("tick.controller.json", ", \"speed\": " + std::to_string(c.speed));
        ASSERT_NE(a, nullptr);
        h().RunFrames(c.frames);
        EXPECT_EQ(Calls(), c.calls) << "speed " << c.speed << ", " << c.frames << " frames";
        // Removed at once, so the next row's lookup by name finds the new rig and the old one adds
        // no calls.
        Object::DestroyImmediate(a->gameObject());
    }
}

TEST_F(AnimatorPlayback, TriggerStartsTransitionAndIsConsumed) {
    Animator* a = Load("door.controller.json");
    ASSERT_NE(a, nullptr);
    h().RunFrames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "Closed");

    a->SetTrigger("Open");
    // No frame runs between setting and resetting, so the animator never gets to act on the
    // trigger.
    a->ResetTrigger("Open");
    h().RunFrames(3);
    EXPECT_EQ(a->GetCurrentStateName(), "Closed") << "a reset trigger starts nothing";

    a->SetTrigger("Open");
    h().RunFrames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "Opening");
    EXPECT_FALSE(a->IsInTransition()) << "a zero-duration transition switches at once";
    // One frame of 0.125 s at speed 2 is 0.25 s of a 2 s clip, or 0.125. The frame that switches
    // state already advances the new one.
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.125f) << "the state's speed 2 applies from its first frame";
    EXPECT_NEAR(Hand(a)->localPosition().x, 0.5f, 1e-4f);

    EXPECT_TRUE(h().RunUntil([&] { return a->GetCurrentStateName() == "Opened"; }, 8));
    EXPECT_NEAR(Hand(a)->localPosition().x, 4, 1e-4f) << "the clip ended on its last pose";
    h().RunFrames(4);
    EXPECT_EQ(a->GetCurrentStateName(), "Opened") << "the trigger was used up by the first transition";
}

TEST_F(AnimatorPlayback, BoolAndIntConditions) {
    Animator* a = Load("door.controller.json");
    ASSERT_NE(a, nullptr);
    a->SetBool("Lit", true);
    EXPECT_TRUE(a->GetBool("Lit"));
    h().RunFrames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "Glow");
    h().RunFrames(3);
    EXPECT_EQ(a->GetCurrentStateName(), "Glow");
    // Four frames since the bool was set make 0.5 s of a 1.5 s clip. A restart on each frame while
    // Lit stays true would leave only 0.125 s.
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f / 1.5f)
        << "an any-state transition never restarts its own target";

    a->SetBool("Lit", false);
    // The 0.5 s transition takes four frames, counting the one that starts it. After three it is
    // still running, and the fourth ends it and makes the target current.
    h().RunFrames(3);
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_EQ(a->GetCurrentStateName(), "Glow") << "the source plays on during the transition's 0.5 s";
    h().RunFrames(1);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_EQ(a->GetCurrentStateName(), "Closed");

    // Level 1 does not meet the condition and level 2 does, which pins the threshold between them.
    a->SetInteger("Level", 1);
    h().RunFrames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "Closed");
    a->SetInteger("Level", 2);
    EXPECT_EQ(a->GetInteger("Level"), 2);
    h().RunFrames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "Second");
}

TEST_F(AnimatorPlayback, ParameterMisuseWarns) {
    Animator* a = Load("door.controller.json");
    ASSERT_NE(a, nullptr);
    // Besides the warning, the wrong call must leave the trigger unset: the frame run below would
    // otherwise open the door.
    a->SetBool("Open", true);
    EXPECT_TRUE(h().log().Contains(LogLevel::Warning, "'Open' is a trigger, not a bool"));
    a->SetTrigger("Knock");
    EXPECT_TRUE(h().log().Contains(LogLevel::Warning, "'Knock' does not exist"));
    h().RunFrames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "Closed");
}

TEST_F(AnimatorPlayback, PlayJumpsToNormalizedTime) {
    Animator* a = Load("slide.controller.json");
    ASSERT_NE(a, nullptr);
    // The clip is moved on first, so that Play at 0 has to take it back.
    h().RunFrames(3);
    // Play sets the time, then the next frame adds 0.125 s, worth 0.25 in x. A start at 0.5 gives
    // 2 + 0.25 = 2.25, while starts at 1 and 2 are past the end and hold 4.
    struct Case {
        float normalizedTime;
        float x; // after the next frame's 0.125 s
    } cases[] = {{0, 0.25f}, {0.5f, 2.25f}, {0.25f, 1.25f}, {1, 4}, {2, 4}};
    for (auto& c : cases) {
        a->Play("Slide", -1, c.normalizedTime);
        EXPECT_FLOAT_EQ(a->normalizedTime(), c.normalizedTime);
        h().RunFrames(1);
        EXPECT_NEAR(Hand(a)->localPosition().x, c.x, 1e-4f) << "Play at " << c.normalizedTime;
    }
    // A layer or state that does not exist is refused with a warning, and the current state stays
    // as it was.
    a->Play("Slide", 1, 0);
    EXPECT_TRUE(h().log().Contains(LogLevel::Warning, "no layer 1"));
    a->Play("Nowhere");
    EXPECT_TRUE(h().log().Contains(LogLevel::Warning, "no state 'Nowhere'"));
    EXPECT_EQ(a->GetCurrentStateName(), "Slide");
}

TEST_F(AnimatorPlayback, PlayCancelsTransitionAndSelectsState) {
    Animator* a = Load("door.controller.json");
    ASSERT_NE(a, nullptr);
    a->SetBool("Lit", true);
    h().RunFrames(1);
    a->SetBool("Lit", false);
    h().RunFrames(1);
    ASSERT_TRUE(a->IsInTransition());
    // One frame into the four-frame blend from Glow to Closed. Opened is neither of the two, and
    // no frame runs before the checks, so Play itself must drop the blend and select the state.
    a->Play("Opened");
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_EQ(a->GetCurrentStateName(), "Opened");
}

TEST_F(AnimatorPlayback, ActiveKeysSwitchChildOnAndOff) {
    Animator* a = Load("blink.controller.json");
    ASSERT_NE(a, nullptr);
    GameObject* light = a->transform()->Find("Light")->gameObject();
    // The light starts inactive, so the first "on" can come only from the clip, whose path must
    // also reach an inactive child.
    EXPECT_FALSE(light->activeSelf());
    // A switch shows on the very frame that lands on its key: off at frame 4 (0.5 s) and on again
    // at frame 8 (1 s).
    struct Case {
        int frames;
        bool active;
    } cases[] = {{1, true}, {3, true}, {4, false}, {7, false}, {8, true}, {20, true}};
    int run = 0;
    for (auto& c : cases) {
        h().RunFrames(c.frames - run);
        run = c.frames;
        EXPECT_EQ(light->activeSelf(), c.active) << "after " << c.frames << " frames";
    }
}

TEST_F(AnimatorPlayback, EventsCallRegisteredMethodsWithTheirArgument) {
    Animator* a = Load("signals.controller.json");
    ASSERT_NE(a, nullptr);
    h().RunFrames(8);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ping", "int 7", "float 2.500000", "hello", "int 0",
                                                 "float 3.000000"}));
    // An event that finds no method only warns; the six other calls still arrive in order.
    EXPECT_TRUE(h().log().Contains(LogLevel::Warning, "'NobodyListens' has no receiver"));
    h().RunFrames(8);
    EXPECT_EQ(Calls().size(), 6u) << "a clip that does not loop fires its events once";
}

TEST_F(AnimatorPlayback, StandsStillWhenFrozen) {
    // Either a zero time scale or a zero speed must freeze the animator by itself.
    struct Case {
        float timeScale, speed;
    } cases[] = {{0, 1}, {1, 0}};
    for (auto& c : cases) {
        Calls().clear();
        Animator* slide = Load("slide.controller.json");
        // Named differently because both rigs are alive together and Load finds them by name.
        Animator* tick = Load("tick.controller.json", "", "Ticker");
        ASSERT_TRUE(slide && tick);
        h().RunFrames(2);
        float x = Hand(slide)->localPosition().x;
        float t = slide->normalizedTime();
        size_t calls = Calls().size();

        Time::SetTimeScale(c.timeScale);
        slide->speed = tick->speed = c.speed;
        h().RunFrames(10);
        // Compared exactly, since a frozen animator may not drift even by a rounding step.
        EXPECT_EQ(Hand(slide)->localPosition().x, x) << "time scale " << c.timeScale << ", speed " << c.speed;
        EXPECT_EQ(slide->normalizedTime(), t);
        EXPECT_EQ(Calls().size(), calls) << "no events while frozen";

        // The time scale is global, so it is put back before the next row loads its rigs.
        Time::SetTimeScale(1);
        slide->speed = tick->speed = 1;
        h().RunFrames(4);
        // Two frames before the freeze and four after make 0.75 s. The last four add 0.5 s at 2
        // units a second, and they cross "half" at 0.5 s. Had the ten frozen frames counted, x
        // would have reached its end.
        EXPECT_NEAR(Hand(slide)->localPosition().x, x + 1, 1e-4f) << "plays on from where it stopped";
        EXPECT_EQ(Calls().back(), "half");
        Object::DestroyImmediate(slide->gameObject());
        Object::DestroyImmediate(tick->gameObject());
    }
}

TEST_F(AnimatorPlayback, DisablingReturnsToDefaultState) {
    Animator* a = Load("door.controller.json");
    ASSERT_NE(a, nullptr);
    a->SetBool("Lit", true);
    h().RunFrames(2);
    ASSERT_EQ(a->GetCurrentStateName(), "Glow");
    a->SetEnabled(false);
    // No frame runs between the switch off and the checks, so the reset must happen in these calls
    // themselves.
    a->SetEnabled(true);
    EXPECT_EQ(a->GetCurrentStateName(), "Closed");
    EXPECT_FALSE(a->GetBool("Lit")) << "parameters go back to their defaults";
    // Were Lit still set, the any-state transition would lead to Glow again within these frames.
    h().RunFrames(2);
    EXPECT_EQ(a->GetCurrentStateName(), "Closed");
}

TEST_F(AnimatorPlayback, MaterialKeysGoToTheSink) {
    std::map<std::string, MaterialPropertyValue> got;
    Transform* target = nullptr;
    Animator::materialPropertySink = [&](Transform& t, const std::string& property,
                                         const MaterialPropertyValue& v) {
        target = &t;
        // Later frames overwrite earlier ones, so the map ends with the values of the last frame.
        got[property] = v;
    };
    Animator* a = Load("tint.controller.json");
    ASSERT_NE(a, nullptr);
    h().RunFrames(4);
    // Cleared as soon as the frames are done, because the static sink holds references to this
    // test's locals.
    Animator::materialPropertySink = nullptr;
    EXPECT_EQ(target, a->transform());
    // The colour's channels must arrive under the single name "_Color"; one entry per channel
    // would make the map larger.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(std::get<float>(got["_Emission"]), 2.0f);
    EXPECT_EQ(std::get<Color>(got["_Color"]), Color(0.5f, 1, 1, 0.5f)) << "channels gather into one colour";
}

} // namespace
} // namespace engine
