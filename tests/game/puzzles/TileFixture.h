#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/math/Random.h"
#include "engine/testing/Harness.h"

// A headless engine holding one inline scene with the tile puzzle under test.
class TileTest : public ::testing::Test {
protected:
    TileTest() { engine::Random::InitState(11); }

    template <class T> T* Load(const std::string& objects) {
        harness.LoadSceneJson(R"({"objects": [)" + objects + "]}");
        for (const auto& e : harness.ContentErrors())
            ADD_FAILURE() << e;
        T* found = harness.engine().FindObjectOfType<T>(true);
        EXPECT_NE(found, nullptr);
        return found;
    }
    engine::GameObject* Object(const std::string& name) { return engine::GameObject::Find(name); }

    engine::testing::Harness harness;
};
