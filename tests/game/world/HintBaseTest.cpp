/*
 * Checks the plain hint by itself: how its availability flag drives an optional collider, and what
 * ShowHint does with its handlers and its callback. No frame is run, so every effect has to happen
 * inside the call that causes it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/world/HintBase.h"

namespace {

class PlainHint : public ::testing::Test {
protected:
    PlainHint() {
        scene = engine.CreateScene("Test");
        engine.ActivateScene(scene);
        hint = engine::GameObject::Create("Hint", scene)->AddComponent<HintBase>();
    }
    engine::Engine engine;
    engine::Scene* scene = nullptr;
    HintBase* hint = nullptr;
};

TEST_F(PlainHint, AvailabilitySwitchesTheColliderWhenThereIsOne) {
    EXPECT_FALSE(hint->IsAvailable()) << "a hint starts unavailable";
    hint->IsAvailable(true);
    EXPECT_TRUE(hint->IsAvailable()) << "no collider to switch";
    auto* collider = hint->gameObject()->AddComponent<engine::BoxCollider>();
    hint->_myCollider = collider;
    // The collider arrives enabled, so the first false is a real change; the sequence then covers
    // switching on and off again.
    for (bool state : {false, true, false}) {
        hint->IsAvailable(state);
        EXPECT_EQ(hint->IsAvailable(), state);
        EXPECT_EQ(collider->enabled(), state);
    }
}

TEST_F(PlainHint, ShowRunsTheLevelHandlersThenKeepsTheCallbackWithoutCallingIt) {
    std::vector<std::string> calls;
    // The handler records whether the callback was already stored when it ran. The expected plain
    // "show" means that ShowHint stores it after the handlers.
    hint->OnShow.Add([&] { calls.push_back(hint->OnHintCompleted ? "show, callback set" : "show"); });
    hint->OnShow.Add([&] { calls.push_back("second handler"); });
    hint->ShowHint([&] { calls.push_back("completed"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"show", "second handler"}))
        << "the handlers run first and the plain kind never reports back by itself";
    ASSERT_TRUE(hint->OnHintCompleted);
    hint->OnHintCompleted();
    EXPECT_EQ(calls.back(), "completed");
    EXPECT_FALSE(hint->IsAvailable()) << "showing changes no flag";
    EXPECT_FALSE(hint->IsCompleted);
}

} // namespace
