/*
 * Runs finger gestures in simulated time and checks that they loop, alternate or go round without
 * overlapping. The fixture holds two gestures as UIScale components; a case starts one of the
 * FingerGestures play modes, steps the harness and asks IsPlaying and IsOnEnd which gesture is
 * under way.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/NullDevice.h"
#include "engine/testing/Harness.h"
#include "game/levels/FingerGestures.h"
#include "game/ui/UIScale.h"

namespace {

// Two one-second gestures on a finger, in frames of 0.1 s.
class Finger : public ::testing::Test {
protected:
    Finger() : h({.frameStep = 0.1, .loadBuildList = false}) {
        h.LoadSceneJson(R"({"objects": []})", "Level", engine::LoadSceneMode::Single);
        finger = engine::GameObject::Create("Finger");
        first = finger->AddComponent<UIScale>();
        second = engine::GameObject::Create("Gesture2")->AddComponent<UIScale>();
        second->transform()->SetParent(finger->transform());
    }

    // Declared before the harness, so it is built first and destroyed last.
    engine::NullDevice device{640, 360};
    engine::testing::Harness h;
    engine::GameObject* finger = nullptr;
    UIScale* first = nullptr;
    UIScale* second = nullptr;
};

TEST_F(Finger, ALoopedGestureKeepsReplaying) {
    FingerGestures::PlayLoop(first);
    for (int lap = 0; lap < 3; ++lap) {
        // The checks fall near the middle of a lap, at about 0.55, 1.6 and 2.65 s, away from the
        // moments when the gesture restarts.
        h.RunSeconds(0.55);
        EXPECT_TRUE(first->IsPlaying() && !first->IsOnEnd()) << "lap " << lap << " is running";
        h.RunSeconds(0.5);
    }
}

TEST_F(Finger, TwoGesturesTakeTurns) {
    FingerGestures::PlayAlternating(first, second);
    for (int lap = 0; lap < 2; ++lap) {
        // A round of both gestures takes about two seconds. The checks come about 0.55 s into it,
        // during the first gesture, and 1.55 s into it, during the second.
        h.RunSeconds(0.55);
        EXPECT_FALSE(first->IsOnEnd()) << "first gesture, lap " << lap;
        h.RunSeconds(1.0);
        EXPECT_TRUE(first->IsOnEnd());
        EXPECT_FALSE(second->IsOnEnd()) << "second gesture, lap " << lap;
        h.RunSeconds(0.5);
    }
}

TEST_F(Finger, ThreeGesturesGoRoundInTheirOrder) {
    UIScale* third = engine::GameObject::Create("Gesture3")->AddComponent<UIScale>();
    third->transform()->SetParent(finger->transform());
    const std::vector<UIScale*> gestures{first, second, third};
    FingerGestures::PlayCycle({first, second, third});
    // Which gesture is under way, frame by frame, with repeats folded: one at a time, in ring order.
    std::vector<int> order;
    // That is 5.8 s, enough for the sixth one-second gesture to be under way.
    for (int frame = 0; frame < 58; ++frame) {
        h.RunFrames(1);
        int running = -1;
        for (int i = 0; i < 3; ++i)
            if (gestures[static_cast<size_t>(i)]->IsPlaying() &&
                !gestures[static_cast<size_t>(i)]->IsOnEnd()) {
                EXPECT_EQ(running, -1) << "two gestures at once, frame " << frame;
                running = i;
            }
        // Frames with no gesture running are skipped, and one seen for many frames in a row adds a
        // single entry.
        if (running >= 0 && (order.empty() || order.back() != running)) order.push_back(running);
    }
    ASSERT_GE(order.size(), 6u);
    // Only the first two rounds are compared, so a seventh entry does no harm.
    order.resize(6);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

} // namespace
