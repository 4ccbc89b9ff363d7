#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Trigger, Bool, Float, Int };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    // Bools and triggers as 0 or 1.
    float defaultValue = 0;
};

// "if" and "ifNot" read triggers and bools; the others compare floats and ints with the threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
    int parameter = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1;
    // Overrides the clip's own loop flag when set.
    std::optional<bool> loop;

    bool Loops() const { return loop.value_or(clip && clip->loop); }
    float Length() const { return clip ? clip->length : 0; }
};

struct AnimatorTransition {
    // -1: from any state.
    int from = -1;
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    // Normalized time of the source state from which the transition may start.
    std::optional<float> exitTime;
    // Seconds at the animator's speed; the source keeps playing meanwhile, then the destination starts.
    float duration = 0;
};

// States, parameters and transitions of an animator, read from JSON:
//   {"parameters": [{"name": "Open", "type": "trigger"}, {"name": "Speed", "type": "float", "default": 1}],
//    "defaultState": "Closed",
//    "states": [{"name": "Closed", "clip": "animations/door_closed.json"},
//               {"name": "Opening", "clip": "animations/door_open.json", "speed": 2, "loop": false}],
//    "transitions": [{"from": "Closed", "to": "Opening", "conditions": [{"parameter": "Open"}]},
//                    {"from": "any", "to": "Closed", "conditions": [{"parameter": "Speed", "mode": "less",
//                     "threshold": 0.1}], "exitTime": 1, "duration": 0.25}]}
// Clips are paths under assets/. Without "defaultState" the first state is the default.
class AnimatorController {
public:
    using IsAsset = void;

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    // Any-state transitions are tried before the current state's, each in file order.
    std::vector<AnimatorTransition> transitions;
    int defaultState = -1;

    int FindState(const std::string& name) const;
    int FindParameter(const std::string& name) const;

    // nullptr with "<name>: <reason>" in error when the document is not a valid controller.
    static std::shared_ptr<AnimatorController> Parse(const Json& doc, const std::string& name,
                                                     std::string& error);
    static std::shared_ptr<AnimatorController> Load(const std::string& fullPath, std::string& error);
};

} // namespace engine
