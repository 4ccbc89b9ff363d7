#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/Value.h"
#include "engine/math/Color.h"
#include "engine/math/Curve.h"

namespace engine {

// What one curve of a clip drives on the object at its path.
enum class AnimatedProperty {
    PositionX,
    PositionY,
    PositionZ,
    EulerX,
    EulerY,
    EulerZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    // Stepped: the object is active while the last key at or before the time is above 0.5.
    Active,
    MaterialFloat,
    MaterialR,
    MaterialG,
    MaterialB,
    MaterialA,
};

// A material property as a clip sets it: a float, or a colour whose unkeyed channels read 1.
using MaterialPropertyValue = std::variant<float, Color>;

struct AnimationClipCurve {
    AnimatedProperty property = AnimatedProperty::PositionX;
    // The shader property name for the material kinds ("_Color", "_Emission").
    std::string materialProperty;
    AnimationCurve curve;
};

// Every curve that drives the object at one path below the animator ("" is the animator's own object).
struct AnimationClipTrack {
    std::string path;
    std::vector<AnimationClipCurve> curves;
};

// A method called by name on the components of the animator's object when playback crosses time.
struct AnimationEvent {
    float time = 0;
    std::string function;
    // Empty when the event names no argument; otherwise an int, float or string.
    Value argument;
};

// Keyed values over time for a hierarchy, read from JSON:
//   {"length": 2, "loop": false,
//    "curves": [{"path": "Lid", "property": "localEulerAngles.x", "keys": [[0, 0], [2, 90]], "linear": true},
//               {"path": "", "property": "active", "keys": [[0, 1], [1.5, 0]]},
//               {"path": "Gem", "property": "material._Color.a", "keys": [[0, 1], [2, 0]]}],
//    "events": [{"time": 1, "function": "OnHalfOpen", "int": 3}]}
// Properties: localPosition.x|y|z, localEulerAngles.x|y|z, localScale.x|y|z, active,
// material.<name> (float) and material.<name>.r|g|b|a (colour channel). "linear" sets every key's
// tangents to the slopes of straight segments. Without "length", the clip ends at its last key or event.
class AnimationClip {
public:
    using IsAsset = void;

    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationClipTrack> tracks;
    // In time order, each within [0, length].
    std::vector<AnimationEvent> events;

    // nullptr with "<name>: <reason>" in error when the document is not a valid clip.
    static std::shared_ptr<AnimationClip> Parse(const Json& doc, const std::string& name, std::string& error);
    // Reads a clip file; the clip is named after the file without its extensions.
    static std::shared_ptr<AnimationClip> Load(const std::string& fullPath, std::string& error);

    // Value of a curve at a time inside the clip, stepped for the active state.
    static float Sample(const AnimationClipCurve& c, float time);
};

} // namespace engine
