/*
 * Checks how one call of Frame turns elapsed time into fixed steps, an update and the values of
 * the clock. A probe component notes the delta or the name of each phase as it runs, and the tests
 * compare these notes with the time they passed in. Time left over from the fixed steps carries
 * into the next frame, so the order and lengths of the frames matter.
 */
#include <gmock/gmock.h>

#include "tests/engine/core/EngineFixture.h"

using namespace engine;
using namespace enginetest;
using ::testing::ElementsAre;

namespace {

// Notes the clock as each frame phase sees it.
class Probe : public Behaviour {
public:
    std::vector<float> fixedDeltas, updateDeltas;
    std::vector<std::string> phases;
    void FixedUpdate() override {
        fixedDeltas.push_back(Time::DeltaTime());
        phases.push_back("fixed");
    }
    void Update() override {
        updateDeltas.push_back(Time::DeltaTime());
        phases.push_back("update");
    }
    void LateUpdate() override { phases.push_back("late"); }
    Routine EveryFrame() {
        for (;;) {
            co_await WaitForNextFrame();
            phases.push_back("routine");
            co_await WaitForEndOfFrame();
            phases.push_back("eof");
        }
    }
};

class ClockTest : public EngineTest {
protected:
    // The scale is shared by the whole program, so it is put back here even when a test stops
    // early.
    ~ClockTest() override { Time::SetTimeScale(1); }
};

TEST_F(ClockTest, FixedUpdateSeesFixedDeltaAndUpdateSeesFrameDelta) {
    auto* p = Make("p")->AddComponent<Probe>();
    engine.Frame(0.05);
    // 0.05 s holds two steps of 0.02 s and leaves 0.01 s. DeltaTime gives the step's length in
    // FixedUpdate and the frame's in Update.
    EXPECT_THAT(p->fixedDeltas, ElementsAre(0.02f, 0.02f));
    EXPECT_THAT(p->updateDeltas, ElementsAre(0.05f));
    engine.Frame(0.01); // 0.01 carried over + 0.01
    EXPECT_EQ(p->fixedDeltas.size(), 3u);
    EXPECT_EQ(Time::FrameCount(), 2);
    EXPECT_NEAR(Time::GameTime(), 0.06, 1e-6);
}

TEST_F(ClockTest, LongFrameIsCappedAndTimeScaleScalesOnlyGameTime) {
    auto* p = Make("p")->AddComponent<Probe>();
    engine.Frame(5.0);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 3.0f);
    // The frame is cut from 5 s to 1/3 s, which holds 16 whole steps of 0.02 s, or 0.32 s.
    EXPECT_EQ(p->fixedDeltas.size(), 16u);

    Time::SetTimeScale(0.5f);
    engine.Frame(0.1);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);

    Time::SetTimeScale(0);
    size_t fixedBefore = p->fixedDeltas.size();
    double gameBefore = Time::GameTime(), realBefore = Time::UnscaledTime();
    Frames(10);
    EXPECT_EQ(p->fixedDeltas.size(), fixedBefore) << "no fixed steps while paused";
    EXPECT_EQ(Time::GameTime(), gameBefore);
    EXPECT_NEAR(Time::UnscaledTime() - realBefore, 10 * kFrame, 1e-5);
    EXPECT_EQ(p->updateDeltas.back(), 0.0f) << "Update still runs, with no time passing";
}

TEST_F(ClockTest, FramePhasesRunInOrder) {
    auto* p = Make("p")->AddComponent<Probe>();
    p->StartCoroutine(p->EveryFrame());
    // Exactly one fixed step long, so that "fixed" appears once. The routine already stands at its
    // first wait and so takes part in this frame.
    engine.Frame(0.02);
    EXPECT_THAT(p->phases, ElementsAre("fixed", "update", "routine", "late", "eof"));
}

} // namespace
