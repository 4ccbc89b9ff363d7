#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

// Plays an animator controller on its object: one layer of states whose clips drive the transforms
// found by path below it, parameters that start transitions, and clip events that call registered
// methods on the object's components. Disabling it (or its object) returns it to the default state
// at time 0 with default parameters the next time it runs.
class Animator : public Behaviour {
    TARNEL_OBJECT(Animator)
public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1;

    // Where material keys go, so a renderer can take them without this module depending on it.
    static std::function<void(Transform& target, const std::string& property,
                              const MaterialPropertyValue& value)>
        materialPropertySink;

    // A trigger stays set until a transition that tests it starts.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name);
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name);
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name);

    // Jumps to a state (no transition) at a fraction of its clip: 1 is the end pose. Only layer 0
    // exists; -1 means it too.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0);
    // Back to the default state at time 0 with default parameters.
    void Rebind();

    // Empty without a controller.
    std::string GetCurrentStateName();
    // Seconds played divided by the clip's length: keeps growing past 1 (loops counted); 1 for an empty clip.
    float normalizedTime();
    bool IsInTransition();

    void Update() override;
    void OnDisable() override;

private:
    struct Binding {
        Ref<Transform> target;
        const AnimationClipTrack* track = nullptr;
        // Euler channels the clip does not key keep the values from when the state started.
        Vector3 baseEuler{0, 0, 0};
    };

    bool Ready();
    int Parameter(const std::string& name, AnimatorParameterType type);
    void Enter(int state, float time);
    const AnimatorTransition* FindTransition() const;
    bool Holds(const AnimatorCondition& c) const;
    void Advance(float dt);
    void ApplyPose();
    void FireEvents(float from, float to);
    void SendEvent(const AnimationEvent& e);

    const AnimatorController* bound_ = nullptr;
    std::vector<float> values_;
    int state_ = -1;
    float time_ = 0;
    // A state just entered also fires the events at its start time.
    bool fresh_ = false;
    // Bumped on every state change, so events stop when a handler changes state.
    uint64_t generation_ = 0;
    int next_ = -1;
    float transitionLeft_ = 0;
    std::vector<Binding> bindings_;
};

} // namespace engine
