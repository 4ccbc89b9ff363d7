#include <gtest/gtest.h>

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

    engine::NullDevice device{640, 360};
    engine::testing::Harness h;
    engine::GameObject* finger = nullptr;
    UIScale* first = nullptr;
    UIScale* second = nullptr;
};

TEST_F(Finger, ALoopedGestureKeepsReplaying) {
    FingerGestures::PlayLoop(first);
    for (int lap = 0; lap < 3; ++lap) {
        h.RunSeconds(0.55);
        EXPECT_TRUE(first->IsPlaying() && !first->IsOnEnd()) << "lap " << lap << " is running";
        h.RunSeconds(0.5);
    }
}

TEST_F(Finger, TwoGesturesTakeTurns) {
    FingerGestures::PlayAlternating(first, second);
    for (int lap = 0; lap < 2; ++lap) {
        h.RunSeconds(0.55);
        EXPECT_FALSE(first->IsOnEnd()) << "first gesture, lap " << lap;
        h.RunSeconds(1.0);
        EXPECT_TRUE(first->IsOnEnd());
        EXPECT_FALSE(second->IsOnEnd()) << "second gesture, lap " << lap;
        h.RunSeconds(0.5);
    }
}

} // namespace
