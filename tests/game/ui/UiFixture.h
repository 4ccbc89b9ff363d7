#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/NullDevice.h"
#include "engine/testing/Harness.h"
#include "engine/time/Clock.h"

// A headless engine at four frames a second (quarter steps) on a 1280x720 null device.
class UiComponents : public ::testing::Test {
protected:
    UiComponents() : h(engine::testing::Harness::Options{0.25, true}) {
        h.LoadSceneJson(R"({"objects": []})", "UI", engine::LoadSceneMode::Single);
    }
    ~UiComponents() override { engine::Time::SetTimeScale(1); }

    // A component configured before its creation runs: added to an inactive object, then activated.
    template <class T> T* Add(const std::function<void(T&)>& configure, const std::string& name = "Tween") {
        auto* go = engine::GameObject::Create(name);
        go->SetActive(false);
        T* component = go->AddComponent<T>();
        if (configure) configure(*component);
        go->SetActive(true);
        return component;
    }

    engine::NullDevice device{1280, 720};
    engine::testing::Harness h;
};
