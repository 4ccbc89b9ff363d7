/*
 * Scalar, vector, rotation and matrix helpers on top of glm. Angles are in degrees at the
 * interface and turned into radians just before glm or the standard library needs them; axes are
 * left-handed with +Z forward. Clamped interpolations limit t and hand over to their unclamped
 * partners. Degenerate vectors and rotations mostly yield a fixed fallback, zero or identity,
 * which other functions here test for. The only state is the velocity that SmoothDamp's caller
 * keeps between steps.
 */
#include "engine/math/Math.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

// ---- Scalars ----

float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

float Sign(float value) {
    // Zero counts as positive, so the result is never 0.
    return value >= 0.0f ? 1.0f : -1.0f;
}

float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float InverseLerp(float a, float b, float value) {
    // An empty range has no position to report. A reversed one works: from 10 to 0, the value 2.5
    // gives 0.75.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    // floor makes negative input wrap upwards: Repeat(-30, 360) is -30 + 360 = 330. The clamp
    // removes rounding that would step just outside the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // PingPong(5, 3) keeps t = 5 in the doubled range, then gives 3 - |5 - 3| = 1.
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // The result is the short way round, with a half turn given as +180. From 350 to 10 it is 20;
    // from 10 to 350 it is 340 - 360 = -20.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target exactly prevents jitter around it. A negative maxDelta fails this test
    // and pushes the value away.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // Aiming at current + delta takes the short way: from 350 to 10 by 5 it heads for 370 and
    // gives 355.
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // 3t² - 2t³ is flat at both ends; t = 0.25 becomes 0.156.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

namespace {

// The spring's decay factor over one step: a Padé-style approximation of exp(-omega * dt).
float DampFactor(float omega, float deltaTime) {
    float x = omega * deltaTime;
    // At x = 1 this is 1 / 2.715 = 0.3683, against 0.3679 for the exact exponential.
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

} // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // Without elapsed time neither the value nor the velocity changes.
    if (!(deltaTime > 0.0f)) return current;
    // The lower limit keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float exp = DampFactor(omega, deltaTime);
    float change = current - target;
    float originalTarget = target;
    // Speed is limited by capping the distance the spring sees. The target is then moved to match,
    // so the step still starts at current, and the real one is kept for the crossing test.
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    // One step of a critically damped spring: the offset becomes (change + temp) * exp and
    // velocity its derivative. The caller must pass the same velocity variable back on the next
    // step.
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never pass the target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        // Taken when rising and now above the target, or when not rising and now at or below it.
        // Zero velocity lets the next step start from rest.
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    // Restating the target within half a turn of current makes the spring take the short way; the
    // result is not wrapped to 360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

bool Approximately(float a, float b) {
    // The tolerance is relative for large values, 0.001 around 1000, with a fixed floor of about
    // 1e-6 so that values near 0 can still match.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), FLT_EPSILON * 8.0f);
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. As with FloorToInt
// and CeilToInt, the result must fit an int, since C++ leaves the cast undefined otherwise.
int RoundToInt(float value) {
    double f = std::floor(static_cast<double>(value));
    double diff = static_cast<double>(value) - f;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
    return static_cast<int>(f);
}

int FloorToInt(float value) {
    return static_cast<int>(std::floor(value));
}

int CeilToInt(float value) {
    return static_cast<int>(std::ceil(value));
}

// ---- Vectors ----

Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return a + (b - a) * t;
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
    return a + (b - a) * t;
}

namespace {

// Some unit vector perpendicular to the unit vector v.
Vector3 AnyPerpendicular(const Vector3& v) {
    // The helper axis must not be nearly parallel to v, or the cross product would shrink towards
    // zero and could not be normalized.
    Vector3 other = std::fabs(v.x) < 0.9f ? kVectorRight : kVectorUp;
    return glm::normalize(glm::cross(v, other));
}

} // namespace

Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    float la = glm::length(a), lb = glm::length(b);
    // A vector of almost no length has no direction to turn, so the blend is a straight line.
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    Vector3 ua = a / la, ub = b / lb;
    // Length is blended apart from direction: halfway between lengths 2 and 4 it is 3.
    float len = LerpUnclamped(la, lb, t);
    float d = Clamp(glm::dot(ua, ub), -1.0f, 1.0f);
    // For nearly equal directions sin(theta) below would be close to zero, and a straight blend is
    // as good.
    if (d > 0.9999995f) return NormalizeSafe(LerpUnclamped(ua, ub, t)) * len;
    float theta = std::acos(d);
    if (d < -0.9999995f) {
        // Opposite directions define no single plane of rotation, so any perpendicular axis
        // serves.
        Quaternion turn = glm::angleAxis(theta * t, AnyPerpendicular(ua));
        return (turn * ua) * len;
    }
    float s = std::sin(theta);
    Vector3 dir = (std::sin((1.0f - t) * theta) / s) * ua + (std::sin(t * theta) / s) * ub;
    return dir * len;
}

Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    Vector2 to = target - current;
    float sq = glm::dot(to, to);
    // The zero test also protects the division below. Moving from (0, 0) towards (3, 4) by 2 gives
    // (1.2, 1.6); a negative distance moves away.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + to / std::sqrt(sq) * maxDistanceDelta;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 to = target - current;
    float sq = glm::dot(to, to);
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + to / std::sqrt(sq) * maxDistanceDelta;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& targetIn, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float exp = DampFactor(omega, deltaTime);
    Vector3 change = current - targetIn;
    Vector3 originalTarget = targetIn;
    // The cap applies to the whole length, not per axis, so the direction of travel is kept.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    Vector3 target = current - change;
    Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    Vector3 output = target + (change + temp) * exp;
    // Never pass the target: stop on it when this step crossed it.
    if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = kVectorZero;
    }
    return output;
}

Vector3 NormalizeSafe(const Vector3& v) {
    float len = glm::length(v);
    // The negated comparison also rejects NaN. Callers recognise failure by comparing with
    // kVectorZero.
    if (!(len > 1e-5f) || !std::isfinite(len)) return kVectorZero;
    return v / len;
}

float Angle(const Vector3& from, const Vector3& to) {
    float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    float d = Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(d) * kRad2Deg;
}

float Angle(const Vector2& from, const Vector2& to) {
    return Angle(Vector3(from, 0.0f), Vector3(to, 0.0f));
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // The sign tells whether the turn agrees with axis: from +X to +Y about +Z is +90, about -Z it
    // is -90.
    return Angle(from, to) * Sign(glm::dot(axis, glm::cross(from, to)));
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    float sq = glm::dot(onNormal, onNormal);
    if (sq < FLT_EPSILON) return kVectorZero;
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2,
    // 0, 0) is 6 / 4 times it, (3, 0, 0).
    return onNormal * (glm::dot(v, onNormal) / sq);
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    float sq = glm::dot(planeNormal, planeNormal);
    if (sq < FLT_EPSILON) return v;
    return v - planeNormal * (glm::dot(v, planeNormal) / sq);
}

Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
    // Needs a unit normal: (1, -1, 0) off (0, 1, 0) becomes (1, 1, 0).
    return direction - 2.0f * glm::dot(normal, direction) * normal;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = glm::dot(v, v);
    // A zero vector never passes this test, so the division has a non-zero length.
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
    float sq = glm::dot(v, v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}
float Distance(const Vector2& a, const Vector2& b) {
    return glm::length(a - b);
}

// ---- Rotations ----

Quaternion Euler(const Vector3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

Quaternion Euler(float x, float y, float z) {
    Quaternion qx = glm::angleAxis(x * kDeg2Rad, kVectorRight);
    Quaternion qy = glm::angleAxis(y * kDeg2Rad, kVectorUp);
    Quaternion qz = glm::angleAxis(z * kDeg2Rad, kVectorForward);
    // The rightmost factor acts first: Z, then X, then Y. EulerAngles inverts exactly this order,
    // so the two must change together.
    return NormalizeSafe(qy * qx * qz);
}

namespace {

float NormalizeDegrees(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0) r += 360.0;
    float f = static_cast<float>(r);
    // A tiny negative angle plus 360 can round to 360 as a float, which would leave the range [0,
    // 360).
    if (f >= 360.0f || f == 0.0f) f = 0.0f; // also turns -0 into 0
    return f;
}

} // namespace

Vector3 EulerAngles(const Quaternion& qIn) {
    // With half angles (cx = cos(x/2) and so on), q = qY * qX * qZ has
    //   w + x = (cx + sx) cos((y - z)/2)    y - z = (cx + sx) sin((y - z)/2)
    //   w - x = (cx - sx) cos((y + z)/2)    y + z = (cx - sx) sin((y + z)/2)
    // and for X in [-90, 90] both cx + sx = sqrt(2) sin(p) and cx - sx = sqrt(2) cos(p) are >= 0,
    // with p = x/2 + 45 degrees. Reading Y + Z and Y - Z this way keeps the error of a nearly locked
    // rotation in the turn that does not matter, unlike reading the rotation matrix. Worked in double.
    Quaternion qf = NormalizeSafe(qIn);
    double w = qf.w, x = qf.x, y = qf.y, z = qf.z;
    double a = std::hypot(w + x, y - z); // sqrt(2) sin(p)
    double b = std::hypot(w - x, y + z); // sqrt(2) cos(p)
    constexpr double toDeg = 180.0 / 3.14159265358979323846;
    constexpr double lock = 5e-6; // a or b this small is X = -90 or +90 within float noise
    double ex, ey, ez;
    if (b < lock) { // X = +90: only Y - Z is defined; Z is 0
        ex = 90.0;
        ey = 2.0 * std::atan2(y - z, w + x) * toDeg;
        ez = 0.0;
    } else if (a < lock) { // X = -90: only Y + Z is defined
        ex = -90.0;
        ey = 2.0 * std::atan2(y + z, w - x) * toDeg;
        ez = 0.0;
    } else {
        double sum = std::atan2(y + z, w - x);  // (y + z) / 2
        double diff = std::atan2(y - z, w + x); // (y - z) / 2
        // a / b is tan(p), and x = 2p - 90 degrees. The identity has a = b = 1, so p is 45 and X
        // is 0.
        ex = (2.0 * std::atan2(a, b) * toDeg) - 90.0;
        ey = (sum + diff) * toDeg;
        ez = (sum - diff) * toDeg;
    }
    return {NormalizeDegrees(ex), NormalizeDegrees(ey), NormalizeDegrees(ez)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = NormalizeSafe(axis);
    if (n == kVectorZero) return QuaternionIdentity();
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = NormalizeSafe(forward);
    if (f == kVectorZero) return QuaternionIdentity();
    // Left-handed: right = up x forward with the usual cross formula (+Y x +Z = +X).
    Vector3 r = glm::cross(up, f);
    float rl = glm::length(r);
    // With up parallel to forward, or zero, the roll is undefined; the shortest turn from +Z is
    // used.
    if (!(rl > 1e-6f)) return FromToRotation(kVectorForward, f);
    r /= rl;
    // up need not be perpendicular to forward, so the true up axis is rebuilt from the other two.
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: the rotated +X, +Y, +Z
    return NormalizeSafe(glm::quat_cast(m));
}

Vector3 Forward(const Quaternion& q) {
    return q * kVectorForward;
}
Vector3 Right(const Quaternion& q) {
    return q * kVectorRight;
}
Vector3 Up(const Quaternion& q) {
    return q * kVectorUp;
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = NormalizeSafe(from), b = NormalizeSafe(to);
    if (a == kVectorZero || b == kVectorZero) return QuaternionIdentity();
    float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-6f) return QuaternionIdentity();
    // For opposite directions s would approach zero; a half turn about any perpendicular does the
    // job.
    if (d <= -1.0f + 1e-6f) return glm::angleAxis(kPi, AnyPerpendicular(a));
    // s is twice the cosine of half the angle, so no trigonometry is needed. For a right angle d =
    // 0, s = 1.414 and w = 0.707.
    float s = std::sqrt((1.0f + d) * 2.0f);
    Vector3 axis = glm::cross(a, b) / s;
    return NormalizeSafe(Quaternion(s * 0.5f, axis.x, axis.y, axis.z));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = QuatAngle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees between them and a limit of 30, t is 1/3; the min stops the turn at the
    // target.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

float QuatAngle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped and the angle
    // stays within 180.
    float d = std::min(std::fabs(glm::dot(NormalizeSafe(a), NormalizeSafe(b))), 1.0f);
    // Rotations closer than about 0.16 degrees count as equal, which makes RotateTowards land on
    // its target.
    if (d > 1.0f - 1e-6f) return 0.0f;
    return std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // glm::slerp takes the short way and falls back to a lerp for nearly equal rotations.
    return NormalizeSafe(glm::slerp(NormalizeSafe(a), NormalizeSafe(b), t));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // Negating b keeps its rotation but puts it on the same side as a, so the blend goes the short
    // way.
    Quaternion target = glm::dot(a, b) < 0.0f ? -b : b;
    Quaternion q(a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t, a.y + (target.y - a.y) * t,
                 a.z + (target.z - a.z) * t);
    return NormalizeSafe(q);
}

Quaternion NormalizeSafe(const Quaternion& q) {
    float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    if (!(len > 1e-6f) || !std::isfinite(len)) return QuaternionIdentity();
    return Quaternion(q.w / len, q.x / len, q.y / len, q.z / len);
}

// ---- Matrices ----

Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    glm::mat4 m = glm::mat4_cast(NormalizeSafe(rotation));
    // Scaling the columns of the rotation applies scale before rotation; the fourth column then
    // adds the position last.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& point) {
    glm::vec4 p = m * glm::vec4(point, 1.0f);
    // Divides by w for projection matrices; with w = 0 the undivided x, y and z are returned.
    if (p.w != 0.0f) return Vector3(p) / p.w;
    return Vector3(p);
}

Vector3 MultiplyPoint3x4(const Matrix4x4& m, const Vector3& point) {
    // Skips the divide by w, so it suits matrices whose last row is (0, 0, 0, 1), such as those
    // from TRS.
    return Vector3(m * glm::vec4(point, 1.0f));
}

Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& direction) {
    // A w of 0 leaves out the translation. Scale still applies, so a unit direction may change
    // length.
    return Vector3(m * glm::vec4(direction, 0.0f));
}

} // namespace engine
