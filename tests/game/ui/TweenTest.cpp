/*
 * Plays the UI tweens frame by frame and compares the values they write with timelines worked out
 * by hand. The fixture steps a quarter of a second per frame, so a one-second linear play yields
 * 0.25, 0.5, 0.75 and 1. Most tests build a tween and its target through one factory, start it,
 * advance the harness and read the target back, which lets the same expectations run over several
 * kinds. Special cases such as smoothing, overshoot and on/off switching build their component
 * directly. The time scale is global, so tests that pause it set it back to 1 before going on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIAlpha.h"
#include "game/ui/UIScale.h"
#include "game/ui/UIState.h"
#include "game/ui/UITransform.h"
#include "tests/game/ui/UiFixture.h"

namespace {

// UIState is not among the kinds because it switches an object on and off and gives no number to
// read back; its test builds the component itself.
enum class Kind { Alpha, Scale, Transform };
const char* Name(Kind k) {
    return k == Kind::Alpha ? "UIAlpha" : k == Kind::Scale ? "UIScale" : "UITransform";
}

// With this curve the value equals the progress, so expected numbers can be read straight off the
// elapsed quarters.
const engine::AnimationCurve kLinear = engine::AnimationCurve::Linear(0, 0, 1, 1);

// One tween of a kind over one-second plays from 0 to 1, read back as a single number.
class Tweens : public UiComponents {
protected:
    // The reader holds a pointer to the target and not to the tween, and the two sit on different
    // objects, so the value can still be read while the tween's object is inactive.
    struct Probe {
        UIEffect* tween = nullptr;
        std::function<float()> value;
    };

    // The extra callback runs after the defaults and can override them, yet still before Add
    // activates the object. Flags that act on enabling, such as _playOnEnabled, must therefore be
    // set through it and not on the returned probe.
    Probe Make(Kind kind, const std::function<void(UIEffect&)>& extra = {}) {
        Probe p;
        switch (kind) {
        case Kind::Alpha: {
            auto* group = engine::GameObject::Create("Group")->AddComponent<engine::CanvasGroup>();
            p.tween = Add<UIAlpha>([&](UIAlpha& a) {
                a._canvasGroup = group;
                a._lerpCurve = kLinear;
                if (extra) extra(a);
            });
            p.value = [group] { return group->alpha; };
            break;
        }
        case Kind::Scale: {
            auto* target = engine::GameObject::Create("Scaled")->transform();
            p.tween = Add<UIScale>([&](UIScale& s) {
                s._transform = target;
                s._from = {0, 0, 0};
                s._to = {1, 1, 1};
                if (extra) extra(s);
            });
            p.value = [target] { return target->localScale().x; };
            break;
        }
        case Kind::Transform: {
            auto* target = engine::GameObject::Create("Moved")->transform();
            p.tween = Add<UITransform>([&](UITransform& m) {
                m._transform = target;
                m._from = {0, 0, 0};
                m._to = {1, 0, 0};
                m._curve = kLinear;
                // Smoothing is on by default for this kind and would make the position trail the
                // curve, so the exact timelines need it off.
                m._lerp = false;
                if (extra) extra(m);
            });
            p.value = [target] { return target->localPosition().x; };
            break;
        }
        }
        return p;
    }

    // Samples after each step, so the first entry is the value one frame into the play and not the
    // starting value.
    std::vector<float> Frames(const Probe& p, int n) {
        std::vector<float> values;
        for (int i = 0; i < n; ++i) {
            h.RunFrames(1);
            values.push_back(p.value());
        }
        return values;
    }
};

// A size mismatch returns from this helper before anything is indexed out of range, but the
// calling test carries on after the recorded failure.
void ExpectValues(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "frame " << i + 1;
}

TEST_F(Tweens, TimelinesByDirectionAndDelay) {
    struct Case {
        const char* name;
        float playDelay;
        float configuredDelay;
        bool randomDelay;
        bool forward;
        std::vector<float> values;
    };
    // The frame that uses up a delay also advances the play: with 0.5 s the first frame still
    // shows the start and the second already shows 0.25. A delay of 0.25 s therefore gives the
    // same samples as none. The last row begins with 1 because the start value of a backward play
    // is applied before its delay has passed.
    const Case cases[] = {
        {"forward", 0, 0, false, true, {0.25f, 0.5f, 0.75f, 1, 1, 1}},
        {"backward", 0, 0, false, false, {0.75f, 0.5f, 0.25f, 0, 0, 0}},
        {"delay given", 0.5f, 0, false, true, {0, 0.25f, 0.5f, 0.75f, 1, 1}},
        {"delay 0 takes the configured one", 0, 0.5f, false, true, {0, 0.25f, 0.5f, 0.75f, 1, 1}},
        {"random delay", 0, 0, true, true, {0, 0.25f, 0.5f, 0.75f, 1, 1}},
        {"given delay wins over the configured", 0.25f, 0.75f, false, true, {0.25f, 0.5f, 0.75f, 1, 1, 1}},
        {"backward after a delay", 0.5f, 0, false, false, {1, 0.75f, 0.5f, 0.25f, 0, 0}},
    };
    for (Kind kind : {Kind::Alpha, Kind::Scale, Kind::Transform})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(Name(kind)) + ": " + c.name);
            Probe p = Make(kind, [&](UIEffect& e) {
                e._delay = c.configuredDelay;
                e._randomDelay = c.randomDelay;
                // Equal bounds make the random delay exactly 0.5 s, so its row can be compared
                // like the fixed ones. The other rows carry the same bounds and show that they are
                // ignored while the flag is off.
                e._delayMin = e._delayMax = 0.5f;
            });
            p.tween->Play(c.playDelay, c.forward, nullptr, nullptr, false);
            ExpectValues(Frames(p, 6), c.values);
            EXPECT_TRUE(p.tween->IsOnEnd());
        }
}

TEST_F(Tweens, StopKeepsTheLastValueAndResetsJumpToTheEnds) {
    for (Kind kind : {Kind::Alpha, Kind::Scale, Kind::Transform}) {
        SCOPED_TRACE(Name(kind));
        Probe p = Make(kind);
        p.tween->PlayForward();
        h.RunFrames(2);
        p.tween->Stop();
        // Two frames reach 0.5, and three more after the stop must leave it there.
        ExpectValues(Frames(p, 3), {0.5f, 0.5f, 0.5f});
        EXPECT_FALSE(p.tween->IsOnEnd());

        p.tween->ResetToEnd();
        EXPECT_FLOAT_EQ(p.value(), 1);
        p.tween->ResetToStart();
        EXPECT_FLOAT_EQ(p.value(), 0);
        h.RunFrames(2);
        EXPECT_FLOAT_EQ(p.value(), 0) << "a reset does not start a play";
    }
}

TEST_F(Tweens, ActionsAndEventsRunOnceAtTheirMoments) {
    for (Kind kind : {Kind::Alpha, Kind::Scale, Kind::Transform}) {
        SCOPED_TRACE(Name(kind));
        std::vector<std::string> log;
        Probe p = Make(kind);
        p.tween->_onStartEvent.AddListener([&] { log.push_back("start event"); });
        p.tween->_onEndEvent.AddListener([&] { log.push_back("end event"); });
        // The two callbacks bracket the delay differently: the start action runs inside Play
        // itself, while the start event waits until the delay is over. At the end the action comes
        // before the event.
        p.tween->Play(
            0.5f, true, [&] { log.push_back("start action"); }, [&] { log.push_back("end action"); }, false);
        EXPECT_EQ(log, std::vector<std::string>{"start action"}) << "the start action runs before the delay";
        h.RunFrames(1);
        EXPECT_EQ(log.size(), 1u);
        // The delay and the play are over by the fifth frame; the remaining frames would reveal a
        // callback that fires again.
        h.RunFrames(12);
        EXPECT_EQ(log, (std::vector<std::string>{"start action", "start event", "end action", "end event"}));
    }
}

TEST_F(Tweens, KeepActionKeepsOrClearsThePreviousActions) {
    struct Case {
        bool keep;
        bool passNew;
        std::vector<std::string> ends;
    };
    // The keep flag matters only when the second play passes no action of its own: it then either
    // reuses the first one or runs none. A newly passed action replaces the old one whatever the
    // flag says.
    const Case cases[] = {
        {true, false, {"first", "first"}},
        {false, false, {"first"}},
        {true, true, {"first", "second"}},
        {false, true, {"first", "second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "keep " << c.keep << ", new action " << c.passNew);
        std::vector<std::string> ends;
        int starts = 0;
        Probe p = Make(Kind::Alpha);
        p.tween->Play(
            0, true, [&] { ++starts; }, [&] { ends.push_back("first"); }, false);
        h.RunFrames(5);
        UIEffect::Callback next = c.passNew ? UIEffect::Callback([&] { ends.push_back("second"); }) : nullptr;
        p.tween->Play(0, true, nullptr, next, c.keep);
        h.RunFrames(5);
        EXPECT_EQ(ends, c.ends);
        // The second play passes no start action, so the counter reaches 2 only if the first one
        // was kept.
        EXPECT_EQ(starts, c.keep ? 2 : 1);
    }
}

TEST_F(Tweens, PausedTimeStopsDelaysAndScaledKinds) {
    struct Case {
        Kind kind;
        bool unscaled;
        float delay;
        float expected; // after four paused frames
    };
    // Unscaled time moves the play but not the delay, so an unscaled tween with a 0.5 s delay
    // stays at 0 while paused. The transform kind ignores the unscaled flag and stands still in
    // both rows.
    const Case cases[] = {
        {Kind::Alpha, false, 0, 0},     {Kind::Alpha, true, 0, 1},     {Kind::Alpha, true, 0.5f, 0},
        {Kind::Scale, false, 0, 0},     {Kind::Scale, true, 0, 1},     {Kind::Scale, true, 0.5f, 0},
        {Kind::Transform, false, 0, 0}, {Kind::Transform, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << Name(c.kind) << " unscaled " << c.unscaled << " delay " << c.delay);
        Probe p = Make(c.kind, [&](UIEffect& e) { e._useUnscaledTime = c.unscaled; });
        engine::Time::SetTimeScale(0);
        p.tween->Play(c.delay, true, nullptr, nullptr, false);
        h.RunFrames(4);
        EXPECT_NEAR(p.value(), c.expected, 1e-4f);
        // Left at zero, the scale would also freeze the scaled tweens of the following cases.
        engine::Time::SetTimeScale(1);
    }
}

TEST_F(Tweens, NoDurationEndsAtOnceExceptForScale) {
    // While paused, the time step is zero as well as the duration, and a progress taken as 0/0
    // would be NaN. Both kinds must still land on their end within one frame.
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        Probe alpha = Make(Kind::Alpha, [](UIEffect& e) { e._duration = 0; });
        Probe move = Make(Kind::Transform, [](UIEffect& e) { e._duration = 0; });
        engine::Time::SetTimeScale(paused ? 0.0f : 1.0f);
        alpha.tween->PlayForward();
        move.tween->PlayForward();
        h.RunFrames(1);
        EXPECT_FLOAT_EQ(alpha.value(), 1);
        EXPECT_FLOAT_EQ(move.value(), 1);
        EXPECT_TRUE(alpha.tween->IsOnEnd());
        EXPECT_TRUE(std::isfinite(move.value()));
        engine::Time::SetTimeScale(1);
    }

    // A scale tween given no duration still takes a whole second, so it passes through the usual
    // quarters.
    Probe scale = Make(Kind::Scale, [](UIEffect& e) { e._duration = 0; });
    scale.tween->PlayForward();
    ExpectValues(Frames(scale, 5), {0.25f, 0.5f, 0.75f, 1, 1});
}

TEST_F(Tweens, PingPongCallsTheEndActionEveryHalfCycle) {
    for (Kind kind : {Kind::Alpha, Kind::Scale}) {
        SCOPED_TRACE(Name(kind));
        int ends = 0;
        // The callback receives the base class, and the flag is reached through each concrete
        // type, hence the casts.
        Probe p = Make(kind, [](UIEffect& e) {
            if (auto* a = dynamic_cast<UIAlpha*>(&e)) a->_pingPong = true;
            if (auto* s = dynamic_cast<UIScale*>(&e)) s->_pingPong = true;
        });
        p.tween->Play(
            0, true, nullptr, [&] { ++ends; }, false);
        // Four frames lead up and four lead back, so the end action runs at frames 4 and 8, and
        // the ninth frame is already rising again.
        ExpectValues(Frames(p, 9), {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f});
        EXPECT_EQ(ends, 2);
        // A ping-pong play goes on by itself, and its end action refers to a counter local to this
        // pass. Without the stop, the frames run for the next kind would call it after that
        // counter is gone.
        p.tween->Stop();
    }
}

TEST_F(Tweens, PlayOnAnInactiveObjectIsIgnoredUnlessItActivates) {
    for (bool setActive : {false, true}) {
        SCOPED_TRACE(setActive ? "set active on play" : "left inactive");
        int starts = 0;
        Probe p = Make(Kind::Alpha, [&](UIEffect& e) { e._setActiveOnPlay = setActive; });
        p.tween->gameObject()->SetActive(false);
        p.tween->Play(
            0, true, [&] { ++starts; }, nullptr, false);
        EXPECT_EQ(p.tween->gameObject()->activeSelf(), setActive);
        EXPECT_EQ(starts, setActive ? 1 : 0);
        h.RunFrames(2);
        // An ignored play leaves the canvas group at its initial alpha of 1, not at the tween's
        // start value of 0. The activated one has run two frames and reads 0.5.
        EXPECT_NEAR(p.value(), setActive ? 0.5f : 1.0f, 1e-4f);
    }
}

TEST_F(Tweens, EnableAndDisableHooks) {
    // Add activates the object as its last step, so the play has already begun when Make returns
    // and no explicit Play is needed.
    Probe p = Make(Kind::Alpha, [](UIEffect& e) {
        e._playOnEnabled = true;
        e._stopOnDisable = true;
        e._resetOnDisable = true;
    });
    h.RunFrames(2);
    EXPECT_NEAR(p.value(), 0.5f, 1e-4f) << "played when first enabled";
    p.tween->gameObject()->SetActive(false);
    EXPECT_FLOAT_EQ(p.value(), 0) << "reset on disable";
    p.tween->gameObject()->SetActive(true);
    h.RunFrames(1);
    EXPECT_NEAR(p.value(), 0.25f, 1e-4f) << "played again from the start";

    Probe reset = Make(Kind::Scale, [](UIEffect& e) { e._resetOnEnable = true; });
    // Jumping to the end first makes the later 0 meaningful, since only the reset on enabling can
    // have produced it.
    reset.tween->ResetToEnd();
    reset.tween->gameObject()->SetActive(false);
    reset.tween->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(reset.value(), 0);
}

// Both queries change with the first frame and not with the call to play. Because IsPlaying stays
// true after the end, code that waits for a tween to finish has to ask IsOnEnd.
TEST_F(Tweens, OnStartAndOnEnd) {
    Probe p = Make(Kind::Alpha);
    EXPECT_TRUE(p.tween->IsOnStart());
    p.tween->PlayForward();
    EXPECT_TRUE(p.tween->IsOnStart());
    EXPECT_FALSE(p.tween->IsPlaying());
    h.RunFrames(1);
    EXPECT_FALSE(p.tween->IsOnStart());
    EXPECT_TRUE(p.tween->IsPlaying());
    h.RunFrames(3);
    EXPECT_TRUE(p.tween->IsOnEnd());
    EXPECT_TRUE(p.tween->IsPlaying()) << "still counts as playing after the end";
}

TEST_F(Tweens, PlayOnStartIsHonouredByAlphaAndState) {
    auto* group = engine::GameObject::Create("Group")->AddComponent<engine::CanvasGroup>();
    Add<UIAlpha>([&](UIAlpha& a) {
        a._canvasGroup = group;
        a._lerpCurve = kLinear;
        a._playOnStart = true;
    });
    auto* target = engine::GameObject::Create("Scaled")->transform();
    Add<UIScale>([&](UIScale& s) {
        s._transform = target;
        s._playOnStart = true;
    });
    h.RunFrames(2);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(target->localScale().x, 1) << "a scale tween has no start play";
}

TEST_F(Tweens, TransformPlaysBackwardFromTheForwardEnd) {
    auto* target = engine::GameObject::Create("Moved")->transform();
    auto* move = Add<UITransform>([&](UITransform& m) {
        m._transform = target;
        m._from = {2, 0, 0};
        m._to = {4, 0, 0};
        m._curve = kLinear;
        m._lerp = false;
    });
    move->ResetToStart();
    EXPECT_FLOAT_EQ(target->localPosition().x, 2) << "_to c(0) + _from";
    // A backward play moves the target to the forward end at once, before any frame has run. From
    // there each quarter takes off half a unit, from 4 through 3.5, 3 and 2.5 down to 2.
    move->PlayBackwards();
    EXPECT_FLOAT_EQ(target->localPosition().x, 4) << "_to c(1)";
    EXPECT_TRUE(move->IsOnStart()) << "the reset leaves the play its whole length";
    std::vector<float> xs;
    for (int i = 0; i < 5; ++i) {
        h.RunFrames(1);
        xs.push_back(target->localPosition().x);
    }
    ExpectValues(xs, {3.5f, 3, 2.5f, 2, 2});
}

TEST_F(Tweens, TransformLandsOnItsEndWhenTheLastFrameRunsPastIt) {
    // 0.9 s plays in frames of 0.25 s: the fourth frame carries the timer to 1.11.
    struct Case {
        bool forward;
        float end;
    };
    for (const Case& c : {Case{true, 4}, Case{false, 2}}) {
        SCOPED_TRACE(c.forward ? "forward" : "backward");
        auto* target = engine::GameObject::Create("Bar")->transform();
        auto* move = Add<UITransform>([&](UITransform& m) {
            m._transform = target;
            m._from = {2, 0, 0};
            m._to = {4, 0, 0};
            m._curve = kLinear;
            m._lerp = false;
            m._duration = 0.9f;
        });
        move->Play(0, c.forward, nullptr, nullptr, false);
        // The third frame stands at 0.75 / 0.9 = 0.83, which is about 3.67 going forward, so the
        // exact end can only come from the frame that overshoots.
        h.RunFrames(4);
        ASSERT_TRUE(move->IsOnEnd());
        EXPECT_FLOAT_EQ(target->localPosition().x, c.end);
        h.RunFrames(2);
        EXPECT_FLOAT_EQ(target->localPosition().x, c.end) << "it stays there";
    }
}

TEST_F(Tweens, SmoothingTrailsAndStopsShortOfTheEnd) {
    auto* target = engine::GameObject::Create("Moved")->transform();
    auto* move = Add<UITransform>([&](UITransform& m) {
        m._transform = target;
        m._to = {1, 0, 0};
        m._curve = kLinear;
    });
    move->PlayForward();
    h.RunFrames(1);
    EXPECT_NEAR(target->localPosition().x, 0.0625f, 1e-5f) << "a quarter of the way to 0.25";
    // Smoothing that ran on for all eleven frames would have brought the position to about 0.93.
    // Staying under 0.9 shows that the movement stops together with the timer.
    h.RunFrames(10);
    EXPECT_LT(target->localPosition().x, 0.9f);
    EXPECT_FALSE(move->IsOnStart());

    auto* scaled = engine::GameObject::Create("Scaled")->transform();
    // Unlike the transform kind, a scale tween smooths only when asked to.
    auto* scale = Add<UIScale>([&](UIScale& s) {
        s._transform = scaled;
        s._lerp = true;
    });
    scale->PlayForward();
    h.RunFrames(10);
    EXPECT_LT(scaled->localScale().x, 0.9f);
}

TEST_F(Tweens, StateFollowsTheCurveAboveOneHalf) {
    struct Case {
        bool forward;
        std::vector<bool> active;
    };
    // The curve has to be strictly above one half: the second frame reads exactly 0.5 and counts
    // as inactive in both directions.
    const Case cases[] = {
        {true, {false, false, true, true, true}},
        {false, {true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forward ? "forward" : "backward");
        auto* target = engine::GameObject::Create("Switched");
        int ends = 0;
        auto* state = Add<UIState>([&](UIState& s) {
            s._gameObject = target;
            s._lerpCurve = kLinear;
        });
        state->Play(
            0, c.forward, nullptr, [&] { ++ends; }, false);
        EXPECT_EQ(target->activeSelf(), !c.forward) << "reset to the direction's start";
        std::vector<bool> active;
        for (int i = 0; i < 5; ++i) {
            h.RunFrames(1);
            active.push_back(target->activeSelf());
        }
        EXPECT_EQ(active, c.active);
        EXPECT_EQ(ends, 1);

        engine::Time::SetTimeScale(0);
        // Passing false for the last argument drops the earlier end action. This play resumes once
        // time runs again in the next pass, when the counter that action refers to no longer
        // exists.
        state->Play(0, !c.forward, nullptr, nullptr, false);
        // Read after Play, which has already switched the object to the start of the new
        // direction.
        const bool before = target->activeSelf();
        h.RunFrames(6);
        EXPECT_EQ(target->activeSelf(), before) << "stands still while paused";
        engine::Time::SetTimeScale(1);
    }
}

} // namespace
