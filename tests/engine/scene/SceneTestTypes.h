#pragma once
// Small components that record the engine calls they get, for the scene tests.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace scenetest {

std::vector<std::string>& Calls();

class Recorder : public engine::Behaviour {
    TARNEL_OBJECT(Recorder)
public:
    std::string label;
    int number = 0;
    engine::Ref<engine::GameObject> other;
    engine::Ref<Recorder> peer;
    void Awake() override { Calls().push_back("Awake " + label); }
    void OnEnable() override { Calls().push_back("OnEnable " + label); }
    void Start() override { Calls().push_back("Start " + label + " " + std::to_string(number)); }
    void OnDestroy() override { Calls().push_back("OnDestroy " + label); }
};

} // namespace scenetest
