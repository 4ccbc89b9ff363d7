/*
 * Checks the touches InputState reports, from a finger going down until it is gone. Tests inject
 * phases for numbered fingers during a frame and then compare the whole list, including its order.
 * Events of one finger within a frame are merged into one entry, and a finished touch is reported
 * once more before it leaves the list. Tap counting depends on time as well, so Frame takes the
 * length of the frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"

using namespace engine;

namespace {

void Frame(InputState& s, const std::function<void(InputState&)>& events = {}, float dt = 1.0f / 60) {
    s.BeginFrame(dt);
    if (events) events(s);
    s.EndFeed();
}

struct Seen {
    int finger;
    TouchPhase phase;
    Vector2 position;
    Vector2 delta;
};

// Keeps just the fields these tests compare; tapCount is checked on its own.
std::vector<Seen> Snapshot(const InputState& s) {
    std::vector<Seen> out;
    for (const Touch& t : s.Touches())
        out.push_back({t.fingerId, t.phase, t.position, t.deltaPosition});
    return out;
}

void ExpectTouches(const InputState& s, const std::vector<Seen>& want) {
    auto got = Snapshot(s);
    // Stops here when the sizes differ, so the loop cannot index past the shorter list. It leaves
    // this helper only, and the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("touch " + std::to_string(i));
        EXPECT_EQ(got[i].finger, want[i].finger);
        EXPECT_EQ(got[i].phase, want[i].phase);
        EXPECT_EQ(got[i].position, want[i].position);
        EXPECT_EQ(got[i].delta, want[i].delta);
    }
}

} // namespace

TEST(TouchTest, PhaseLifecycleOfOneFinger) {
    InputState s;
    Frame(s, [](InputState& st) { st.InjectTouch(0, TouchPhase::Began, {10, 10}); });
    ExpectTouches(s, {{0, TouchPhase::Began, {10, 10}, {0, 0}}});
    Frame(s);
    ExpectTouches(s, {{0, TouchPhase::Stationary, {10, 10}, {0, 0}}});
    Frame(s, [](InputState& st) {
        st.InjectTouch(0, TouchPhase::Moved, {12, 10});
        st.InjectTouch(0, TouchPhase::Moved, {15, 6});
    });
    // One entry covers both moves, and its delta runs from where the frame began: (15, 6) - (10,
    // 10) = (5, -4).
    ExpectTouches(s, {{0, TouchPhase::Moved, {15, 6}, {5, -4}}});
    Frame(s, [](InputState& st) { st.InjectTouch(0, TouchPhase::Ended, {15, 6}); });
    ExpectTouches(s, {{0, TouchPhase::Ended, {15, 6}, {0, 0}}});
    Frame(s);
    EXPECT_EQ(s.TouchCount(), 0);
}

TEST(TouchTest, AFingerLiftedInTheFrameItBeganEndsInTheNextFrame) {
    for (TouchPhase lift : {TouchPhase::Ended, TouchPhase::Canceled}) {
        InputState s;
        // A frame can report one phase per touch. Began wins here, with the last position and the
        // motion since (1, 2), and the lift is held back for the next frame. Without that, a quick
        // tap would never be seen as begun.
        Frame(s, [&](InputState& st) {
            st.InjectTouch(3, TouchPhase::Began, {1, 2});
            st.InjectTouch(3, TouchPhase::Moved, {1, 3});
            st.InjectTouch(3, lift, {1, 3});
        });
        ExpectTouches(s, {{3, TouchPhase::Began, {1, 3}, {0, 1}}});
        Frame(s);
        ExpectTouches(s, {{3, lift, {1, 3}, {0, 0}}});
        Frame(s);
        EXPECT_EQ(s.TouchCount(), 0);
    }
}

TEST(TouchTest, FingersKeepTheOrderTheyWentDownIn) {
    InputState s;
    Frame(s, [](InputState& st) {
        st.InjectTouch(1, TouchPhase::Began, {5, 5});
        st.InjectTouch(0, TouchPhase::Began, {50, 50});
    });
    Frame(s, [](InputState& st) {
        st.InjectTouch(1, TouchPhase::Ended, {5, 5});
        st.InjectTouch(0, TouchPhase::Moved, {51, 50});
    });
    // The list follows the order of going down, not the finger number, so 1 comes before 0.
    ExpectTouches(s, {{1, TouchPhase::Ended, {5, 5}, {0, 0}}, {0, TouchPhase::Moved, {51, 50}, {1, 0}}});
    // The lifted finger's id is reused by a new touch while the old one is still reported ended.
    Frame(s);
    // The same finger ends and begins within one frame, which needs two entries with id 0. In the
    // next frame just the new one is left.
    Frame(s, [](InputState& st) {
        st.InjectTouch(0, TouchPhase::Ended, {51, 50});
        st.InjectTouch(0, TouchPhase::Began, {90, 90});
    });
    ExpectTouches(s, {{0, TouchPhase::Ended, {51, 50}, {0, 0}}, {0, TouchPhase::Began, {90, 90}, {0, 0}}});
    Frame(s);
    ExpectTouches(s, {{0, TouchPhase::Stationary, {90, 90}, {0, 0}}});
}

TEST(TouchTest, MovesOfUnknownFingersAreIgnored) {
    InputState s;
    // No Began came before these, so there is no touch to move or end, and none may be created.
    Frame(s, [](InputState& st) {
        st.InjectTouch(4, TouchPhase::Moved, {1, 1});
        st.InjectTouch(4, TouchPhase::Ended, {1, 1});
    });
    EXPECT_EQ(s.TouchCount(), 0);
}

TEST(TouchTest, ASecondBeganCancelsTheFingersMissedTouch) {
    InputState s;
    Frame(s, [](InputState& st) { st.InjectTouch(2, TouchPhase::Began, {1, 1}); });
    Frame(s, [](InputState& st) { st.InjectTouch(2, TouchPhase::Began, {8, 8}); });
    // The lift of the first touch never arrived. It is closed as Canceled at its last position and
    // listed ahead of the new one, so code following it still sees an end.
    ExpectTouches(s, {{2, TouchPhase::Canceled, {1, 1}, {0, 0}}, {2, TouchPhase::Began, {8, 8}, {0, 0}}});
}

TEST(TouchTest, QuickTapsInOnePlaceCountUp) {
    InputState s;
    // Returns the count seen in the frame the finger goes down. The last, empty frame lets the
    // ended touch leave the list; otherwise index 0 would be the old touch at the next tap.
    auto tap = [&](Vector2 at) {
        Frame(s, [&](InputState& st) { st.InjectTouch(0, TouchPhase::Began, at); });
        int count = s.GetTouch(0).tapCount;
        Frame(
            s, [&](InputState& st) { st.InjectTouch(0, TouchPhase::Ended, at); }, 0.05f);
        Frame(s, {}, 0.05f);
        return count;
    };
    EXPECT_EQ(tap({100, 100}), 1);
    // Successive taps begin about 0.05 + 0.05 + 0.017 = 0.117 s apart and lie 5 and then 6.4
    // pixels from each other, near enough in time and place to count up. A jump of 200 pixels
    // starts again at 1.
    EXPECT_EQ(tap({105, 100}), 2);
    EXPECT_EQ(tap({100, 104}), 3);
    EXPECT_EQ(tap({300, 100}), 1); // elsewhere
    Frame(s, {}, 1.0f);
    // Same place as the tap before, so the one-second pause alone resets the count.
    EXPECT_EQ(tap({300, 100}), 1); // too late
}

TEST(TouchTest, OutOfRangeIndexLogsAndGivesANoneTouch) {
    InputState s;
    Frame(s, [](InputState& st) { st.InjectTouch(0, TouchPhase::Began, {1, 1}); });
    LogCapture log;
    const Touch& t = s.GetTouch(1);
    EXPECT_EQ(t.fingerId, -1);
    EXPECT_EQ(t.phase, TouchPhase::Canceled);
    EXPECT_EQ(s.GetTouch(-1).fingerId, -1);
    // Both bad calls log, the index past the end and the negative one.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}
