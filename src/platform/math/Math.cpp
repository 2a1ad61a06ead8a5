#include "platform/math/Math.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Folds degrees into [0, 360). Values a rounding error short of a full turn become 0, so a clean
// rotation reads back as 0 rather than 359.99997.
float WrapDegrees360(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) d += 360.0;
    if (d >= 360.0 - 1e-4) d = 0.0;
    return static_cast<float>(d) + 0.0f;  // + 0 turns -0 into 0
}

}  // namespace

// ---- Colour -------------------------------------------------------------------------------------

Color Color::Lerp(const Color& from, const Color& to, float t) {
    t = Clamp01(t);
    return {LerpUnclamped(from.r, to.r, t), LerpUnclamped(from.g, to.g, t), LerpUnclamped(from.b, to.b, t),
            LerpUnclamped(from.a, to.a, t)};
}

std::optional<Color> Color::FromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]);
        const int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

// ---- Scalars ------------------------------------------------------------------------------------

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    const float delta = target - current;
    if (std::fabs(delta) <= maxDelta) return target;
    return current + Sign(delta) * maxDelta;
}

float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    const float r = t - std::floor(t / length) * length;
    // Rounding can land exactly on length for tiny negative t; keep the half-open range.
    return r >= length || r < 0.0f ? 0.0f : r;
}

float PingPong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    const float r = Repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

// The spring is the closed form of a critically damped oscillator with the exponential replaced by
// a cheap rational approximation that stays stable for any step length.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float goal = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never step past the goal: an overshoot lands on it and stops.
    if ((goal - current > 0.0f) == (result > goal)) {
        result = goal;
        velocity = 0.0f;
    }
    return result;
}

bool Approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8.0f);
}

// ---- Vectors ------------------------------------------------------------------------------------

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    const Vec3 delta = target - current;
    const float sq = glm::dot(delta, delta);
    if (sq == 0.0f || (maxDistance >= 0.0f && sq <= maxDistance * maxDistance)) return target;
    return current + delta / std::sqrt(sq) * maxDistance;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 goal = target;
    const Vec3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    target = current - change;
    const Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vec3 result = target + (change + temp) * decay;
    if (glm::dot(goal - current, result - goal) > 0.0f) {
        result = goal;
        velocity = Vec3{0.0f};
    }
    return result;
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) {
    const float sq = glm::dot(planeNormal, planeNormal);
    if (sq < 1e-12f) return v;
    return v - planeNormal * (glm::dot(v, planeNormal) / sq);
}

float Angle(Vec3 from, Vec3 to) {
    // atan2 of |cross| and dot keeps small and near-180 angles precise where acos would not.
    const float c = glm::length(glm::cross(from, to));
    const float d = glm::dot(from, to);
    if (c == 0.0f && d == 0.0f) return 0.0f;
    return std::atan2(c, d) * kRad2Deg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    return Angle(from, to) * Sign(glm::dot(axis, glm::cross(from, to)));
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    const float sq = glm::dot(v, v);
    if (sq <= maxLength * maxLength) return v;
    if (maxLength <= 0.0f) return Vec3{0.0f};
    return v * (maxLength / std::sqrt(sq));
}

float Distance(Vec3 a, Vec3 b) {
    return glm::length(b - a);
}
float Distance(Vec2 a, Vec2 b) {
    return glm::length(b - a);
}

Vec3 Normalized(Vec3 v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3{0.0f};
}

Vec2 Normalized(Vec2 v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec2{0.0f};
}

// ---- Rotations ----------------------------------------------------------------------------------

Quat Euler(Vec3 degrees) {
    const Quat qx = glm::angleAxis(degrees.x * kDeg2Rad, Vec3{1, 0, 0});
    const Quat qy = glm::angleAxis(degrees.y * kDeg2Rad, Vec3{0, 1, 0});
    const Quat qz = glm::angleAxis(degrees.z * kDeg2Rad, Vec3{0, 0, 1});
    return qy * qx * qz;
}

Vec3 ToEuler(Quat q) {
    // Work in double: near the poles the angles come from small differences.
    const glm::dquat dq = glm::normalize(glm::dquat(q.w, q.x, q.y, q.z));
    const glm::dmat3 m = glm::mat3_cast(dq);
    // For R = Ry Rx Rz the forward column is (cos x sin y, -sin x, cos x cos y).
    const double cosX = std::hypot(m[2][0], m[2][2]);
    const double x = std::atan2(-m[2][1], cosX);
    double y;
    if (cosX > 1e-6) {
        y = std::atan2(m[2][0], m[2][2]);
    } else {
        // Gimbal lock: yaw and roll turn about the same axis; give it all to yaw. With roll 0 the
        // right column is (cos y, 0, -sin y).
        y = std::atan2(-m[0][2], m[0][0]);
    }
    // Roll is whatever is left once yaw and pitch are undone, so the three angles rebuild q even
    // where yaw was poorly conditioned.
    const glm::dquat qy = glm::angleAxis(y, glm::dvec3{0, 1, 0});
    const glm::dquat qx = glm::angleAxis(x, glm::dvec3{1, 0, 0});
    const glm::dquat rest = glm::conjugate(qy * qx) * dq;
    const double z = 2.0 * std::atan2(rest.z, rest.w);
    constexpr double kToDeg = 180.0 / 3.14159265358979323846;
    return {WrapDegrees360(x * kToDeg), WrapDegrees360(y * kToDeg), WrapDegrees360(z * kToDeg)};
}

Quat AngleAxis(float degrees, Vec3 axis) {
    const Vec3 n = Normalized(axis);
    if (n == Vec3{0.0f}) return Quat{1, 0, 0, 0};
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = Normalized(forward);
    if (f == Vec3{0.0f}) return Quat{1, 0, 0, 0};
    const Vec3 side = glm::cross(up, f);
    const float sideLen = glm::length(side);
    if (sideLen < 1e-6f) return FromToRotation(Vec3{0, 0, 1}, f);
    const Vec3 r = side / sideLen;
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = Normalized(from);
    const Vec3 b = Normalized(to);
    if (a == Vec3{0.0f} || b == Vec3{0.0f}) return Quat{1, 0, 0, 0};
    const float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-6f) return Quat{1, 0, 0, 0};
    if (d <= -1.0f + 1e-6f) {
        // Opposite directions: any axis across them does; pick one that is well defined.
        Vec3 axis = glm::cross(Vec3{1, 0, 0}, a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vec3{0, 1, 0}, a);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    const float s = std::sqrt((1.0f + d) * 2.0f);
    const Vec3 c = glm::cross(a, b) / s;
    return glm::normalize(Quat{s * 0.5f, c.x, c.y, c.z});
}

float Angle(Quat a, Quat b) {
    // From the relative rotation's half angle; atan2 keeps small angles exact instead of snapping
    // them to zero the way acos of a dot product does.
    const Quat r = glm::conjugate(a) * b;
    const float s = glm::length(Vec3{r.x, r.y, r.z});
    return 2.0f * std::atan2(s, std::fabs(r.w)) * kRad2Deg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle < 1e-5f) return to;
    const float t = std::clamp(maxDegrees / angle, 1.0f - 180.0f / angle, 1.0f);
    if (t >= 1.0f) return to;
    return SlerpUnclamped(from, to, t);
}

Quat Slerp(Quat a, Quat b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}

Quat Inverse(Quat q) {
    return glm::inverse(q);
}

// ---- Matrices -----------------------------------------------------------------------------------

glm::mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
    glm::mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

}  // namespace platform
