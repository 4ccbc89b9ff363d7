/*
 * Evaluates keyed curves and edits their key list. Everything rests on keys_ staying in time
 * order: SetKeys sorts, AddKey inserts in place, and Evaluate then finds its segment by binary
 * search. A time outside the keys is first folded back by the wrap mode of that side, and the two
 * keys around it are then blended.
 */
#include "engine/math/Curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

// Maps time into [start, end] for a wrap mode, for times outside the range.
float WrapTime(float time, float start, float end, CurveWrap wrap) {
    float length = end - start;
    // A range of zero length cannot be divided by, so it clamps in every mode.
    if (wrap == CurveWrap::Clamp || !(length > 0.0f)) return std::clamp(time, start, end);
    float offset = time - start;
    // With keys from 0 to 2, time 5 is 2 whole lengths plus 1 and reads the curve at 1.
    if (wrap == CurveWrap::Loop) return start + (offset - std::floor(offset / length) * length);
    // One cycle is there and back, two lengths long. With keys from 0 to 2, time 3 gives 2 - |3 -
    // 2| = 1, on the way back.
    float doubled = offset - std::floor(offset / (2.0f * length)) * 2.0f * length;
    return start + length - std::fabs(doubled - length);
}

float EvaluateSegment(const Keyframe& k0, const Keyframe& k1, float time) {
    float dt = k1.time - k0.time;
    if (!(dt > 0.0f)) return k1.value;
    // Tested before the polynomial, where an infinite tangent would make the sum infinite or NaN.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Hermite weights: at s = 0 only h00 is non-zero, at s = 1 only h01, so the curve meets both
    // keys. Halfway they are 0.5, 0.125, 0.5 and -0.125. Tangents are multiplied by dt because
    // they are slopes per unit of time while s runs from 0 to 1.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

} // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    std::stable_sort(keys.begin(), keys.end(), EarlierKey);
    keys_ = std::move(keys);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    const Keyframe& first = keys_.front();
    const Keyframe& last = keys_.back();
    if (keys_.size() == 1 || std::isnan(time)) return first.value;
    if (time < first.time)
        time = WrapTime(time, first.time, last.time, preWrap_);
    else if (time > last.time)
        time = WrapTime(time, first.time, last.time, postWrap_);
    // These tests also take wrapped times that land on an end key. Strictly between the end keys,
    // upper_bound has a key on both sides, which next - 1 depends on.
    if (time <= first.time) return first.value;
    if (time >= last.time) return last.value;
    auto next = std::upper_bound(keys_.begin(), keys_.end(), Keyframe(time, 0), EarlierKey);
    return EvaluateSegment(*(next - 1), *next, time);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    if (at != keys_.end() && at->time == key.time) return -1;
    at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= Length()) return -1;
    // The clash test comes before the erase, so a refused move leaves the curve untouched.
    for (int i = 0; i < Length(); ++i)
        if (i != index && keys_[static_cast<std::size_t>(i)].time == key.time) return -1;
    keys_.erase(keys_.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return;
    keys_.erase(keys_.begin() + index);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve{Keyframe(t0, v0)};
    // Equal slopes at both ends reduce the cubic to a straight line. From (0, 0) to (2, 4) the
    // slope is 2, and time 1 reads 2.
    float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve{Keyframe(t0, v0, slope, slope), Keyframe(t1, v1, slope, slope)};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve{Keyframe(t0, v0)};
    return AnimationCurve{Keyframe(t0, v0, 0, 0), Keyframe(t1, v1, 0, 0)};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    if (t0 == t1) return AnimationCurve{Keyframe(t0, value)};
    return AnimationCurve{Keyframe(t0, value, 0, 0), Keyframe(t1, value, 0, 0)};
}

} // namespace engine
