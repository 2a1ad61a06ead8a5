#pragma once
// The engine's vector, rotation and scalar helpers. glm does the algebra; these functions fix the
// conventions the game relies on: a left-handed world (+X right, +Y up, +Z forward), angles in
// degrees, and Euler angles applied Z first, then X, then Y (rotation = Ry * Rx * Rz).
// With glm's component formulas a positive yaw about +Y turns +Z towards +X and a positive pitch
// about +X tilts +Z down towards -Y.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <limits>
#include <optional>
#include <string_view>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// ---- Colour -------------------------------------------------------------------------------------

// Linear RGBA in 0..1. White by default, so a freshly made tint changes nothing.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    bool operator==(const Color&) const = default;

    Vec4 ToVec4() const { return {r, g, b, a}; }
    static Color FromVec4(Vec4 v) { return {v.x, v.y, v.z, v.w}; }

    // t is clamped to [0,1].
    static Color Lerp(const Color& from, const Color& to, float t);
    // "#RRGGBB" or "#RRGGBBAA" (the '#' may be left out, digits in either case); alpha defaults to 1.
    // Anything else gives nothing rather than a half-parsed colour.
    static std::optional<Color> FromHex(std::string_view text);

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// ---- Scalars ------------------------------------------------------------------------------------

inline float Clamp(float v, float min, float max) {
    return v < min ? min : (v > max ? max : v);
}
inline int Clamp(int v, int min, int max) {
    return v < min ? min : (v > max ? max : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
// Where v lies between a and b, clamped to [0,1]; 0 when a == b.
float InverseLerp(float a, float b, float v);
// Steps current towards target by at most maxDelta without overshooting.
float MoveTowards(float current, float target, float maxDelta);
// t wrapped into [0, length); 0 when length is not positive.
float Repeat(float t, float length);
// t bounced back and forth between 0 and length.
float PingPong(float t, float length);
// Shortest signed difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Interpolates angles in degrees the short way round; t is clamped.
float LerpAngle(float a, float b, float t);
// Critically damped spring towards target. velocity carries over between calls; smoothTime is
// roughly the time to reach the target; the change per second is limited to maxSpeed. A non-positive
// deltaTime leaves everything as it is.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);
// Equal within a tolerance that grows with the magnitude of the operands.
bool Approximately(float a, float b);
// 1 for zero and positive values, -1 for negative ones (so a zero never cancels a direction).
inline float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

// ---- Vectors ------------------------------------------------------------------------------------

inline Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
inline Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
inline Color Lerp(const Color& a, const Color& b, float t) {
    return Color::Lerp(a, b, t);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = kInfinity);
// v without its component along normal; v itself for a zero normal.
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
// Unsigned angle between two directions in degrees, [0, 180]; 0 if either is zero.
float Angle(Vec3 from, Vec3 to);
// Angle from -> to in degrees, positive when turning clockwise about axis as seen from its tip in
// this left-handed world (e.g. +Z to +X about +Y is +90).
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
Vec3 ClampMagnitude(Vec3 v, float maxLength);
float Distance(Vec3 a, Vec3 b);
float Distance(Vec2 a, Vec2 b);
// Unit length, or zero for a (near) zero vector instead of NaNs.
Vec3 Normalized(Vec3 v);
Vec2 Normalized(Vec2 v);

// ---- Rotations ----------------------------------------------------------------------------------

// Euler angles in degrees, applied Z, then X, then Y.
Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) {
    return Euler(Vec3{x, y, z});
}
// Euler angles in degrees, each in [0, 360). At the poles (pitch +-90) the roll is put to zero and
// the yaw carries the whole turn, so the result still rebuilds the same rotation.
Vec3 ToEuler(Quat q);
Quat AngleAxis(float degrees, Vec3 axis);
// The rotation whose forward is `forward` and whose up is as near to `up` as possible. A zero
// forward gives identity; an up parallel to forward gives the shortest turn from +Z.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3{0, 1, 0});
// Shortest rotation turning direction `from` onto direction `to`; identity for zero vectors.
Quat FromToRotation(Vec3 from, Vec3 to);
// Angle in degrees between two rotations, [0, 180].
float Angle(Quat a, Quat b);
// Turns from towards to by at most maxDegrees; a negative step turns away, up to the opposite.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
// Spherical interpolation the short way; Slerp clamps t to [0,1].
Quat Slerp(Quat a, Quat b, float t);
Quat SlerpUnclamped(Quat a, Quat b, float t);
Quat Inverse(Quat q);

inline Vec3 Forward(Quat q) {
    return q * Vec3{0, 0, 1};
}
inline Vec3 Right(Quat q) {
    return q * Vec3{1, 0, 0};
}
inline Vec3 Up(Quat q) {
    return q * Vec3{0, 1, 0};
}

// ---- Matrices -----------------------------------------------------------------------------------

// Translation * rotation * scale: scales first, then rotates, then moves.
glm::mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);

}  // namespace platform
