#pragma once
// Convention: left-handed, +X right, +Y up, +Z forward; metres and degrees. Euler(x, y, z) applies Z,
// then X, then Y (q = qY * qX * qZ); EulerAngles returns each angle in [0, 360).
//
// The types are GLM's, so GLM's operators apply: `q * v` rotates a vector, `a * b` applies b then a,
// glm::quat's constructor takes (w, x, y, z). A quaternion's numbers are the same as in any engine
// with this convention: AngleAxis(90, +Y) turns +Z to +X.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <limits>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline constexpr Vector3 kVectorZero{0, 0, 0};
inline constexpr Vector3 kVectorOne{1, 1, 1};
inline constexpr Vector3 kVectorRight{1, 0, 0};
inline constexpr Vector3 kVectorLeft{-1, 0, 0};
inline constexpr Vector3 kVectorUp{0, 1, 0};
inline constexpr Vector3 kVectorDown{0, -1, 0};
inline constexpr Vector3 kVectorForward{0, 0, 1};
inline constexpr Vector3 kVectorBack{0, 0, -1};

inline Quaternion QuaternionIdentity() {
    return Quaternion(1, 0, 0, 0);
}

// ---- Scalars ----

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);
float Sign(float value);               // 1 for zero and positive values, -1 for negative ones
float Lerp(float a, float b, float t); // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);
// t wrapped into [0, length) (a positive modulo).
float Repeat(float t, float length);
// t bounced between 0 and length.
float PingPong(float t, float length);
// The shortest difference from current to target in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Lerp between angles in degrees the short way round; t clamped.
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
// Hermite ease between from and to; t clamped.
float SmoothStep(float from, float to, float t);
// Critically damped spring towards target that never overshoots it. velocity is carried between
// calls; smoothTime is about the time to reach the target; maxSpeed caps the speed (kInfinity for
// none). A deltaTime <= 0 leaves current and velocity as they are.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime);
// Equal within a relative 1e-6 or a few float epsilons.
bool Approximately(float a, float b);
// Rounding to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4).
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);

// ---- Vectors ----

Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
Vector4 Lerp(const Vector4& a, const Vector4& b, float t);
Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t);
// Spherical interpolation of two vectors that need not be unit length: the direction moves along
// the great arc, the length linearly. t clamped.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime);
// Unit vector, or zero for a (near) zero vector.
Vector3 NormalizeSafe(const Vector3& v);
// Unsigned angle between two vectors in degrees, [0, 180]; 0 when either is zero.
float Angle(const Vector3& from, const Vector3& to);
float Angle(const Vector2& from, const Vector2& to);
// Angle from `from` to `to`, positive when turning clockwise about axis as seen from its tip
// (turning +Z to +X about +Y is +90).
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 Reflect(const Vector3& direction, const Vector3& normal);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
Vector2 ClampMagnitude(const Vector2& v, float maxLength);
float Distance(const Vector3& a, const Vector3& b);
float Distance(const Vector2& a, const Vector2& b);

// ---- Rotations ----

// From Euler angles in degrees: Z, then X, then Y.
Quaternion Euler(const Vector3& degrees);
Quaternion Euler(float x, float y, float z);
// Back to Euler angles in degrees, each in [0, 360); Euler(EulerAngles(q)) is q's rotation. At
// X = 90 or 270 (gimbal lock) Z is returned as 0 and Y carries the whole turn about the vertical.
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// The rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible;
// identity looks along +Z with +Y up. A zero forward gives identity; a forward parallel to up
// gives the shortest turn from +Z.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kVectorUp);
Vector3 Forward(const Quaternion& q);
Vector3 Right(const Quaternion& q);
Vector3 Up(const Quaternion& q);
// The shortest rotation turning from's direction onto to's; identity when either is zero.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
// Turns from towards to by at most maxDegreesDelta (a negative delta turns away).
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
// Angle between two rotations in degrees, [0, 180].
float QuatAngle(const Quaternion& a, const Quaternion& b);
// Spherical interpolation the short way; Slerp clamps t.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// Normalised linear interpolation the short way; Lerp clamps t.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// Unit quaternion, or identity for a zero, tiny or non-finite one. Assigning a rotation goes through
// this.
Quaternion NormalizeSafe(const Quaternion& q);

// ---- Matrices ----

// Translation * rotation * scale, column-major, for column vectors (M * v).
Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& point);    // with projective divide
Vector3 MultiplyPoint3x4(const Matrix4x4& m, const Vector3& point); // affine
Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& direction);

} // namespace engine
