#pragma once
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

// One key of a curve. Tangents are slopes (value per unit of time); an infinite tangent on either
// side of a segment makes it a step that holds the left key's value until the right key.
struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_, float inTangent_ = 0, float outTangent_ = 0)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
    constexpr bool operator==(const Keyframe&) const = default;
};

// How a curve reads times before its first or after its last key.
enum class CurveWrap { Clamp, Loop, PingPong };

// A designer curve: cubic Hermite between keys kept in time order, constant beyond the end keys (by
// default). An empty curve is 0 everywhere; a one-key curve is that key's value.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return keys_; }
    // Replaces the keys, sorted by time (keys of equal time keep their order).
    void SetKeys(std::vector<Keyframe> keys);
    int Length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_[static_cast<std::size_t>(index)]; }
    // Inserts in time order and returns the key's index, or -1 (nothing added) when a key already
    // has that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces key index by key, re-sorting; returns its new index, or -1 for a bad index or a time
    // another key already has.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);
    void Clear() { keys_.clear(); }

    CurveWrap PreWrap() const { return preWrap_; }
    CurveWrap PostWrap() const { return postWrap_; }
    void SetPreWrap(CurveWrap wrap) { preWrap_ = wrap; }
    void SetPostWrap(CurveWrap wrap) { postWrap_ = wrap; }

    bool operator==(const AnimationCurve&) const = default;

    // A straight line from (t0, v0) to (t1, v1); one key when t0 == t1.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // An S from (t0, v0) to (t1, v1) with flat tangents; one key when t0 == t1.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // value from t0 to t1 (and beyond).
    static AnimationCurve Constant(float t0, float t1, float value);

private:
    std::vector<Keyframe> keys_;
    CurveWrap preWrap_ = CurveWrap::Clamp;
    CurveWrap postWrap_ = CurveWrap::Clamp;
};

} // namespace engine
