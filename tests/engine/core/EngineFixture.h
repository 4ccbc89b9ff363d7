/*
 * Gives each engine test its own engine with one active scene, plus a log of the lifecycle calls
 * its behaviours receive. Recorder components append to the log, and a test steps the engine with
 * Frames and collects the lines with Take. The log is shared by the whole process, so the fixture
 * clears it around each test.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace enginetest {

// Every engine call a test behaviour receives, as "objectName.Call", in the order received.
inline std::vector<std::string>& Journal() {
    // A static inside an inline function is a single object across all the sources that include
    // it, so recorder and fixture see the same list.
    static std::vector<std::string> lines;
    return lines;
}

// Records its lifecycle calls; the per-frame calls only when asked, so logs stay short.
class Recorder : public engine::Behaviour {
public:
    bool recordFrames = false;
    // Reads the object's name at the time of the call, so a later rename shows only in later
    // lines.
    void Note(const std::string& what) const { Journal().push_back(gameObject()->name + "." + what); }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Update() override {
        if (recordFrames) Note("Update");
    }
    void FixedUpdate() override {
        if (recordFrames) Note("FixedUpdate");
    }
    void LateUpdate() override {
        if (recordFrames) Note("LateUpdate");
    }
};

// One engine with one active scene per test.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        Journal().clear();
        scene = engine.CreateScene("Test");
        engine.ActivateScene(scene);
    }
    // The engine member is destroyed after this body, so lines noted during its teardown are left
    // for the next test's constructor to clear.
    ~EngineTest() override { Journal().clear(); }

    static constexpr double kFrame = 1.0 / 60;
    void Frames(int n, double delta = kFrame) {
        for (int i = 0; i < n; ++i)
            engine.Frame(delta);
    }
    // Without a parent the object stays a root of the test scene.
    engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, scene);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    static std::vector<std::string> Take() {
        std::vector<std::string> out;
        // The swap empties the log, so the next Take returns only lines noted since this one.
        out.swap(Journal());
        return out;
    }

    engine::Engine engine;
    engine::Scene* scene = nullptr;
};

using Lines = std::vector<std::string>;

} // namespace enginetest
